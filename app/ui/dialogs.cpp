/*
 * Asks the user questions in modal cards and returns each answer as an awaitable task. A question
 * function, after any argument check, records a DialogRequest in the shared test state and looks
 * for a queued test answer. When there is one, it comes back as a finished task and no widget is
 * built; otherwise the parent is checked and a helper coroutine builds a card and awaits
 * ModalOverlay::present. Button handlers end that wait with ModalOverlay::close, and an invalid
 * result stands for no answer. Test answers are taken in the order they were queued.
 */
#include "app/ui/dialogs.h"

#include "app/ui/app_theme.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/scroll_column.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <deque>
#include <variant>

namespace pelorin {

namespace {

// A typed text, or none when the prompt was cancelled. Kept as a plain pair rather than an
// optional string: the optimiser cannot follow an optional string's moves through the queue and
// warns of a string it thinks unset.
struct DialogsText {
    // False means cancelled. True with an empty text is an answer too: the user accepted an empty
    // field.
    bool given = false;
    QString text;
};

using DialogsAnswer = std::variant<bool, std::optional<int>, DialogsText, std::optional<QDate>, std::optional<QTime>>;

// Shared between the tests, which queue answers and read requests, and the question functions,
// which do the reverse.
struct DialogsTestState {
    // Oldest at the front. The type held by the front entry must be the one the next question
    // looks for.
    std::deque<DialogsAnswer> answers;
    // The questions that passed their argument checks, in the order asked, whether a queued answer
    // or a card served them.
    QList<DialogRequest> requests;
};

// One state for the whole process, made on first use. It has no lock, so the dialogs and the test
// functions belong on one thread.
DialogsTestState& dialogsTestState()
{
    static DialogsTestState state;
    return state;
}

// Takes the queued answer for a question of type T into answer; false when none is queued.
template <typename T> bool takeDialogsAnswer(const QString& question, T& answer)
{
    auto& answers = dialogsTestState().answers;
    if (answers.empty())
        return false;
    // Only the front entry is looked at. A queued bool met by choose(), which looks for
    // std::optional<int>, throws before the pop, so it stays in front and the next question meets
    // it as well.
    T* queued = std::get_if<T>(&answers.front());
    if (!queued)
        throw StateError(QStringLiteral("The next test answer does not fit a ") + question);
    // Moved out before the pop, because queued points into the entry that pop_front destroys.
    answer = std::move(*queued);
    answers.pop_front();
    return true;
}

// Nothing is awaited here: it wraps a value already known in a task, so that the question
// functions, which are not coroutines themselves, return the same type on both paths.
template <typename T> QCoro::Task<T> dialogsReady(T value)
{
    co_return value;
}

// A card with its title; the caller adds the body and the buttons to the returned layout.
QVBoxLayout* dialogsCard(QWidget* card, const QString& objectName, const QString& title)
{
    card->setObjectName(objectName);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    // Without a title no label is added, so the layout leaves no empty line and spacing above the
    // body.
    if (!title.isEmpty()) {
        auto* label = new QLabel(title, card);
        label->setObjectName(QStringLiteral("dialogTitle"));
        label->setWordWrap(true);
        // Plain text, so a title holding < or & is shown as written and not read as markup.
        label->setTextFormat(Qt::PlainText);
        QFont font = label->font();
        // Relative to the label's own font: 10 points become 12.5.
        font.setPointSizeF(font.pointSizeF() * 1.25);
        font.setBold(true);
        label->setFont(font);
        layout->addWidget(label);
    }
    return layout;
}

// A figure and the euro sign after it wrap as one word: "€?" alone on the last line reads as
// a sign that lost its amount.
QString dialogsKeepUnitsWithFigures(QString text)
{
    // Compiled once and kept. In "Delete 12 €?" the space between 2 and € becomes a no-break
    // space; in "1 250 €" only the second space changes, since the pattern needs the sign right
    // after it.
    static const QRegularExpression figureAndUnit(QStringLiteral("(\\d) (€)"));
    return text.replace(figureAndUnit, QStringLiteral("\\1\u00A0\\2"));
}

QLabel* dialogsBodyText(QWidget* card, const QString& objectName, const QString& text)
{
    auto* label = new QLabel(dialogsKeepUnitsWithFigures(text), card);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A radio mark: a ring, with a dot when checked.
QIcon dialogsRadioIcon(bool checked, const QColor& colour, qreal ratio)
{
    constexpr int size = 20;
    // At a ratio of 2 this is 40 by 40 device pixels. The ratio is set before the painter opens,
    // so the drawing below can keep to a 20 by 20 square on any screen.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    // The pen's middle runs from 2 to 18, so with its width of 2 the ring covers 1 to 19 and is
    // not cut at the edge.
    painter.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // The dot covers 6 to 14, which leaves a gap of 3 to the ring's inner edge.
        painter.drawEllipse(QRectF(6, 6, size - 12, size - 12));
    }
    return QIcon(pixmap);
}

// A red filled button: the action destroys something.
void dialogsMakeDestructive(QPushButton* button)
{
    const AppTheme theme = AppTheme::current();
    button->setProperty("destructive", true);
    // This replaces any sheet the button had, so further rules have to be appended afterwards, as
    // dialogsShowTyped does. The colours are those of the theme at this moment.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                              .arg(theme.scheme.error.name(), theme.scheme.onError.name()));
}

// Cancel (when it has a text) as a text button and the filled confirm button, aligned to the
// right; returns the confirm button.
QPushButton* dialogsButtons(QWidget* card, QVBoxLayout* layout, const QString& confirmText, const QString& cancelText,
                            QVariant cancelValue)
{
    // cancelValue becomes the dialog's result on Cancel: false for the yes-or-no cards, an invalid
    // QVariant for those that return an optional. The confirm button's click is left for the
    // caller to connect, because each card closes with a different value.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    if (!cancelText.isEmpty()) {
        auto* cancel = new QPushButton(buttonText(cancelText), card);
        cancel->setObjectName(QStringLiteral("dialogCancelButton"));
        cancel->setFlat(true);
        QObject::connect(cancel, &QPushButton::clicked, card,
                         [card, cancelValue] { ModalOverlay::close(card, cancelValue); });
        row->addWidget(cancel);
    }
    auto* confirm = new QPushButton(buttonText(confirmText), card);
    confirm->setObjectName(QStringLiteral("dialogConfirmButton"));
    confirm->setAutoDefault(true);
    row->addWidget(confirm);
    layout->addSpacing(4);
    layout->addLayout(row);
    return confirm;
}

// The texts are taken by value, here and in the other coroutines that show a card: the function is
// suspended while the card is open, and references to the caller's strings could dangle by the
// time it resumes.
QCoro::Task<bool> dialogsShowConfirm(QWidget* parent, QString title, QString message, QString confirmText,
                                     QString cancelText, ConfirmStyle style)
{
    auto* card = new QWidget;
    QVBoxLayout* layout = dialogsCard(card, QStringLiteral("confirmDialog"), title);
    if (!message.isEmpty())
        layout->addWidget(dialogsBodyText(card, QStringLiteral("dialogMessage"), message));
    QPushButton* confirm = dialogsButtons(card, layout, confirmText, cancelText, false);
    if (style == ConfirmStyle::Destructive)
        dialogsMakeDestructive(confirm);
    QObject::connect(confirm, &QPushButton::clicked, card, [card] { ModalOverlay::close(card, true); });
    confirm->setFocus();
    const QVariant result = co_await ModalOverlay::present(parent, card);
    // An invalid result converts to false, so a card closed without a button counts as a no, just
    // like Cancel.
    co_return result.toBool();
}

// Shows one row per option and returns the index of the clicked row, or none when the card closes
// without a choice.
QCoro::Task<std::optional<int>> dialogsShowChoose(QWidget* parent, QString title, QStringList options,
                                                  std::optional<int> selected)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QWidget;
    QVBoxLayout* layout = dialogsCard(card, QStringLiteral("chooseDialog"), title);
    auto* scroll = new ScrollColumn(QStringLiteral("dialogOptions"), 2, card);
    for (int i = 0; i < options.size(); ++i) {
        auto* option = new QPushButton(buttonText(options[i]), scroll->canvas());
        option->setObjectName(QStringLiteral("dialogOption%1").arg(i));
        option->setFlat(true);
        option->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 12px;"));
        // Radio marks appear only when the caller names a current option. An index outside the
        // list is not refused; it simply leaves all rows unchecked.
        if (selected) {
            // Radio rows: the current one filled and checked.
            const bool current = i == *selected;
            option->setCheckable(true);
            option->setChecked(current);
            option->setIcon(dialogsRadioIcon(current, current ? theme.scheme.primary : theme.scheme.onSurfaceVariant,
                                             option->devicePixelRatioF()));
            // Replaces the sheet set above, so alignment and padding are repeated; the :checked
            // rule needs the form with selectors.
            option->setStyleSheet(
                QStringLiteral(
                    "QPushButton { text-align: left; padding: 8px 12px; }"
                    " QPushButton:checked { background-color: rgba(%1, %2, %3, 0.12); color: %4; font-weight: 600; }")
                    .arg(theme.scheme.primary.red())
                    .arg(theme.scheme.primary.green())
                    .arg(theme.scheme.primary.blue())
                    .arg(theme.scheme.primary.name()));
        }
        // The index is captured by value, so each row keeps its own after the loop has moved on.
        QObject::connect(option, &QPushButton::clicked, card, [card, i] { ModalOverlay::close(card, i); });
        scroll->column()->addWidget(option);
    }
    scroll->column()->addStretch(1);
    layout->addWidget(scroll);
    const QVariant result = co_await ModalOverlay::present(parent, card);
    // Validity decides, not the number: toInt() gives 0 for an invalid result, which would pass
    // for the first option.
    co_return result.isValid() ? std::optional<int>(result.toInt()) : std::nullopt;
}

