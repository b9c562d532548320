/*
 * Builds the passenger form and carries it from typing to storage. ask() shows the dialog as a
 * modal and waits for its result, while the constructor fills the fields from
 * CharterPassengerForm::start(). save() reads the fields once through form(), shows the text of
 * problem() under the fields if there is one, and otherwise writes the row and closes with that
 * same form. The two pickers and save() suspend while the user or the database is busy, so each
 * asks its ScreenGuard before touching the widgets again.
 */
#include "app/charters/charter_passenger_dialog.h"

#include "app/charters/charter_records.h"
#include "app/charters/manifest_nationalities.h"
#include "app/charters/nationality_chooser_dialog.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/finance/finance_support.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"
#include "app/ui/transient_bar.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

// Save closes the overlay with the stored form and Cancel closes it without a value, which is how
// the caller tells the two apart. The row and the inputs are taken by value and moved into the
// dialog, so nothing in it depends on the caller's copies while the task waits.
QCoro::Task<std::optional<CharterPassengerForm>>
CharterPassengerDialog::ask(QWidget* over, AccountDatabase& records, std::optional<Row> passenger, Inputs inputs)
{
    auto* dialog = new CharterPassengerDialog(records, std::move(passenger), std::move(inputs));
    ModalOptions options;
    options.maxWidth = 520;
    options.maxHeightShare = 0.92;
    // Typed fields are not thrown away by a stray click beside the card.
    options.dismissible = false;
    QCoro::Task<std::optional<CharterPassengerForm>> shown = presentForm<CharterPassengerForm>(over, dialog, options);
    co_return co_await std::move(shown);
}

