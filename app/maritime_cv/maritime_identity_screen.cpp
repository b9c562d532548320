/*
 * Edits one private profile form and a set of per-boat consent switches, and passes both to
 * MaritimeIdentityService: the form when the save button is pressed, a consent as soon as its
 * switch is flipped. The lasting state is m_form, m_boats and m_consent; the widgets are only a
 * view, which build() discards and makes again after a profile load and on a language or theme
 * change. Edits go straight into m_form, so a rebuild keeps unsaved text. The two loads may finish
 * in either order. After a co_await the coroutines touch the screen only while their ScreenGuard
 * holds.
 */
#include "app/maritime_cv/maritime_identity_screen.h"

#include "app/account/callable_function.h"
#include "app/core/account_turn.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/maritime_cv/maritime_nationality_picker_dialog.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_fields.h"
#include "app/ui/dialogs.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QString identityLanguage()
{
    return LanguageController::instance().language();
}

} // namespace

// The frame has to come first, because build() uses m_bar and m_list. The first build() shows the
// loading body, since m_loading starts out true, and the page changes once loadProfile() ends.
MaritimeIdentityScreen::MaritimeIdentityScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("maritimeIdentityScreen"));
    const PageFrame frame = addPageFrame(this, 700, QMargins(16, 16, 16, 24));
    m_bar = frame.bar;
    m_list = frame.list;
    build();
    connect(&LanguageController::instance(), &LanguageController::changed, this, &MaritimeIdentityScreen::build);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MaritimeIdentityScreen::build);
    // Both loads start together; neither waits for the other.
    loadProfile();
    loadConsents();
}

// Success and failure both end in the same build(), which picks the page from m_loading and
// m_loadFailed. The account is noted before the request goes out, so a sign-in change while the
// answer is under way is still noticed by save() and changeConsent().
QCoro::Task<> MaritimeIdentityScreen::loadProfile()
{
    ScreenGuard guard(this);
    m_loadFailed = false;
    // The form about to be filled belongs to the account signed in now.
    m_formAccount = AccountTurn();
    try {
        QCoro::Task<JsonValue> fetching = MaritimeIdentityService::fetchProfile();
        const JsonValue profile = co_await std::move(fetching);
        if (!guard.ok())
            co_return;
        m_form = MaritimeIdentityForm::fromProfile(profile);
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        debugLine(QStringLiteral("Maritime identity not loaded: ") + errorText(error));
        // Clears whatever an earlier load left behind; m_loadFailed then keeps build() from
        // showing this empty form and save() from sending it.
        m_form = {};
        m_loadFailed = true;
        TransientBar::show(this,
                           pickText(identityLanguage(), "Δεν φορτώθηκαν τα στοιχεία. Έλεγξε τη σύνδεση.",
                                    "Could not load profile. Check your connection."));
    }
    m_loading = false;
    build();
}

// Only the profile is asked for again; the consents keep their own state. m_loading is set before
// build() so that the loading body replaces the failure page, as build() looks at m_loading first
// while m_loadFailed is still true.
void MaritimeIdentityScreen::retryProfile()
{
    m_loading = true;
    build();
    loadProfile();
}

QCoro::Task<> MaritimeIdentityScreen::loadConsents()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<std::vector<MaritimeConsentBoat>> loading = MaritimeIdentityService::consentBoats();
        std::vector<MaritimeConsentBoat> boats = co_await std::move(loading);
        if (!guard.ok())
            co_return;
        // Must run before the move below, which takes the list away. m_consent is kept apart from
        // m_boats because a saved change updates only the map, and the switches read their state
        // from there.
        for (const MaritimeConsentBoat& boat : boats)
            m_consent.insert(boat.id, boat.allowed);
        m_boats = std::move(boats);
        m_consentLoaded = true;
        // If the profile is still loading there is no consent box yet and this call does nothing;
        // buildForm() then makes the switches from m_boats when the form appears. If the form is
        // already there, the switches are added at once.
        buildConsents();
    } catch (const std::exception& error) {
        // The section then shows only its heading and explanation.
        if (guard.ok())
            debugLine(QStringLiteral("Manifest consents not loaded: ") + errorText(error));
    }
}