QCoro::Task<std::optional<int>> dialogsShowAsk(QWidget* parent, QString title, QString message, QStringList buttons,
                                               bool dismissible)
{
    auto* card = new QWidget;
    QVBoxLayout* layout = dialogsCard(card, QStringLiteral("askDialog"), title);
    if (!message.isEmpty())
        layout->addWidget(dialogsBodyText(card, QStringLiteral("dialogMessage"), message));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = new QPushButton(buttonText(buttons[i]), card);
        button->setObjectName(QStringLiteral("dialogButton%1").arg(i));
        QObject::connect(button, &QPushButton::clicked, card, [card, i] { ModalOverlay::close(card, i); });
        row->addWidget(button);
        // The last button gets the focus, so the order in which the caller lists the buttons also
        // decides where the keyboard starts.
        if (i == buttons.size() - 1) {
            button->setAutoDefault(true);
            button->setFocus();
        }
    }
    layout->addSpacing(4);
    layout->addLayout(row);
    ModalOptions options;
    // Each button closes with its index, so a dismissal is what leads to the empty result below.
    options.dismissible = dismissible;
    const QVariant result = co_await ModalOverlay::present(parent, card, options);
    co_return result.isValid() ? std::optional<int>(result.toInt()) : std::nullopt;
}

QCoro::Task<std::optional<QString>> dialogsShowPrompt(QWidget* parent, QString title, QString label,
                                                      QString initialText, QString confirmText, QString cancelText)
{
    auto* card = new QWidget;
    QVBoxLayout* layout = dialogsCard(card, QStringLiteral("promptDialog"), title);
    if (!label.isEmpty())
        layout->addWidget(dialogsBodyText(card, QStringLiteral("dialogLabel"), label));
    auto* field = new QLineEdit(initialText, card);
    field->setObjectName(QStringLiteral("dialogTextField"));
    layout->addWidget(field);
    QPushButton* confirm = dialogsButtons(card, layout, confirmText, cancelText, QVariant());
    // The text is read while the card is still open and travels in the result, so nothing after
    // the await touches the field. The confirm button and Enter share this one path.
    auto accept = [card, field] { ModalOverlay::close(card, field->text()); };
    QObject::connect(confirm, &QPushButton::clicked, card, accept);
    QObject::connect(field, &QLineEdit::returnPressed, card, accept);
    field->setFocus();
    const QVariant result = co_await ModalOverlay::present(parent, card);
    // An accepted empty field is a valid QVariant and returns an empty string, whereas Cancel
    // returns no value at all.
    co_return result.isValid() ? std::optional<QString>(result.toString()) : std::nullopt;
}