// A present passenger row means editing and an absent one means adding; that choice sets the title
// here, the defaults in start() and the uuid in toRow(). The opening texts are computed from the
// members, since both parameters have been moved from by the time the body runs.
CharterPassengerDialog::CharterPassengerDialog(AccountDatabase& records, std::optional<Row> passenger, Inputs inputs)
    : m_records(records), m_passenger(std::move(passenger)), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("charterPassengerDialog"));
    const QString& language = m_inputs.language;
    const AppTheme theme = AppTheme::current();
    const CharterPassengerForm start = CharterPassengerForm::start(m_passenger, m_inputs.startDate,
                                                                   m_inputs.departurePort);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(m_passenger ? pickText(language, "Επεξεργασία επιβάτη", "Edit passenger")
                                           : pickText(language, "Προσθήκη επιβάτη", "Add passenger"),
                               20, 600, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("passengerDialogTitle"));
    layout->addWidget(title);

    auto* scroll = new ScrollColumn(QStringLiteral("passengerFields"), 4, this);
    // Has to be set before the first addField() call, which puts its widgets into this column.
    m_fields = scroll;
    scroll->column()->setContentsMargins(0, 0, 8, 0);
    QWidget* canvas = scroll->canvas();
    m_fullName = addField("full_name", "Ονοματεπώνυμο", "Full name", start.fullName, canvas);
    m_document = addField("document_number", "Αρ. ταυτότητας / διαβατηρίου", "ID / Passport no.", start.documentNumber,
                          canvas);

    m_sex = new QComboBox(canvas);
    m_sex->setObjectName(QStringLiteral("passengerSex"));
    m_sex->addItems({QStringLiteral("M"), QStringLiteral("F")});
    // The box offers two values only: a stored "F" selects index 1 and everything else index 0, so
    // form() can return nothing but "F" or "M".
    m_sex->setCurrentIndex(start.sex == QLatin1String("F") ? 1 : 0);
    QLabel* sexLabel = plainLabel(pickText(language, "Φύλο", "Sex"), 12, 400, &ColorScheme::onSurfaceVariant, canvas);
    sexLabel->setBuddy(m_sex);
    m_sex->setAccessibleName(sexLabel->text());
    scroll->column()->addWidget(sexLabel);
    scroll->column()->addWidget(m_sex);

    m_nationality = addField("nationality", "Ιθαγένεια (ISO3)", "Nationality (ISO3)", start.nationality, canvas);
    // Typing is blocked so that a new value comes from the chooser; the field still shows a stored
    // code.
    m_nationality->setReadOnly(true);
    QAction* choose = m_nationality->addAction(nauticalIcon(NauticalIcon::DropDown, 20, theme.scheme.onSurfaceVariant),
                                               QLineEdit::TrailingPosition);
    choose->setObjectName(QStringLiteral("passengerChooseNationality"));
    // The returned task is dropped on purpose-built ground: a QCoro task starts at once and goes
    // on running without its handle, so the coroutine itself has to catch its errors and check
    // that the dialog still exists.
    connect(choose, &QAction::triggered, this, [this] { chooseNationality(); });

    m_birthDate = addField("birth_date", "Ημ. γέννησης (YYYY-MM-DD)", "Date of birth (YYYY-MM-DD)", start.birthDate,
                           canvas);
    m_birthDate->setReadOnly(true);
    QAction* pick = m_birthDate->addAction(nauticalIcon(NauticalIcon::Calendar, 20, theme.scheme.onSurfaceVariant),
                                           QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("passengerPickBirthDate"));
    connect(pick, &QAction::triggered, this, [this] { pickBirthDate(); });
    // A click on the field itself should open its picker too, which needs the event filter because
    // QLineEdit has no clicked signal. The trailing icon is a child widget, so its clicks arrive
    // through the action instead of this filter.
    for (QLineEdit* opener : {m_nationality, m_birthDate}) {
        opener->setCursor(Qt::PointingHandCursor);
        opener->installEventFilter(this);
    }

    m_embarkationDate = addField("embarkation_date", "Ημ. επιβίβασης (YYYY-MM-DD)", "Embarkation date (YYYY-MM-DD)",
                                 start.embarkationDate, canvas);
    // Read-only like the two fields above, but with no action and no event filter, so the text
    // that start() supplied is the one that save() checks and writes.
    m_embarkationDate->setReadOnly(true);
    m_embarkationTime = addField("embarkation_time", "Ώρα επιβίβασης (HH:MM)", "Embarkation time (HH:MM)",
                                 start.embarkationTime, canvas);
    m_port = addField("embarkation_port", "Λιμένας επιβίβασης", "Embarkation port", start.embarkationPort, canvas);
    m_notes = addField("notes", "Σημειώσεις", "Notes", start.notes, canvas);

    scroll->column()->addStretch(1);
    layout->addWidget(scroll, 1);

    // Under the fields but outside their scrolling, so a refusal is seen whatever is scrolled.
    m_error = plainLabel(QString(), 13, 500, &ColorScheme::error, this);
    m_error->setObjectName(QStringLiteral("passengerError"));
    m_error->hide();
    layout->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(buttonText(pickText(language, "Άκυρο", "Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("passengerCancel"));
    m_cancel->setProperty("outlined", true);
    connect(m_cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(m_cancel);
    m_save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    m_save->setObjectName(QStringLiteral("passengerSave"));
    m_save->setAutoDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
}

// Adds a label, its edit and a gap of 4 to the scrolling column, in call order, so the order of
// the calls is the order on screen. The key goes into the object name, for example
// "passengerField_full_name", and the label doubles as buddy and accessible name.
QLineEdit* CharterPassengerDialog::addField(const char* key, const char* greek, const char* english,
                                            const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(pickText(m_inputs.language, greek, english), 12, 400, &ColorScheme::onSurfaceVariant,
                               parent);
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QStringLiteral("passengerField_") + QLatin1String(key));
    label->setBuddy(edit);
    edit->setAccessibleName(label->text());
    m_fields->column()->addWidget(label);
    m_fields->column()->addWidget(edit);
    m_fields->column()->addSpacing(4);
    return edit;
}

QSize CharterPassengerDialog::sizeHint() const
{
    // Room for every field on a 720 high window; a smaller one scrolls the fields.
    return QSize(480, 640);
}

// Opens the matching picker on a left-button release and leaves other buttons alone, so a right
// click does not open one. The event is passed on to the base class, which does not consume it,
// and the edit still handles its own release.
bool CharterPassengerDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast to QMouseEvent is valid only for mouse events.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_nationality)
            chooseNationality();
        else if (watched == m_birthDate)
            pickBirthDate();
    }
    return QWidget::eventFilter(watched, event);
}

// Copies the texts untrimmed; problem() trims for its checks and toRow() for storage, so spaces
// around a name do not reach the stored row.
CharterPassengerForm CharterPassengerDialog::form() const
{
    CharterPassengerForm form;
    form.fullName = m_fullName->text();
    form.documentNumber = m_document->text();
    form.sex = m_sex->currentIndex() == 1 ? QStringLiteral("F") : QStringLiteral("M");
    form.nationality = m_nationality->text();
    form.birthDate = m_birthDate->text();
    form.embarkationDate = m_embarkationDate->text();
    form.embarkationTime = m_embarkationTime->text();
    form.embarkationPort = m_port->text();
    form.notes = m_notes->text();
    return form;
}