// Starts the page afresh from the members. Exactly one of three bodies is shown: loading, failure
// or form, tested in that order.
void MaritimeIdentityScreen::build()
{
    const QString language = identityLanguage();
    m_bar->setTitle(pickText(language, "Ναυτικά & Προσωπικά Στοιχεία", "Maritime & Personal Details"));
    m_list->clear();
    // These pointers name widgets of the page just cleared. They are reset before the early
    // returns below, so that on the loading and failure pages buildConsents(), updateControls(),
    // the pickers and the event filter find null or an empty list, not a widget that is gone.
    m_birthDateField = nullptr;
    m_nationalityField = nullptr;
    m_saveButton = nullptr;
    m_consentBox = nullptr;
    m_consentColumn = nullptr;
    m_switches.clear();
    QWidget* canvas = m_list->widget();
    if (m_loading) {
        m_list->column()->addWidget(buildLoadingBody(canvas), 1);
        return;
    }
    // An empty form saved over a profile that could not be read would wipe it, so a failed
    // load offers only another try.
    if (m_loadFailed) {
        m_list->column()->addWidget(
            buildLoadFailureBody(canvas,
                                 pickText(language, "Δεν φορτώθηκαν τα στοιχεία. Έλεγξε τη σύνδεση.",
                                          "Could not load profile. Check your connection."),
                                 pickText(language, "Δοκίμασε ξανά", "Try again"), [this] { retryProfile(); }),
            1);
        return;
    }
    buildForm(canvas, language);
    updateControls();
}

// Fills the column from top to bottom, so the order of the calls is the order on the page. Every
// value shown is read from m_form, not from the widgets of the page before.
void MaritimeIdentityScreen::buildForm(QWidget* canvas, const QString& language)
{
    const AppTheme theme = AppTheme::current();
    QVBoxLayout* column = m_list->column();
    column->setSpacing(10);
    QLabel* privacy = plainLabel(pickText(language, "Τα στοιχεία είναι προσωπικά και δεν εμφανίζονται δημόσια.",
                                          "These details are private and not shown publicly."),
                                 14, 400, theme.scheme.onSurfaceVariant, canvas);
    privacy->setObjectName(QStringLiteral("identityPrivacyNote"));
    column->addWidget(privacy);

    addTextField(canvas, QStringLiteral("identityFirstName"),
                 pickText(language, "Όνομα (όπως στο έγγραφο)", "First name (as on ID)"),
                 &MaritimeIdentityForm::firstName, 80);
    addTextField(canvas, QStringLiteral("identityLastName"),
                 pickText(language, "Επώνυμο (όπως στο έγγραφο)", "Last name (as on ID)"),
                 &MaritimeIdentityForm::lastName, 80);
    m_birthDateField = addPickerField(canvas, QStringLiteral("identityBirthDate"),
                                      pickText(language, "Ημερομηνία γέννησης", "Date of birth"),
                                      QStringLiteral("YYYY-MM-DD"), m_form.birthDate,
                                      nauticalIcon(NauticalIcon::Calendar, 20, theme.scheme.onSurfaceVariant));
    addTextField(canvas, QStringLiteral("identityBirthPlace"), pickText(language, "Τόπος γέννησης", "Place of birth"),
                 &MaritimeIdentityForm::birthPlace, 80);
    m_nationalityField = addPickerField(canvas, QStringLiteral("identityNationality"),
                                        pickText(language, "Ιθαγένεια", "Nationality"),
                                        pickText(language, "Επιλογή χώρας", "Select country"), m_form.nationality,
                                        nauticalIcon(NauticalIcon::DropDown, 20, theme.scheme.onSurfaceVariant));
    addChoice(canvas, QStringLiteral("identitySex"), pickText(language, "Φύλο (για manifest)", "Sex (for manifest)"),
              &MaritimeIdentityForm::sex, maritimeSexChoices(m_form.sex), language);
    addChoice(canvas, QStringLiteral("identityDocumentType"),
              pickText(language, "Έγγραφο ταυτοποίησης", "Identity document"), &MaritimeIdentityForm::documentType,
              maritimeDocumentChoices(m_form.documentType), language);
    addTextField(canvas, QStringLiteral("identityDocumentNumber"),
                 pickText(language, "Αριθμός εγγράφου", "Document number"), &MaritimeIdentityForm::documentNumber, 60);

    column->addSpacing(6);
    m_saveButton = new QPushButton(nauticalIcon(NauticalIcon::Save, 20, theme.scheme.onPrimary),
                                   buttonText(pickText(language, "Αποθήκευση στοιχείων", "Save details")), canvas);
    m_saveButton->setObjectName(QStringLiteral("identitySaveButton"));
    m_saveButton->setMinimumHeight(48);
    m_saveButton->setCursor(Qt::PointingHandCursor);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(m_saveButton);

    column->addSpacing(18);
    QLabel* heading = plainLabel(pickText(language, "Άδεια χρήσης στοιχείων για Crew Manifest ανά σκάφος",
                                          "Identity sharing consent for Crew Manifest per boat"),
                                 17, 700, theme.scheme.onSurface, canvas);
    heading->setObjectName(QStringLiteral("identityConsentHeading"));
    column->addWidget(heading);
    QLabel* explanation = plainLabel(
        pickText(
            language,
            "Ο ιδιοκτήτης ή ο καπετάνιος μπορεί να εξάγει τα στοιχεία σου μόνο με την άδειά σου. Μπορείς να την ανακαλέσεις.",
            "Only the owner or captain may export your identity with your consent. You can revoke it."),
        14, 400, theme.scheme.onSurfaceVariant, canvas);
    explanation->setObjectName(QStringLiteral("identityConsentExplanation"));
    column->addWidget(explanation);
    // The switches get a box and column of their own, so buildConsents() can replace them later
    // without touching the fields above or the stretch below.
    m_consentBox = new QWidget(canvas);
    m_consentBox->setObjectName(QStringLiteral("identityConsentSwitches"));
    m_consentColumn = new QVBoxLayout(m_consentBox);
    m_consentColumn->setContentsMargins(0, 0, 0, 0);
    m_consentColumn->setSpacing(4);
    column->addWidget(m_consentBox);
    column->addStretch(1);
    buildConsents();
}