// The confirm button can be used only while accepts approves the typed text. accepts must hold a
// callable: it runs on each change of the field, and calling an empty std::function throws.
QCoro::Task<bool> dialogsShowTyped(QWidget* parent, QString title, QString message,
                                   std::function<bool(const QString&)> accepts, QString confirmText, QString cancelText)
{
    auto* card = new QWidget;
    QVBoxLayout* layout = dialogsCard(card, QStringLiteral("typedConfirmDialog"), title);
    layout->addWidget(dialogsBodyText(card, QStringLiteral("dialogMessage"), message));
    auto* field = new QLineEdit(card);
    field->setObjectName(QStringLiteral("dialogTextField"));
    layout->addWidget(field);
    QPushButton* confirm = dialogsButtons(card, layout, confirmText, cancelText, false);
    dialogsMakeDestructive(confirm);
    const AppTheme theme = AppTheme::current();
    // Appended after dialogsMakeDestructive, whose sheet would otherwise keep its error colours on
    // the disabled button and make it look ready to click.
    confirm->setStyleSheet(confirm->styleSheet()
                           + QStringLiteral(" QPushButton:disabled { background-color: %1; color: %2; }")
                                 .arg(theme.scheme.surfaceVariant.name(), theme.scheme.onSurfaceVariant.name()));
    // Set by hand because textChanged stays silent until the first edit; accepts is not asked
    // about the field's initial empty text.
    confirm->setEnabled(false);
    QObject::connect(field, &QLineEdit::textChanged, confirm,
                     [confirm, accepts](const QString& text) { confirm->setEnabled(accepts(text)); });
    QObject::connect(confirm, &QPushButton::clicked, card, [card] { ModalOverlay::close(card, true); });
    // Enter reaches the field even while the button is disabled, so the same condition is tested
    // here; without it Enter would confirm any text.
    QObject::connect(field, &QLineEdit::returnPressed, card, [card, confirm] {
        if (confirm->isEnabled())
            ModalOverlay::close(card, true);
    });
    field->setFocus();
    const QVariant result = co_await ModalOverlay::present(parent, card);
    co_return result.isValid() && result.toBool();
}

