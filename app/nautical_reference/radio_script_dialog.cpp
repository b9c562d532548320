/*
 * Shows the script in a modal dialog and updates it as the user fetches a position. The
 * constructor builds the widgets once; refresh then fills the changing ones from m_fix, m_error
 * and m_locating, so code that changes those fields has to call it afterwards. locate runs the
 * reading and stores its outcome, and both refresh and copy take their text from script(), which
 * works it out anew on each call.
 */
#include "app/nautical_reference/radio_script_dialog.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/transient_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace pelorin {

namespace {

// The script on its shaded box; painted, so that it follows a theme switch. The padding is the
// label's own margin, so its wrapped height counts it.
class RadioScriptLabel : public QLabel {
public:
    explicit RadioScriptLabel(QWidget* parent) : QLabel(parent)
    {
        // Plain text keeps the script's line breaks and shows a boat name with markup characters
        // as typed.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setContentsMargins(16, 12, 16, 12);
    }

protected:
    // The box goes down first and the text over it. The inner block ends the painter before QLabel
    // opens its own, since Qt allows only one active painter on a widget at a time.
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath box;
            box.addRoundedRect(QRectF(rect()), 14, 14);
            painter.fillPath(box, AppTheme::current().scheme.surfaceContainerHighest);
        }
        QLabel::paintEvent(event);
    }
};

// An AppError supplies its own message; other exceptions are shown by their what() text, read as
// UTF-8.
QString radioFailureText(const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error))
        return app->message();
    return QString::fromUtf8(error.what());
}

} // namespace

QCoro::Task<> RadioScriptDialog::present(QWidget* over, bool mayday, QString boatName)
{
    ModalOptions options;
    options.maxWidth = 640;
    options.maxHeightShare = 0.94;
    auto* dialog = new RadioScriptDialog(mayday, boatName, LanguageController::instance().language(), over);
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, dialog, options);
    co_await std::move(shown);
}

