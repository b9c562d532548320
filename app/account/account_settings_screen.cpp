/*
 * Shows the signed-in account and rebuilds its whole list from member state instead of patching
 * single widgets. The constructor builds once, ties build to language, theme and user changes, and
 * starts two loads that build again when they succeed. The edit coroutines ask in a dialog, store
 * the result in members, rebuild and show a bar. A sign-out sets m_signingOut, which locks the
 * page while SessionEnd runs and calls back for progress and for a choice after a failed backup.
 * Awaits can outlast the widget, so coroutines that go on to use members check a guard or QPointer
 * first.
 */
#include "app/account/account_settings_screen.h"

#include "app/account/account_profile_rules.h"
#include "app/account/admin_accounts_screen.h"
#include "app/account/cloud_authentication.h"
#include "app/account/contact_phone_dialog.h"
#include "app/account/crew_name_dialog.h"
#include "app/ui/button_text.h"
#include "app/account/google_account_avatar.h"
#include "app/account/sign_in_provider.h"
#include "app/account/session_end.h"
#include "app/account/signout_backup_flow.h"
#include "app/ui/app_theme.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/theme_controller.h"
#include "app/account/assistance_profile_port.h"
#include "app/ui/centred_list.h"
#include "app/ui/page_frame.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QString accountLanguage()
{
    return LanguageController::instance().language();
}

QFrame* accountCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    return card;
}

} // namespace

AccountSettingsScreen::AccountSettingsScreen(bool insideSharedBoat, QWidget* parent)
    : QWidget(parent), m_insideSharedBoat(insideSharedBoat)
{
    setObjectName(QStringLiteral("accountSettingsScreen"));
    const PageFrame frame = addPageFrame(this, 700, QMargins(16, 16, 16, 24));
    m_bar = frame.bar;
    m_list = frame.list;

    // Built before the loads start, so the page has content while they wait.
    build();
    connect(&LanguageController::instance(), &LanguageController::changed, this, &AccountSettingsScreen::build);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &AccountSettingsScreen::build);
    connect(&CloudAuthentication::instance(), &CloudAuthentication::userChanged, this, &AccountSettingsScreen::build);
    // Neither task is awaited: a QCoro coroutine starts at once and keeps running after its task
    // object is dropped. Both handle their own exceptions, as nobody else would see them.
    loadCrewProfile();
    refreshGoogleProfile();
}