QCoro::Task<std::optional<QDate>> dialogsShowDate(QWidget* parent, QString title, QDate initial, QDate first,
                                                  QDate last, QString confirmText, QString cancelText)
{
    auto* card = new QWidget;
    QVBoxLayout* layout = dialogsCard(card, QStringLiteral("dateDialog"), title);
    auto* calendar = new QCalendarWidget(card);
    calendar->setObjectName(QStringLiteral("dialogCalendar"));
    // Month and day names in the screens' language; weeks start on Monday.
    const QString language = LanguageController::instance().language();
    // Only the language varies; the territory is Greece for both.
    calendar->setLocale(QLocale(language == QLatin1String("el") ? QLocale::Greek : QLocale::English, QLocale::Greece));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(false);
    calendar->setMinimumSize(340, 280);
    // The theme's own arrows and weekend colour instead of the platform's.
    const AppTheme theme = AppTheme::current();
    // The arrows are child widgets of Qt's calendar, found by their object names. If a name is not
    // found, that button keeps the icon it has.
    const auto arrow = [&](const char* name, NauticalIcon icon) {
        if (auto* button = calendar->findChild<QToolButton*>(QLatin1String(name)))
            button->setIcon(nauticalIcon(icon, 20, theme.scheme.onPrimary));
    };
    arrow("qt_calendar_prevmonth", NauticalIcon::ArrowBack);
    arrow("qt_calendar_nextmonth", NauticalIcon::ArrowForward);
    QTextCharFormat weekend;
    weekend.setForeground(theme.scheme.error);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    calendar->setDateRange(first, last);
    // pickDate has already brought initial into the range from first to last.
    calendar->setSelectedDate(initial);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(calendar);
    QPushButton* confirm = dialogsButtons(card, layout, confirmText, cancelText, QVariant());
    auto accept = [card, calendar] { ModalOverlay::close(card, calendar->selectedDate()); };
    QObject::connect(confirm, &QPushButton::clicked, card, accept);
    // Emitted when a date is double-clicked or Enter is pressed on it, so these accept at once
    // without the confirm button.
    QObject::connect(calendar, &QCalendarWidget::activated, card, accept);
    calendar->setFocus();
    const QVariant result = co_await ModalOverlay::present(parent, card);
    co_return result.isValid() ? std::optional<QDate>(result.toDate()) : std::nullopt;
}