// Can be run again at any time: it drops the old switches and makes one per boat, in the order of
// m_boats. updateControls() pairs the two lists by index, so m_switches must keep that length and
// order.
void MaritimeIdentityScreen::buildConsents()
{
    if (!m_consentBox)
        return;
    for (Switch* old : m_switches) {
        // deleteLater() leaves the old switch alive until control is back in the event loop;
        // hiding it keeps it from showing beside its replacement.
        old->hide();
        old->deleteLater();
    }
    m_switches.clear();
    for (const MaritimeConsentBoat& boat : m_boats) {
        auto* toggle = new Switch(boat.name, m_consentBox);
        toggle->setObjectName(QStringLiteral("identityConsent_") + boat.id);
        toggle->setChecked(m_consent.value(boat.id, false));
        const QString id = boat.id;
        connect(toggle, &Switch::clicked, this, [this, toggle, id](bool wanted) {
            // The switch moves only once the change is saved.
            const QSignalBlocker still(toggle);
            toggle->setChecked(!wanted);
            changeConsent(id, wanted);
        });
        m_consentColumn->addWidget(toggle);
        m_switches.push_back(toggle);
    }
    updateControls();
}

// Brings the enabled and checked states in line with the flags and m_consent. Every change of
// m_saving or m_consentBusy has to be followed by this call. While one consent is being saved all
// switches are disabled, not just the one flipped.
void MaritimeIdentityScreen::updateControls()
{
    if (m_saveButton)
        m_saveButton->setEnabled(!m_saving);
    for (std::size_t i = 0; i < m_switches.size(); ++i) {
        const QSignalBlocker quiet(m_switches[i]);
        m_switches[i]->setEnabled(!m_consentBusy);
        m_switches[i]->setChecked(m_consent.value(m_boats[i].id, false));
    }
}

QLineEdit* MaritimeIdentityScreen::addCaptionedField(QWidget* canvas, const QString& objectName, const QString& label,
                                                     const QString& value)
{
    QLineEdit* field = addCaptionedLineEdit(m_list->column(), canvas, objectName, label);
    field->setText(value);
    return field;
}