// Clears the list and makes every widget afresh, so texts, colours and values come from the
// current state. Whoever changes a member shown here must call it again, and no widget pointer
// into the list may be kept across a call.
void AccountSettingsScreen::build()
{
    const QString language = accountLanguage();
    const AppTheme theme = AppTheme::current();
    m_bar->setTitle(pickText(language, "Λογαριασμός", "Account"));
    m_list->clear();
    // These point into the old contents, so they are reset together with the list;
    // updateSignOutButton would otherwise reach buttons of an earlier build.
    m_signOutButton = nullptr;
    m_actions.clear();
    QWidget* canvas = m_list->widget();
    const auto& user = CloudAuthentication::instance().currentUser();

    // The user can disappear before a sign-out has finished. The page then keeps its normal layout
    // with the progress text instead of switching to the notice, so everything below must cope
    // with having no user.
    if (!user && !m_signingOut) {
        m_list->column()->addStretch(1);
        QLabel* nobody = plainLabel(pickText(language, "Δεν υπάρχει συνδεδεμένος χρήστης.", "No signed-in user."), 16,
                                    500, theme.scheme.onSurface, canvas);
        nobody->setObjectName(QStringLiteral("noSignedInUser"));
        nobody->setAlignment(Qt::AlignCenter);
        m_list->column()->addWidget(nobody);
        m_list->column()->addStretch(1);
        return;
    }

    const QString email = user ? user->email.trimmed() : QString();
    addProfileCard(canvas, language);

    QFrame* signIn = accountCard(canvas);
    signIn->setObjectName(QStringLiteral("accountSignInCard"));
    auto* rows = new QVBoxLayout(signIn);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setSpacing(10);
    // Captures by reference, so it is good only within this build. The object name goes on the
    // value label, not on the caption.
    auto addRow = [&](const QString& objectName, const QString& label, const QString& value, bool checked) {
        auto* row = new QHBoxLayout;
        row->addWidget(plainLabel(label, 14, 500, theme.scheme.onSurfaceVariant, signIn), 1);
        if (checked) {
            auto* mark = new QLabel(signIn);
            mark->setPixmap(
                nauticalPixmap(NauticalIcon::CheckCircle, 18, QColor(0x2E, 0x7D, 0x32), devicePixelRatioF()));
            row->addWidget(mark);
        }
        QLabel* shown = plainLabel(value, 14, 600, theme.scheme.onSurface, signIn);
        shown->setObjectName(objectName);
        // The value stays on one line; the caption, with stretch 1, takes the width that is left.
        shown->setWordWrap(false);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(shown);
        rows->addLayout(row);
    };
    addRow(QStringLiteral("accountStatus"), pickText(language, "Κατάσταση σύνδεσης", "Sign-in status"),
           pickText(language, "Συνδεδεμένος", "Signed in"), true);
    // Without a user, which at this point means a sign-out is under way, the provider is a dash;
    // the email row shows one for an empty address too.
    addRow(QStringLiteral("accountProvider"), pickText(language, "Πάροχος σύνδεσης", "Sign-in provider"),
           user ? signInProviderLabel(*user, QStringLiteral("Firebase")) : QString::fromUtf8("—"), false);
    addRow(QStringLiteral("accountEmailRow"), QStringLiteral("Email"), email.isEmpty() ? QString::fromUtf8("—") : email,
           false);
    m_list->column()->addWidget(signIn);

    addFeatureEntry(canvas,
                    {QStringLiteral("maritimeIdentityButton"), NauticalIcon::Person,
                     pickText(language, "Ναυτικά & Προσωπικά Στοιχεία", "Maritime & Personal Details"),
                     pickText(language, "Θέση, ταυτότητα, ιθαγένεια και στοιχεία manifest",
                              "Position, ID, nationality and manifest details"),
                     QLatin1String(routes::kMaritimeIdentity), QVariant()});
    addFeatureEntry(canvas,
                    {QStringLiteral("maritimeCvButton"), NauticalIcon::Sailing,
                     pickText(language, "Το Ναυτικό μου Βιογραφικό", "My Maritime CV"),
                     pickText(language, "Ειδικότητες, εμπειρία, διπλώματα και διαθεσιμότητα",
                              "Roles, experience, certificates and availability"),
                     QLatin1String(routes::kMaritimeCv), MaritimeCvArguments{false}.toMap()});
    addAdminEntry(canvas, language);

    m_list->column()->addSpacing(12);
    m_signOutButton = new QPushButton(canvas);
    m_signOutButton->setObjectName(QStringLiteral("signOutButton"));
    m_signOutButton->setMinimumHeight(48);
    m_signOutButton->setCursor(Qt::PointingHandCursor);
    m_signOutButton->setIconSize(QSize(20, 20));
    // lighter(140) is 40 percent brighter than the error colour, which sets the disabled button
    // apart from the active one.
    m_signOutButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                       " font-weight: 600; padding: 0 16px; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(theme.scheme.error.name(), theme.scheme.onError.name(), theme.scheme.error.lighter(140).name()));
    connect(m_signOutButton, &QPushButton::clicked, this, [this] { signOut(); });
    m_list->column()->addWidget(m_signOutButton);
    m_list->column()->addStretch(1);
    // Must come last, when m_actions is complete and the sign-out button exists. New buttons start
    // out enabled and without the right text, so a rebuild in the middle of a sign-out relies on
    // this call to lock them again and bring back the progress text.
    updateSignOutButton();
}

