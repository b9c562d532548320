/*
 * Shows one interested member's details and lets the user call, write or save the member's CV PDF.
 * The constructor decides from the member's data which parts exist: the CV rows, the contact value
 * with its button, and the PDF name with its download button. The button clicks start contact()
 * and download(), coroutines that may outlive the dialog, so each holds a ScreenGuard on it and
 * asks it after waiting. setDownloading() keeps the m_downloading flag and the download button in
 * step.
 */
#include "app/community/community_interest_contact_dialog.h"

#include "app/community/marine_community_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/file_picker.h"
#include "app/core/texts.h"
#include "app/core/url_launcher.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The text can be selected by mouse and keyboard, which is what makes contact()'s advice to copy
// the details possible.
QLabel* interestSelectableLabel(const QString& text, int px, int weight, SchemeColour colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, px, weight, colour, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

CommunityInterestContactDialog::CommunityInterestContactDialog(QString language, InterestMemberView member,
                                                               QString postId)
    : m_language(std::move(language)), m_member(std::move(member)), m_postId(std::move(postId))
{
    setObjectName(QStringLiteral("interestContactDialog"));
    setMinimumWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    // From here on the members are read, not the parameters, which were moved from in the
    // initialiser list.
    QLabel* title = plainLabel(m_member.name, 20, 700, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("interestContactTitle"));
    layout->addWidget(title);

    // A shared CV may be long: the details scroll between the title and the buttons.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("interestContactScroll"));
    // The details take the viewport's width, so with the horizontal bar off long text has to fit
    // by growing downwards.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* details = new QWidget(scroll);
    auto* body = new QVBoxLayout(details);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    const QString contactValue = m_member.contactValue();
    if (!m_member.cv.empty()) {
        QLabel* heading = plainLabel(pickText(m_language, "Ναυτικό βιογραφικό", "Maritime CV"), 15, 700,
                                     &ColorScheme::primary, details);
        heading->setObjectName(QStringLiteral("interestCvHeading"));
        body->addWidget(heading);
        for (const auto& [label, value] : m_member.cv) {
            QLabel* name = plainLabel(label, 12, 600, &ColorScheme::onSurfaceVariant, details);
            name->setObjectName(QStringLiteral("interestCvLabel"));
            body->addWidget(name);
            QLabel* text = interestSelectableLabel(value, 14, 400, &ColorScheme::onSurface, details);
            text->setObjectName(QStringLiteral("interestCvValue"));
            body->addWidget(text);
        }
        // The line separates the CV from the contact value, so it is drawn only when both are
        // there.
        if (!contactValue.isEmpty()) {
            auto* separator = new QFrame(details);
            separator->setObjectName(QStringLiteral("interestContactSeparator"));
            separator->setFrameShape(QFrame::HLine);
            separator->setFrameShadow(QFrame::Plain);
            body->addWidget(separator);
        }
    }
    if (!contactValue.isEmpty()) {
        QLabel* value = interestSelectableLabel(contactValue, 15, 500, &ColorScheme::onSurface, details);
        value->setObjectName(QStringLiteral("interestContactValue"));
        body->addWidget(value);
    }
    if (m_member.canDownloadPdf()) {
        QLabel* pdf = plainLabel(m_member.pdfName, 13, 500, &ColorScheme::onSurfaceVariant, details);
        pdf->setObjectName(QStringLiteral("interestPdfName"));
        body->addWidget(pdf);
        // m_download stays null for a member without a downloadable PDF. setDownloading() uses it
        // unchecked, so it and download() may run only once this button exists.
        m_download = new QPushButton(details);
        m_download->setObjectName(QStringLiteral("interestPdfDownload"));
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle, so errors have to be handled inside download().
        connect(m_download, &QPushButton::clicked, this, [this] { download(); });
        auto* row = new QHBoxLayout;
        row->addWidget(m_download);
        row->addStretch(1);
        body->addLayout(row);
        // Gives the button its first text, so it must come after the button is created.
        setDownloading(false);
    }

    scroll->setWidget(details);
    // QScrollArea::setWidget() turns on the widget's background fill, so switching it off has to
    // come after that call for the dialog's own surface to show through.
    scroll->viewport()->setAutoFillBackground(false);
    details->setAutoFillBackground(false);
    // The stretch gives spare height to the details, while the title and the buttons keep their
    // own.
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(m_language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("interestContactClose"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    if (!contactValue.isEmpty()) {
        // A phone number takes precedence: a member with both a phone and an e-mail gets "Call",
        // and "Send email" appears only when the phone is empty.
        const QString text = m_member.phone.isEmpty() ? pickText(m_language, "Αποστολή email", "Send email")
                                                      : pickText(m_language, "Κλήση", "Call");
        auto* reach = new QPushButton(buttonText(text), this);
        reach->setObjectName(QStringLiteral("interestContactReach"));
        reach->setAutoDefault(true);
        connect(reach, &QPushButton::clicked, this, [this] { contact(); });
        buttons->addWidget(reach);
    }
    layout->addLayout(buttons);
}

// The flag, the enabled state and the text change together here, so that the button cannot look
// ready while a download runs.
void CommunityInterestContactDialog::setDownloading(bool downloading)
{
    m_downloading = downloading;
    m_download->setEnabled(!downloading);
    m_download->setText(buttonText(downloading ? pickText(m_language, "Λήψη…", "Downloading…")
                                               : pickText(m_language, "Λήψη βιογραφικού PDF", "Download CV PDF")));
}

QCoro::Task<> CommunityInterestContactDialog::contact()
{
    ScreenGuard guard(this);
    // An invalid link, a refused opening and an exception all leave this false, so the three end
    // in the same hint to copy the details.
    bool opened = false;
    const QUrl link = interestContactLink(m_member);
    if (link.isValid()) {
        try {
            QCoro::Task<bool> opening = UrlLauncher::openExternal(link);
            opened = co_await std::move(opening);
        } catch (const std::exception& error) {
            debugLine(QStringLiteral("Contact link not opened: ") + errorText(error));
        }
    }
    if (guard.ok() && !opened)
        TransientBar::show(this,
                           pickText(m_language, "Μπορείς να αντιγράψεις τα στοιχεία επικοινωνίας.",
                                    "You can copy the contact details."));
}

QCoro::Task<> CommunityInterestContactDialog::download()
{
    // Stops a second download from starting while one is under way, whatever the button's state.
    if (m_downloading)
        co_return;
    ScreenGuard guard(this);
    setDownloading(true);
    try {
        QCoro::Task<CommunityInterestPdf> downloading = MarineCommunityService::instance().downloadInterestPdf(
            m_postId, m_member.uid);
        CommunityInterestPdf pdf = co_await std::move(downloading);
        // Without the dialog there is no button to restore and no place for a message, so the save
        // dialog is not opened either.
        if (!guard.ok())
            co_return;
        // The bytes are moved and the name is read from different fields of pdf, so the order in
        // which the arguments are evaluated does not matter.
        QCoro::Task<std::optional<QString>> saving = FilePicker::saveFile(
            std::move(pdf.bytes), interestPdfFileName(pdf.name),
            pickText(m_language, "Αποθήκευση βιογραφικού PDF", "Save CV PDF"), QStringLiteral("interestCv"));
        // With no place returned nothing is said, and the button simply becomes usable again.
        const std::optional<QString> place = co_await std::move(saving);
        // The save dialog is gone by now: say where the file went.
        if (place && guard.ok())
            TransientBar::show(
                this, pickText(m_language, "✅ Αποθηκεύτηκε: ", "✅ Saved: ") + QDir::toNativeSeparators(*place));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Interest PDF not saved: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(this,
                               pickText(m_language, "Δεν ήταν δυνατή η λήψη του PDF.", "Could not download the PDF."));
    }
    // This stands after the try block so that a saved file, an abandoned save and a failure all
    // make the button usable again.
    if (guard.ok())
        setDownloading(false);
}

QCoro::Task<> CommunityInterestContactDialog::show(QWidget* over, QString language, InterestMemberView member,
                                                   QString postId)
{
    QCoro::Task<QVariant> shown = ModalOverlay::present(
        over, new CommunityInterestContactDialog(std::move(language), std::move(member), std::move(postId)));
    co_await std::move(shown);
}

} // namespace pelorin