QString CharterPassengerDialog::errorText() const
{
    return m_error->text();
}

// An empty text also hides the label, which is how save() clears an earlier refusal before it
// tries again.
void CharterPassengerDialog::setError(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// The flag is needed beside the disabled buttons, because save() is public and can be called
// without a click; it returns early while the flag is set.
void CharterPassengerDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_save->setEnabled(!saving);
}

// Limits the calendar to 1900-01-01 up to today and writes the choice back as text. A cancelled
// calendar leaves the field as it was.
QCoro::Task<> CharterPassengerDialog::pickBirthDate()
{
    ScreenGuard guard(this);
    const QDate today = Clock::instance().now().date();
    const QDate first(1900, 1, 1);
    const QDate typed = QDate::fromString(m_birthDate->text().trimmed(), Qt::ISODate);
    // The calendar has to open inside its own range. An empty field parses to an invalid date and
    // 1890-05-01 lies before the first day, so both open on today, while 1985-03-07 opens on
    // itself.
    const QDate initial = typed.isValid() && typed >= first && typed <= today ? typed : today;
    const QString& language = m_inputs.language;
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(language, "Ημερομηνία γέννησης", "Date of birth"), initial, first, today,
        pickText(language, "OK", "OK"), pickText(language, "Άκυρο", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // The dialog may have gone while the calendar was open, so the guard is asked before
    // m_birthDate is used.
    if (!picked || !guard.ok())
        co_return;
    // Zero padding gives the shape that problem() demands: 7 March 1985 becomes "1985-03-07", not
    // "1985-3-7".
    m_birthDate->setText(QString::asprintf("%04d-%02d-%02d", picked->year(), picked->month(), picked->day()));
}

// Loads the list on each call and waits for a code from the chooser. A list that fails to load is
// reported in a transient bar, and the form stays open with its texts unchanged.
QCoro::Task<> CharterPassengerDialog::chooseNationality()
{
    ScreenGuard guard(this);
    std::vector<ManifestNationality> list;
    try {
        list = ManifestNationalities::load();
    } catch (const AppError& error) {
        TransientBar::showError(this, error);
        co_return;
    }
    QCoro::Task<std::optional<QString>> choosing = NationalityChooserDialog::ask(this, std::move(list),
                                                                                 m_inputs.language);
    const std::optional<QString> code = co_await std::move(choosing);
    if (!code || !guard.ok())
        co_return;
    m_nationality->setText(*code);
}

// Checks, stores and closes, in that order. A refused check or a failed write leaves the dialog
// open with the typed texts, so the user can correct them and save again.
QCoro::Task<> CharterPassengerDialog::save()
{
    if (m_saving)
        co_return;
    ScreenGuard guard(this);
    // One snapshot is checked, stored and returned. The fields stay enabled during the write, so
    // reading them again afterwards could give the caller something other than what was stored.
    const CharterPassengerForm typed = form();
    if (const std::optional<QString> problem = typed.problem(m_inputs.language)) {
        setError(*problem);
        co_return;
    }
    // Set before the first suspension, so a second call that arrives during the write stops at the
    // m_saving test.
    setSaving(true);
    setError(QString());
    try {
        // A fresh uuid is made on every attempt, but toRow() uses it only when there is no stored
        // one; editing therefore keeps the passenger's identity.
        QCoro::Task<> storing = CharterRecords::saveCharterPassenger(
            m_records, typed.toRow(m_passenger, m_inputs.charterUuid, FinanceSupport::newUuid()));
        co_await std::move(storing);
    } catch (const AppError& error) {
        if (!guard.ok())
            co_return;
        // The buttons come back only on failure. After a successful write they stay disabled until
        // the overlay closes, which keeps the same passenger from being saved twice.
        setSaving(false);
        setError(error.text());
        co_return;
    }
    // The form travels as a QVariant, which relies on the Q_DECLARE_METATYPE in the header.
    if (guard.ok())
        ModalOverlay::close(this, QVariant::fromValue(typed));
}

} // namespace pelorin