void AccountSettingsScreen::addProfileCard(QWidget* canvas, const QString& language)
{
    const AppTheme theme = AppTheme::current();
    const auto& user = CloudAuthentication::instance().currentUser();
    const QString email = user ? user->email.trimmed() : QString();
    QFrame* profile = accountCard(canvas);
    profile->setObjectName(QStringLiteral("accountProfileCard"));
    auto* profileRow = new QHBoxLayout(profile);
    profileRow->setContentsMargins(16, 16, 16, 16);
    profileRow->setSpacing(16);
    profileRow->addWidget(new GoogleAccountAvatar(70, profile), 0, Qt::AlignTop);
    auto* profileTexts = new QVBoxLayout;
    profileTexts->setSpacing(4);
    // The crew name goes before the account's own. value_or replaces only an unset name: with a
    // stored empty text the account's name is not used, and the generic word below appears
    // instead.
    QString shownName = m_crewDisplayName.value_or(user ? user->displayName.trimmed() : QString());
    if (shownName.isEmpty())
        shownName = pickText(language, "Χρήστης", "User");
    QLabel* name = plainLabel(shownName, 20, 700, theme.scheme.onSurface, profile);
    name->setObjectName(QStringLiteral("accountName"));
    profileTexts->addWidget(name);

    // Every button made here joins m_actions, the list through which updateSignOutButton disables
    // it during a sign-out; one left out would stay clickable.
    auto addAction = [&](const QString& objectName, NauticalIcon icon, const QString& text) {
        auto* button = new QPushButton(nauticalIcon(icon, 18, theme.scheme.primary), buttonText(text), profile);
        button->setObjectName(objectName);
        button->setProperty("outlined", true);
        button->setCursor(Qt::PointingHandCursor);
        m_actions << button;
        profileTexts->addWidget(button, 0, Qt::AlignLeft);
        return button;
    };
    QPushButton* editName = addAction(QStringLiteral("editDisplayNameButton"), NauticalIcon::Edit,
                                      pickText(language, "Επεξεργασία ονόματος", "Edit display name"));
    connect(editName, &QPushButton::clicked, this, [this] { editCrewDisplayName(); });
    // Once a number is stored it becomes the button's own text, so one button serves for adding,
    // showing and editing.
    QPushButton* phone = addAction(QStringLiteral("contactPhoneButton"), NauticalIcon::Phone,
                                   m_phone.isEmpty() ? pickText(language, "Προσθήκη τηλεφώνου", "Add phone") : m_phone);
    connect(phone, &QPushButton::clicked, this, [this] { editContact(); });
    if (!m_phone.isEmpty()) {
        QLabel* privacy = plainLabel(m_showPhoneOnPosts
                                         ? pickText(language, "Δημόσιο στις αγγελίες", "Visible on posts")
                                         : pickText(language, "Ιδιωτικό τηλέφωνο", "Private phone"),
                                     12, 400, theme.scheme.onSurfaceVariant, profile);
        privacy->setObjectName(QStringLiteral("phonePrivacy"));
        profileTexts->addWidget(privacy);
    }
    if (!email.isEmpty()) {
        QLabel* address = plainLabel(email, 14, 400, theme.scheme.onSurfaceVariant, profile);
        address->setObjectName(QStringLiteral("accountEmail"));
        address->setTextInteractionFlags(Qt::TextSelectableByMouse);
        profileTexts->addWidget(address);
    }
    profileTexts->addStretch(1);
    profileRow->addLayout(profileTexts, 1);
    m_list->column()->addWidget(profile);
}