// The pointer to member names the text of m_form that this field shows and writes, so one method
// serves each of the typed fields.
QLineEdit* MaritimeIdentityScreen::addTextField(QWidget* canvas, const QString& objectName, const QString& label,
                                                QString MaritimeIdentityForm::*value, int maxLength)
{
    QLineEdit* field = addCaptionedField(canvas, objectName, label, m_form.*value);
    field->setMaxLength(maxLength);
    // textEdited is raised by the user's typing and not by setText(), so filling the field does
    // not write back into m_form.
    connect(field, &QLineEdit::textEdited, this, [this, value](const QString& text) { m_form.*value = text; });
    return field;
}

// The field is read-only, so its value changes only through a picker, which opens from the icon, a
// click on the field or a key.
QLineEdit* MaritimeIdentityScreen::addPickerField(QWidget* canvas, const QString& objectName, const QString& label,
                                                  const QString& hint, const QString& value, const QIcon& icon)
{
    QLineEdit* field = addCaptionedField(canvas, objectName, label, value);
    field->setReadOnly(true);
    field->setPlaceholderText(hint);
    field->setCursor(Qt::PointingHandCursor);
    QAction* open = field->addAction(icon, QLineEdit::TrailingPosition);
    // The field is compared when the icon is used, not here, because build code assigns
    // m_birthDateField only after this method has returned.
    connect(open, &QAction::triggered, this, [this, field] {
        if (field == m_birthDateField)
            pickBirthDate();
        else
            pickNationality();
    });
    // The trailing icon is a button of its own inside the field, so the filter covers clicks and
    // keys on the field itself while the action covers the icon.
    field->installEventFilter(this);
    return field;
}

QComboBox* MaritimeIdentityScreen::addChoice(QWidget* canvas, const QString& objectName, const QString& label,
                                             QString MaritimeIdentityForm::*value,
                                             const std::vector<MaritimeIdentityChoice>& choices,
                                             const QString& language)
{
    const AppTheme theme = AppTheme::current();
    QLabel* caption = plainLabel(label, 13, 500, theme.scheme.onSurfaceVariant, canvas);
    m_list->column()->addWidget(caption);
    auto* box = new QComboBox(canvas);
    box->setObjectName(objectName);
    box->setAccessibleName(label);
    box->setMinimumHeight(40);
    for (const MaritimeIdentityChoice& choice : choices) {
        box->addItem(choice.text(language), choice.value);
        // A combo box selects its first entry once it is filled, so a match further down has to be
        // selected explicitly. The lists are made with the current value as argument, which keeps
        // a stored value outside the usual entries selectable.
        if (choice.value == m_form.*value)
            box->setCurrentIndex(box->count() - 1);
    }
    // The choice is kept at once; nothing is sent before a save.
    connect(box, &QComboBox::activated, this,
            [this, box, value](int index) { m_form.*value = box->itemData(index).toString(); });
    caption->setBuddy(box);
    m_list->column()->addWidget(box);
    return box;
}