QCoro::Task<std::optional<QTime>> dialogsShowTime(QWidget* parent, QString title, QTime initial, QString confirmText,
                                                  QString cancelText)
{
    auto* card = new QWidget;
    QVBoxLayout* layout = dialogsCard(card, QStringLiteral("timeDialog"), title);
    auto* field = new QTimeEdit(initial, card);
    field->setObjectName(QStringLiteral("dialogTime"));
    // Always the 24-hour clock, whatever the system's own format.
    field->setDisplayFormat(QStringLiteral("HH:mm"));
    field->setAlignment(Qt::AlignCenter);
    QFont font = field->font();
    // Also relative to the font at hand: 10 points become 16.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    field->setFont(font);
    field->setMinimumWidth(160);
    layout->addWidget(field, 0, Qt::AlignHCenter);
    QPushButton* confirm = dialogsButtons(card, layout, confirmText, cancelText, QVariant());
    // The time is read before the card closes, so the coroutine needs only the result afterwards.
    QObject::connect(confirm, &QPushButton::clicked, card, [card, field] { ModalOverlay::close(card, field->time()); });
    field->setFocus();
    const QVariant result = co_await ModalOverlay::present(parent, card);
    co_return result.isValid() ? std::optional<QTime>(result.toTime()) : std::nullopt;
}

// Called only after no queued answer was found, so a test that queues one may pass a null parent.
// It throws from the question function itself, not later when the task is awaited.
void dialogsCheckParent(const QWidget* parent)
{
    if (!parent)
        throw ArgumentError(QStringLiteral("No widget to show the dialog over"));
}

} // namespace

QCoro::Task<bool> Dialogs::confirm(QWidget* parent, const QString& title, const QString& message,
                                   const QString& confirmText, const QString& cancelText, ConfirmStyle style)
{
    // With an empty cancelText the card has no cancel button, and the recorded request lists only
    // the confirm text.
    QStringList buttons{confirmText};
    if (!cancelText.isEmpty())
        buttons << cancelText;
    // Recorded before the answer is looked for, so a test can read what was asked even when the
    // answer does not fit and throws.
    dialogsTestState().requests << DialogRequest{
        DialogRequest::Kind::Confirm,       title,        message, buttons, QDate(),
        style == ConfirmStyle::Destructive, std::nullopt, QTime()};
    // The variable's type selects what the queue must hold; its initial false is overwritten and
    // never returned.
    if (bool confirmed = false; takeDialogsAnswer(QStringLiteral("confirmation"), confirmed))
        return dialogsReady(confirmed);
    dialogsCheckParent(parent);
    return dialogsShowConfirm(parent, title, message, confirmText, cancelText, style);
}