// Makes a push button whose content is a layout of child labels, since a button's own text cannot
// mix two text styles and an icon at each end.
void AccountSettingsScreen::addFeatureEntry(QWidget* canvas, const FeatureEntry& feature)
{
    const AppTheme theme = AppTheme::current();
    auto* entry = new QPushButton(canvas);
    entry->setObjectName(feature.objectName);
    entry->setProperty("outlined", true);
    entry->setCursor(Qt::PointingHandCursor);
    // The button carries no text itself, so assistive tools would have no name to read without
    // this.
    entry->setAccessibleName(feature.title);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(14);
    auto* icon = new QLabel(entry);
    icon->setPixmap(nauticalPixmap(feature.icon, 22, theme.scheme.primary, devicePixelRatioF()));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The two lines stay together, centred, however tall the entry is.
    texts->addStretch(1);
    texts->addWidget(plainLabel(feature.title, 15, 600, theme.scheme.onSurface, entry));
    texts->addWidget(plainLabel(feature.subtitle, 13, 400, theme.scheme.onSurfaceVariant, entry));
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(entry);
    chevron->setPixmap(
        nauticalPixmap(NauticalIcon::ChevronRight, 20, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
    row->addWidget(chevron);
    // Runs after all labels have been added, because findChildren sees only those that exist.
    // Without the attribute, a label could take the press meant for the button beneath it.
    for (QLabel* label : entry->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    entry->setMinimumHeight(64);
    // The feature's page reads its own data; nothing here changes on return.
    connect(entry, &QPushButton::clicked, this, [this, route = feature.route, arguments = feature.arguments] {
        // Route and arguments were copied into the lambda, as the FeatureEntry passed in is a
        // temporary that is long gone when the click comes.
        RootNavigator::of(this).pushNamed(route, arguments);
    });
    m_actions << entry;
    m_list->column()->addSpacing(4);
    m_list->column()->addWidget(entry);
}

void AccountSettingsScreen::addAdminEntry(QWidget* canvas, const QString& language)
{
    // The question is put once per screen. The flag is set before the call because resolveAdmin
    // can end in build, which comes back here; set later, it would let a rebuild ask again.
    if (!m_adminAsked) {
        m_adminAsked = true;
        resolveAdmin();
    }
    // Only a true answer adds the entry; resolveAdmin then calls build so that this line is
    // reached again.
    if (m_isAdmin != true)
        return;
    const AppTheme theme = AppTheme::current();
    auto* entry = new QPushButton(nauticalIcon(NauticalIcon::AccountCircle, 20, theme.scheme.primary),
                                  buttonText(pickText(language, "Διαχείριση χρηστών", "User administration")), canvas);
    entry->setObjectName(QStringLiteral("userAdministrationButton"));
    entry->setProperty("outlined", true);
    entry->setMinimumHeight(48);
    entry->setCursor(Qt::PointingHandCursor);
    connect(entry, &QPushButton::clicked, this, [this] { RootNavigator::of(this).push(new AdminAccountsScreen); });
    m_actions << entry;
    m_list->column()->addSpacing(4);
    m_list->column()->addWidget(entry);
}

// Reads the administrator claim from the ID token. With no user, or when the token cannot be had,
// the answer is false, so a failure hides the entry rather than showing it.
QCoro::Task<bool> AccountSettingsScreen::checkAdmin()
{
    if (!CloudAuthentication::instance().currentUser())
        co_return false;
    try {
        const IdTokenResult token = co_await CloudAuthentication::instance().idTokenResult(true);
        co_return token.hasTrueClaim(QStringLiteral("pelorinAdmin"));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Administrator check failed: ") + errorText(error));
        co_return false;
    }
}

QCoro::Task<> AccountSettingsScreen::resolveAdmin()
{
    ScreenGuard guard(this);
    const bool admin = co_await checkAdmin();
    // The screen may have been closed during the await, so no member may be touched before this
    // check.
    if (!guard.ok())
        co_return;
    m_isAdmin = admin;
    // After a negative answer the page already stands as it should, without the entry, so a
    // rebuild would change nothing.
    if (admin)
        build();
}

QCoro::Task<> AccountSettingsScreen::loadCrewProfile()
{
    if (!CloudAuthentication::instance().currentUser())
        co_return;
    ScreenGuard guard(this, ScreenGuard::Account::Same);
    try {
        const JsonValue profile = co_await AssistanceProfilePort::instance().getMyProfile();
        if (!guard.ok())
            co_return;
        const CrewProfileFields fields = CrewProfileFields::fromProfile(profile);
        // A profile without a usable name leaves the earlier name in place, whereas the phone and
        // its flag are overwritten even when the answer lacks them.
        if (fields.displayName)
            m_crewDisplayName = fields.displayName;
        m_phone = fields.phone;
        m_showPhoneOnPosts = fields.showPhoneOnPosts;
        build();
    } catch (const std::exception& error) {
        // The page stays as it was built, and the failure goes to the log without a message to the
        // user.
        debugLine(QStringLiteral("Profile load failed: ") + errorText(error));
    }
}

QCoro::Task<> AccountSettingsScreen::editCrewDisplayName()
{
    const auto& user = CloudAuthentication::instance().currentUser();
    // The button is disabled during a sign-out as well; this check also covers a call that comes
    // some other way.
    if (!user || m_signingOut)
        co_return;
    ScreenGuard guard(this);
    const QString language = accountLanguage();
    // The user is read for the last time here, before the first await, because the account may
    // change while the dialog is open.
    const QString initial = m_crewDisplayName.value_or(user->displayName);
    const std::optional<QString> name = co_await CrewNameDialog::ask(this, initial, language);
    // Without a name the edit ends quietly, with nothing saved and no message.
    if (!name || !guard.ok())
        co_return;
    try {
        const JsonValue answer = co_await AssistanceProfilePort::instance().saveMyProfile(*name);
        if (!guard.ok())
            co_return;
        // The name in the answer goes before the entered one, so the page shows what the server
        // reports. A null name, or an answer that is not an object, falls back to the entered
        // text; a value that is not text, such as 42, is shown in its JSON form.
        const JsonValue saved = answer.isObject() ? answer.value(QStringLiteral("displayName")) : JsonValue();
        m_crewDisplayName = saved.isNull()
            ? *name
            : (saved.isString() ? saved.toString() : QString::fromUtf8(saved.serialize()));
        build();
        TransientBar::show(this, pickText(language, "Το όνομα αποθηκεύτηκε.", "Name saved."));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Profile save failed: ") + errorText(error));
        // The exception may come from an await that outlasted the screen, so the bar needs the
        // guard while the log line does not.
        if (guard.ok())
            TransientBar::show(
                this, pickText(language, "Δεν ήταν δυνατή η αποθήκευση του ονόματος.", "Could not save display name."));
    }
}

QCoro::Task<> AccountSettingsScreen::editContact()
{
    if (!CloudAuthentication::instance().currentUser() || m_signingOut)
        co_return;
    ScreenGuard guard(this);
    const QString language = accountLanguage();
    try {
        // No save call is made here: the dialog starts from the current values, and the fields it
        // returns are taken over as they are.
        const std::optional<CrewProfileFields> saved = co_await ContactPhoneDialog::ask(this, m_phone,
                                                                                        m_showPhoneOnPosts, language);
        if (!saved || !guard.ok())
            co_return;
        // Only the phone and its flag are taken; a display name in the returned fields is ignored.
        m_phone = saved->phone;
        m_showPhoneOnPosts = saved->showPhoneOnPosts;
        build();
        TransientBar::show(this, pickText(language, "Το τηλέφωνο αποθηκεύτηκε.", "Phone saved."));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Contact save failed: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(this, pickText(language, "Αποτυχία αποθήκευσης τηλεφώνου.", "Could not save phone."));
    }
}

// Brings the bar, the action buttons and the sign-out button in line with m_signingOut and
// m_savingBackup. It changes existing widgets only, so it can run at any time, between builds or
// at the end of one.
void AccountSettingsScreen::updateSignOutButton()
{
    // Going back is blocked during a sign-out because the run still calls this screen for its
    // progress and its backup question.
    m_bar->setBackAllowed(!m_signingOut);
    for (QPushButton* action : std::as_const(m_actions))
        action->setEnabled(!m_signingOut);
    // There is no such button while the page shows the notice that nobody is signed in.
    if (!m_signOutButton)
        return;
    const QString language = accountLanguage();
    const AppTheme theme = AppTheme::current();
    m_signOutButton->setEnabled(!m_signingOut);
    if (!m_signingOut) {
        m_signOutButton->setIcon(nauticalIcon(NauticalIcon::Logout, 20, theme.scheme.onError));
        m_signOutButton->setText(buttonText(pickText(language, "Αποσύνδεση", "Sign out")));
        return;
    }
    // The icon gives way to a progress text. While the backup is being saved the text says so;
    // when m_savingBackup falls back to false, it turns into the general signing-out text.
    m_signOutButton->setIcon(QIcon());
    m_signOutButton->setText(
        buttonText(m_savingBackup ? pickText(language, "Αποθήκευση αντιγράφου ασφαλείας...", "Saving backup...")
                                  : pickText(language, "Αποσύνδεση...", "Signing out...")));
}

// The flag must be changed through here, since assigning the member alone would leave the buttons
// in their old state until the next build.
void AccountSettingsScreen::setSigningOut(bool signingOut)
{
    m_signingOut = signingOut;
    updateSignOutButton();
}

// Reached through the request's savingBackup callback. The change shows only during a sign-out, as
// updateSignOutButton looks at m_signingOut first.
void AccountSettingsScreen::setSavingBackup(bool saving)
{
    m_savingBackup = saving;
    updateSignOutButton();
}

QCoro::Task<> AccountSettingsScreen::refreshGoogleProfile()
{
    if (!CloudAuthentication::instance().currentUser())
        co_return;
    // The pointer turns null when the widget is destroyed, which lets the code after the await
    // tell whether the screen still exists.
    QPointer<AccountSettingsScreen> self(this);
    // A copy, to compare with after the await: if the reload for one account returns when another
    // has signed in, the page is not rebuilt from here.
    const QString uid = CloudAuthentication::instance().currentUser()->uid;
    try {
        co_await CloudAuthentication::instance().reload();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Firebase account photo refresh failed: ") + errorText(error));
        co_return;
    }
    // Fetched again, because a user read before the await could be out of date.
    const auto& user = CloudAuthentication::instance().currentUser();
    if (self && user && user->uid == uid)
        self->build();
}

QCoro::Task<SignOutBackupChoice> AccountSettingsScreen::chooseAfterFailedBackup()
{
    const QString language = accountLanguage();
    // In the order the buttons show; the last is the emphasised one.
    const QStringList buttons{pickText(language, "Ακύρωση", "Cancel"),
                              pickText(language, "Αποσύνδεση χωρίς backup", "Sign out without backup"),
                              pickText(language, "Επανάληψη", "Retry")};
    const QString title = pickText(language, "Το backup δεν ολοκληρώθηκε", "Backup not completed");
    const QString message = pickText(
        language,
        "Δεν επιβεβαιώθηκε η αποθήκευση στο Google Drive. Μπορεί να υπάρχει πρόβλημα σύνδεσης ή conflict με άλλο "
        "backup. Τα τοπικά δεδομένα παραμένουν. Για conflict, ακύρωσε και έλεγξε την επαναφορά από Drive.",
        "Saving to Google Drive was not confirmed. There may be a connection issue or a conflict with another "
        "backup. Local data is preserved. For a conflict, cancel and review Restore from Drive.");
    // The answer is an index into buttons: 1 skips the backup and 2 tries it again. Index 0 and a
    // missing answer both fall through to cancel, so only a press on the second button gives up
    // the backup. Changing the order of the list means changing these numbers too.
    const std::optional<int> answer = co_await Dialogs::ask(this, title, message, buttons, false);
    if (answer == 1)
        co_return SignOutBackupChoice::skip;
    if (answer == 2)
        co_return SignOutBackupChoice::retry;
    co_return SignOutBackupChoice::cancel;
}

QCoro::Task<> AccountSettingsScreen::signOut()
{
    // A second call during a sign-out does nothing. The flag is raised before the first await, so
    // no other call can slip in between.
    if (m_signingOut)
        co_return;
    setSigningOut(true);
    QPointer<AccountSettingsScreen> self(this);
    // Read while the screen surely exists, so that later code, the error message included, needs
    // no member for it.
    const bool insideSharedBoat = m_insideSharedBoat;
    const QString language = accountLanguage();
    try {
        // The texts and actions are made before each await: GCC 12 destroys the temporaries of
        // a conditional inside an awaited call twice.
        const QString title = pickText(language, "Αποσύνδεση;", "Sign out?");
        // From a shared boat no final backup is requested further down, so the question must not
        // promise one.
        const QString message = insideSharedBoat
            ? pickText(language, "Θέλεις να αποσυνδεθείς από τον λογαριασμό σου;",
                       "Do you want to sign out of your account?")
            : pickText(language,
                       "Θα δημιουργηθεί αντίγραφο ασφαλείας στο Google Drive πριν αποσυνδεθείς. Τα τοπικά "
                       "δεδομένα σου παραμένουν στη συσκευή.",
                       "A Google Drive backup will be created before you sign out. Your local data stays "
                       "on this device.");
        const QString confirmText = pickText(language, "Αποσύνδεση", "Sign out");
        const QString cancelText = pickText(language, "Ακύρωση", "Cancel");
        const bool confirmed = co_await Dialogs::confirm(this, title, message, confirmText, cancelText);
        // When the user declines, or the screen has gone meanwhile, control drops to the end,
        // where the page is unlocked.
        if (confirmed && self) {
            SessionEndRequest request;
            request.withFinalBackup = !insideSharedBoat;
            // The callbacks hold the QPointer and not this, since the run may call them after the
            // screen has gone; the choice is then cancel and the progress report does nothing.
            // This one is a coroutine whose capture lives in the function object, so that object
            // must outlast a pending choice.
            request.chooseAfterFailedBackup = [self](std::exception_ptr) -> QCoro::Task<SignOutBackupChoice> {
                if (!self)
                    co_return SignOutBackupChoice::cancel;
                const SignOutBackupChoice choice = co_await self->chooseAfterFailedBackup();
                co_return choice;
            };
            request.savingBackup = [self](bool saving) {
                if (self)
                    self->setSavingBackup(saving);
            };
            request.screenAlive = [self] { return !self.isNull(); };
            // The request is moved into the run and must not be used afterwards.
            QCoro::Task<bool> ending = SessionEnd::instance().run(std::move(request));
            // A false result, unlike an exception, brings no message: the page stays and its
            // buttons are enabled again below.
            const bool ended = co_await std::move(ending);
            // No platform account sign-in library holds an account on the desktop: nothing to
            // sign out of there.
            if (ended && self)
                RootNavigator::instance().setRoot(RootNavigator::instance().makeNamed(QLatin1String(routes::kWelcome)));
        }
    } catch (const std::exception& error) {
        // The steps have let the automatic backup run again.
        debugLine(QStringLiteral("Sign-out failed: ") + errorText(error));
        // The bar needs a living parent; if the screen has gone, the failure is only logged.
        if (self)
            TransientBar::show(self,
                               pickText(language, "Η αποσύνδεση δεν ολοκληρώθηκε. Δοκίμασε ξανά.",
                                        "Sign-out could not be completed. Please try again."));
    }
    // Reached after success, refusal and a caught failure alike, so a page that is still there
    // does not stay locked. Replacing the root above may already have destroyed this screen, hence
    // the check.
    if (self)
        self->setSigningOut(false);
}

} // namespace pelorin