bool MaritimeIdentityScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The null test matters on the pages without a form, where both field pointers are null and a
    // null watched would otherwise count as a match.
    const bool picker = watched && (watched == m_birthDateField || watched == m_nationalityField);
    if (picker) {
        const bool tapped = event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool pressed = event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
                || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        if (tapped || pressed) {
            if (watched == m_birthDateField)
                pickBirthDate();
            else
                pickNationality();
            // Consumes the event, so the line edit does not handle the same click or key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Offers dates from 1 January 1900 up to today. A cancelled dialog yields no value and leaves the
// form as it was.
QCoro::Task<> MaritimeIdentityScreen::pickBirthDate()
{
    ScreenGuard guard(this);
    const QString language = identityLanguage();
    const QDateTime now = Clock::instance().now();
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(language, "Ημερομηνία γέννησης", "Date of birth"),
        maritimeBirthPickerStart(m_form.birthDate, now), QDate(1900, 1, 1), now.date(),
        pickText(language, "Εντάξει", "OK"), pickText(language, "Ακύρωση", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!guard.ok() || !picked)
        co_return;
    // Written in the form that the check in save() accepts, for example 2001-03-09. The form is
    // set first and the field looked up afterwards, since a language or theme change during the
    // dialog may have replaced the field or the whole page.
    m_form.birthDate = picked->toString(QStringLiteral("yyyy-MM-dd"));
    if (m_birthDateField)
        m_birthDateField->setText(m_form.birthDate);
}

QCoro::Task<> MaritimeIdentityScreen::pickNationality()
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QString>> picking = MaritimeNationalityPickerDialog::ask(this, identityLanguage());
    const std::optional<QString> code = co_await std::move(picking);
    if (!guard.ok() || !code)
        co_return;
    // The code goes into the form even when no field is there to show it; the next buildForm()
    // would then display it.
    m_form.nationality = *code;
    if (m_nationalityField)
        m_nationalityField->setText(m_form.nationality);
}

QCoro::Task<> MaritimeIdentityScreen::save()
{
    // The button is disabled during a save, but the method is public, so the flags are tested here
    // too. After a failed load the form is empty and sending it would overwrite the stored
    // profile.
    if (m_saving || m_loading || m_loadFailed)
        co_return;
    const QString language = identityLanguage();
    // The pickers write well-formed values, but a loaded profile may hold others: a stored
    // nationality "GR" has two letters, so the save stops here with a message and nothing is sent.
    switch (maritimeIdentityProblem(m_form)) {
    case MaritimeIdentityProblem::BirthDate:
        TransientBar::show(this,
                           pickText(language, "Η ημερομηνία πρέπει να είναι YYYY-MM-DD.", "Date must be YYYY-MM-DD."));
        co_return;
    case MaritimeIdentityProblem::Nationality:
        TransientBar::show(this,
                           pickText(language, "Η ιθαγένεια πρέπει να είναι κωδικός ISO3 (π.χ. GRC).",
                                    "Nationality must be ISO3 (e.g. GRC)."));
        co_return;
    case MaritimeIdentityProblem::None:
        break;
    }
    const QString failed = pickText(language, "Αποτυχία αποθήκευσης", "Save failed") + QStringLiteral(": ");
    // Another account signed in since the form was loaded: these details are not its own.
    if (!m_formAccount.stillSame()) {
        TransientBar::show(this, failed + pickText(language, "Ο λογαριασμός άλλαξε.", "The account changed."));
        co_return;
    }
    // Set only after all the checks, so that none of the early returns above leaves the button
    // disabled.
    m_saving = true;
    updateControls();
    ScreenGuard guard(this);
    try {
        // The profile is put together before the wait, so text typed while the save is running
        // stays in m_form but is not part of what is sent.
        QCoro::Task<> saving = MaritimeIdentityService::saveProfile(maritimeIdentityProfile(m_form));
        co_await std::move(saving);
        if (guard.ok())
            TransientBar::show(this,
                               pickText(language, "Τα ναυτικά στοιχεία αποθηκεύτηκαν.", "Maritime profile saved."));
    } catch (const CloudFunctionError& error) {
        if (guard.ok())
            TransientBar::show(this, failed + error.code() + QStringLiteral(": ") + error.message());
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, failed + errorText(error, language));
    }
    if (!guard.ok())
        co_return;
    m_saving = false;
    updateControls();
}

// boatId is taken by value because the coroutine still needs it after the wait, when a caller's
// string may be gone.
QCoro::Task<> MaritimeIdentityScreen::changeConsent(QString boatId, bool allowed)
{
    // A consent shown for the account the form was loaded for is not another account's choice.
    if (m_consentBusy || !m_formAccount.stillSame())
        co_return;
    m_consentBusy = true;
    updateControls();
    ScreenGuard guard(this);
    try {
        QCoro::Task<> setting = MaritimeIdentityService::setConsent(boatId, allowed);
        co_await std::move(setting);
        if (guard.ok())
            m_consent.insert(boatId, allowed);
    } catch (const std::exception& error) {
        if (guard.ok()) {
            debugLine(QStringLiteral("Manifest consent not saved: ") + errorText(error));
            TransientBar::show(
                this, pickText(identityLanguage(), "Δεν αποθηκεύτηκε η συγκατάθεση.", "Consent could not be saved."));
        }
    }
    if (!guard.ok())
        co_return;
    m_consentBusy = false;
    updateControls();
}

} // namespace pelorin