QCoro::Task<std::optional<int>> Dialogs::choose(QWidget* parent, const QString& title, const QStringList& options,
                                                std::optional<int> selected)
{
    // Refused before anything is recorded or taken from the queue, so a failed call leaves the
    // test state as it was.
    if (options.isEmpty())
        throw ArgumentError(QStringLiteral("Nothing to choose from"));
    dialogsTestState().requests << DialogRequest{
        DialogRequest::Kind::Choose, title, QString(), options, QDate(), false, selected, QTime()};
    if (std::optional<int> answer; takeDialogsAnswer(QStringLiteral("choice"), answer)) {
        // With three options 0, 1 and 2 pass and 3 throws; an empty answer stands for a dismissed
        // card. The answer has left the queue by this point, even if it is refused.
        if (answer && (*answer < 0 || *answer >= options.size()))
            throw StateError(QStringLiteral("The test answer is not one of the options"));
        return dialogsReady(answer);
    }
    dialogsCheckParent(parent);
    return dialogsShowChoose(parent, title, options, selected);
}

QCoro::Task<std::optional<int>> Dialogs::ask(QWidget* parent, const QString& title, const QString& message,
                                             const QStringList& buttons, bool dismissible)
{
    if (buttons.isEmpty())
        throw ArgumentError(QStringLiteral("A question needs buttons"));
    dialogsTestState().requests << DialogRequest{
        DialogRequest::Kind::Ask, title, message, buttons, QDate(), false, std::nullopt, QTime()};
    if (std::optional<int> answer; takeDialogsAnswer(QStringLiteral("question"), answer)) {
        if (answer && (*answer < 0 || *answer >= buttons.size()))
            throw StateError(QStringLiteral("The test answer is not one of the buttons"));
        // Holds a test to what the real card offers: when it is not dismissible, one of its
        // buttons has to be the answer.
        if (!answer && !dismissible)
            throw StateError(QStringLiteral("This question cannot be dismissed"));
        return dialogsReady(answer);
    }
    dialogsCheckParent(parent);
    return dialogsShowAsk(parent, title, message, buttons, dismissible);
}

QCoro::Task<std::optional<QString>> Dialogs::prompt(QWidget* parent, const QString& title, const QString& label,
                                                    const QString& initialText, const QString& confirmText,
                                                    const QString& cancelText)
{
    QStringList buttons{confirmText};
    if (!cancelText.isEmpty())
        buttons << cancelText;
    dialogsTestState().requests << DialogRequest{
        DialogRequest::Kind::Prompt, title, label, buttons, QDate(), false, std::nullopt, QTime()};
    // The pair is turned back into an optional here, outside the queue: given false becomes no
    // value, whatever text holds.
    if (DialogsText answer; takeDialogsAnswer(QStringLiteral("text prompt"), answer))
        return dialogsReady(answer.given ? std::optional<QString>(answer.text) : std::nullopt);
    dialogsCheckParent(parent);
    return dialogsShowPrompt(parent, title, label, initialText, confirmText, cancelText);
}

QCoro::Task<bool> Dialogs::confirmTyped(QWidget* parent, const QString& title, const QString& message,
                                        std::function<bool(const QString&)> accepts, const QString& confirmText,
                                        const QString& cancelText)
{
    // Recorded with the kind of a plain prompt. The true is the flag that confirm() sets for its
    // destructive style, and it tells the two apart.
    dialogsTestState().requests << DialogRequest{
        DialogRequest::Kind::Prompt, title, message, {confirmText, cancelText}, QDate(), true, std::nullopt, QTime()};
    // The queued text goes through accepts like a typed one. A text it rejects gives false, where
    // the card would keep its button disabled and stay open.
    if (DialogsText answer; takeDialogsAnswer(QStringLiteral("typed confirmation"), answer))
        return dialogsReady(answer.given && accepts(answer.text));
    dialogsCheckParent(parent);
    return dialogsShowTyped(parent, title, message, std::move(accepts), confirmText, cancelText);
}