// The heading and the buttons sit in the outer layout, so they stay in place while everything
// between them scrolls. `over` is not made the parent here, only remembered for the message in
// copy. The refresh at the end has to stay last, because it writes to the widgets created before
// it.
RadioScriptDialog::RadioScriptDialog(bool mayday, const QString& boatName, const QString& language, QWidget* over)
    : m_mayday(mayday), m_boatName(boatName), m_language(language), m_over(over)
{
    setObjectName(QStringLiteral("radioScriptDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    QLabel* heading = plainLabel(mayday ? QStringLiteral("MAYDAY — VHF 16") : QStringLiteral("PAN PAN — VHF 16"), 20,
                                 700, &ColorScheme::onSurface, this);
    heading->setObjectName(QStringLiteral("radioScriptTitle"));
    outer->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    // Lets the content follow the width of the scroll area, so the wrapped labels break their
    // lines again instead of being cut off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel* meaning = plainLabel(
        mayday ? pickText(language, "Σοβαρός και άμεσος κίνδυνος ζωής ή σκάφους που απαιτεί άμεση βοήθεια.",
                          "Grave and imminent danger to life or vessel requiring immediate assistance.")
               : pickText(language,
                          "Επείγουσα κατάσταση ασφάλειας χωρίς άμεσο και σοβαρό κίνδυνο. Αν γίνει απειλητική, "
                          "χρησιμοποίησε MAYDAY.",
                          "Urgent safety situation without grave and imminent danger. Use MAYDAY if danger becomes "
                          "immediate."),
        14, 400, &ColorScheme::onSurface, content);
    meaning->setObjectName(QStringLiteral("radioScriptMeaning"));
    layout->addWidget(meaning);
    QLabel* instruction = plainLabel(
        pickText(language,
                 "Διάβασε το μήνυμα στο VHF κανάλι 16. Δεν χρειάζεται να γράψεις τίποτα. Η εφαρμογή δεν εκπέμπει.",
                 "Read over VHF channel 16. No typing required. The app does not transmit."),
        14, 600, &ColorScheme::onSurface, content);
    instruction->setObjectName(QStringLiteral("radioScriptInstruction"));
    layout->addWidget(instruction);

    m_script = new RadioScriptLabel(content);
    styleLabel(m_script, 16, 700, &ColorScheme::onSurface);
    m_script->setObjectName(QStringLiteral("radioScriptText"));
    m_script->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_script);

    auto* locateRow = new QHBoxLayout;
    m_locate = new QPushButton(content);
    m_locate->setObjectName(QStringLiteral("radioScriptLocate"));
    m_locate->setProperty("outlined", true);
    // The returned task is dropped; a QCoro coroutine carries on without it, and locate puts a
    // failed reading into m_error rather than passing it on.
    connect(m_locate, &QPushButton::clicked, this, [this] { locate(); });
    locateRow->addWidget(m_locate);
    locateRow->addStretch(1);
    layout->addLayout(locateRow);
    m_accuracy = plainLabel(QString(), 13, 500, &ColorScheme::onSurfaceVariant, content);
    m_accuracy->setObjectName(QStringLiteral("radioScriptAccuracy"));
    layout->addWidget(m_accuracy);
    m_errorLabel = plainLabel(QString(), 13, 500, &ColorScheme::error, content);
    m_errorLabel->setObjectName(QStringLiteral("radioScriptError"));
    layout->addWidget(m_errorLabel);
    QLabel* note = plainLabel(
        pickText(language,
                 "Οι [αγκύλες] είναι οδηγίες, όχι λόγια προς εκφώνηση. Αν δεν έχεις έγκυρο GPS, δήλωσε επαληθευμένη "
                 "θέση. Μην καθυστερείς πραγματική κλήση κινδύνου.",
                 "Text in [brackets] is guidance, not spoken text. If GPS is unavailable, use a verified position. "
                 "Never delay a real distress call."),
        12, 400, &ColorScheme::onSurfaceVariant, content);
    note->setObjectName(QStringLiteral("radioScriptNote"));
    layout->addWidget(note);
    // Takes up spare height, so the labels stay packed at the top.
    layout->addStretch(1);
    scroll->setWidget(content);
    // QScrollArea::setWidget switches the content's background fill on, so it has to be switched
    // off after that call for the card to show through.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* copyButton = new QPushButton(buttonText(pickText(language, "Αντιγραφή", "Copy")), this);
    copyButton->setObjectName(QStringLiteral("radioScriptCopy"));
    copyButton->setProperty("outlined", true);
    connect(copyButton, &QPushButton::clicked, this, &RadioScriptDialog::copy);
    buttons->addWidget(copyButton);
    auto* close = new QPushButton(buttonText(pickText(language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("radioScriptClose"));
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    outer->addLayout(buttons);
    refresh();
}

QSize RadioScriptDialog::sizeHint() const
{
    // Sets a floor for each dimension separately: a layout hint of 400 x 700 becomes 560 x 700.
    return QWidget::sizeHint().expandedTo(QSize(560, 660));
}

QString RadioScriptDialog::script() const
{
    // The clock is read on every call, so a fix that was young enough earlier gives way to the
    // placeholder once it reaches six minutes.
    return radioScript(m_mayday, m_boatName, m_fix ? &*m_fix : nullptr, Clock::instance().nowUtc(), m_language);
}

QCoro::Task<> RadioScriptDialog::locate()
{
    // One reading at a time: a call made while another is running returns without doing anything.
    if (m_locating)
        co_return;
    // The dialog can be destroyed while the reading is awaited. The outcome is therefore kept in
    // locals, which live in the coroutine, and no member is touched after the await until this
    // pointer has been checked.
    const QPointer<RadioScriptDialog> self(this);
    m_locating = true;
    // Clearing the old error before the refresh hides it during the new attempt; an earlier fix
    // stays in use meanwhile.
    m_error.reset();
    refresh();
    std::optional<RadioScriptFix> fix;
    std::optional<QString> error;
    try {
        QCoro::Task<RadioScriptFix> reading = readRadioScriptFix();
        fix = co_await std::move(reading);
    } catch (const std::exception& failure) {
        error = radioFailureText(failure);
    }
    if (!self)
        co_return;
    // A failed reading leaves the earlier fix in place, so the script can go on showing that
    // position for as long as it still counts.
    if (fix)
        m_fix = fix;
    // Empty after a success, which keeps the error line hidden.
    m_error = error;
    m_locating = false;
    refresh();
}

void RadioScriptDialog::copy()
{
    // Takes a newly built script rather than the label's text, so the age of the fix is judged at
    // the moment of copying.
    QGuiApplication::clipboard()->setText(script());
    // m_over turns null if that widget is destroyed, so it is tested before use; the text is
    // copied whether or not the message can be shown.
    if (m_over && isVisible() && m_over->isVisible())
        TransientBar::show(m_over, pickText(m_language, "Το μήνυμα αντιγράφηκε", "Message copied"));
}

void RadioScriptDialog::refresh()
{
    m_script->setText(script());
    m_locate->setText(buttonText(m_locating ? pickText(m_language, "Εντοπισμός...", "Locating...")
                                            : pickText(m_language, "Λήψη θέσης GPS", "Get GPS position")));
    m_locate->setEnabled(!m_locating);
    // Depends on the accuracy being a number, not on the fix being accepted: a reading of 800 m is
    // shown here while the script keeps its placeholder. With NaN the line is hidden, though the
    // coordinates may still appear.
    const bool accuracyShown = m_fix && std::isfinite(m_fix->accuracyMeters);
    m_accuracy->setText(accuracyShown ? pickText(m_language, "Ακρίβεια: ", "Accuracy: ")
                                + QString::number(m_fix->accuracyMeters, 'f', 0) + QStringLiteral(" m")
                                      : QString());
    m_accuracy->setVisible(accuracyShown);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

} // namespace pelorin