QCoro::Task<std::optional<QDate>> Dialogs::pickDate(QWidget* parent, const QString& title, const QDate& initial,
                                                    const QDate& first, const QDate& last, const QString& confirmText,
                                                    const QString& cancelText)
{
    // Also guards the clamp below, whose behaviour is undefined when last is before first.
    if (!first.isValid() || !last.isValid() || last < first)
        throw ArgumentError(QStringLiteral("No dates to pick from"));
    // An invalid initial date starts at first, one outside the range at the nearer end: with
    // 2000-01-01 as first, 1999-12-31 is shown as 2000-01-01. The request records this date, not
    // the one passed in.
    const QDate shown = std::clamp(initial.isValid() ? initial : first, first, last);
    dialogsTestState().requests << DialogRequest{
        DialogRequest::Kind::Date, title, QString(), {confirmText, cancelText}, shown, false, std::nullopt, QTime()};
    if (std::optional<QDate> answer; takeDialogsAnswer(QStringLiteral("date picker"), answer)) {
        // Both ends are allowed, as in the calendar; an empty answer stands for Cancel.
        if (answer && (*answer < first || *answer > last))
            throw StateError(QStringLiteral("The test answer is outside the dates offered"));
        return dialogsReady(answer);
    }
    dialogsCheckParent(parent);
    return dialogsShowDate(parent, title, shown, first, last, confirmText, cancelText);
}

QCoro::Task<std::optional<QTime>> Dialogs::pickTime(QWidget* parent, const QString& title, const QTime& initial,
                                                    const QString& confirmText, const QString& cancelText)
{
    // Seconds are dropped, as the field shows only hours and minutes: 14:35:20 becomes 14:35. An
    // invalid time starts at midnight.
    const QTime shown = initial.isValid() ? QTime(initial.hour(), initial.minute()) : QTime(0, 0);
    dialogsTestState().requests << DialogRequest{
        DialogRequest::Kind::Time, title, QString(), {confirmText, cancelText}, QDate(), false, std::nullopt, shown};
    // A queued time is returned as it is, with any seconds it has.
    if (std::optional<QTime> answer; takeDialogsAnswer(QStringLiteral("time picker"), answer))
        return dialogsReady(answer);
    dialogsCheckParent(parent);
    return dialogsShowTime(parent, title, shown, confirmText, cancelText);
}

void Dialogs::answerNextConfirmForTesting(bool confirmed)
{
    // Stored as a bare bool, which only confirm() takes; confirmTyped() needs a queued text.
    dialogsTestState().answers.emplace_back(confirmed);
}

void Dialogs::answerNextChoiceForTesting(std::optional<int> choice)
{
    // Serves both choose() and ask(), as they look for the same type. The index is checked when
    // the question takes it, since the options are not known yet.
    dialogsTestState().answers.emplace_back(choice);
}

void Dialogs::answerNextPromptForTesting(std::optional<QString> text)
{
    // Serves both prompt() and confirmTyped(). No value means cancelled and is kept as given false
    // with an empty text.
    dialogsTestState().answers.emplace_back(DialogsText{text.has_value(), text.value_or(QString())});
}

void Dialogs::answerNextDateForTesting(std::optional<QDate> date)
{
    // No value stands for Cancel; the range is checked in pickDate.
    dialogsTestState().answers.emplace_back(date);
}

void Dialogs::answerNextTimeForTesting(std::optional<QTime> time)
{
    dialogsTestState().answers.emplace_back(time);
}

int Dialogs::pendingAnswersForTesting()
{
    // Anything above zero after a test's last question means that an answer was queued and no
    // question took it.
    return int(dialogsTestState().answers.size());
}

QList<DialogRequest> Dialogs::requestsForTesting()
{
    // Returns a copy, so the list a test holds does not change with later questions or a reset.
    return dialogsTestState().requests;
}

void Dialogs::resetForTesting()
{
    // Drops unused answers and recorded requests together, so neither reaches the next test.
    dialogsTestState() = DialogsTestState();
}

} // namespace pelorin
