/*
 * Shows the boats and vehicles linked to one company and lets the user link or unlink them.
 * CompanyLinkRecords reads the links into m_links, and build() turns them into cards on the
 * ListPage. The buttons lead through changeLinks(), which runs one change, reports an error, and
 * then reloads and waits for the backup. The steps are coroutines, so the screen can close while
 * one is waiting; a ScreenGuard is therefore asked after a wait before the widget is touched
 * again.
 */
#include "app/companies/company_ledger_screen.h"

#include "app/companies/company_expense_icons.h"
#include "app/companies/company_link_choice_dialog.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_page.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QFrame* companyLedgerCard(const QString& objectName, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    return card;
}

QToolButton* companyLedgerToolButton(const QString& objectName, CompanyExpenseSign sign, const QColor& colour,
                                     const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(companyExpenseSignIcon(sign, 22, colour));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The page gets build() and load() as callbacks, together with the tables its records scope names:
// the boat links, the boats and the vehicles. It also holds a pointer to m_language, which
// therefore has to be a member that lives as long as the page.
CompanyLedgerScreen::CompanyLedgerScreen(qint64 companyId, QString companyName, QWidget* parent)
    : QWidget(parent), m_companyId(companyId), m_companyName(std::move(companyName)),
      m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("companyLedgerScreen"));
    m_page = new ListPage(
        this, &m_language, {QStringLiteral("companyLedgerList"), 760, QMargins(16, 16, 16, 24)}, [this] { build(); },
        [this] { return load(); },
        RecordsScope{
            &AccountDatabase::instance(),
            std::nullopt,
            {QStringLiteral("owner_company_boats"), QStringLiteral("boats"), QStringLiteral("personal_vehicles")}});
    // Builds once from the still empty m_links, then starts the read. The task returned by load()
    // is dropped on purpose of nothing here waiting for it: a QCoro task starts at once and runs
    // on without its handle.
    build();
    load();
}

QString CompanyLedgerScreen::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

// The read goes through the page, which passes the result to the function that replaces m_links.
// The bool it answers is not used, so a caller that waits for load() learns that the read ended,
// not how it went.
QCoro::Task<> CompanyLedgerScreen::load()
{
    QCoro::Task<bool> reading = m_page->read(CompanyLinkRecords::load(AccountDatabase::instance(), m_companyId),
                                             [this](CompanyLinks links) { m_links = std::move(links); });
    co_await std::move(reading);
}

// Draws the page from m_links and m_companyName without reading the database. The title is set
// before the early return, so the bar names the company also while the page shows no content.
void CompanyLedgerScreen::build()
{
    m_page->bar()->setTitle(m_companyName);
    QVBoxLayout* column = m_page->column();
    QWidget* page = m_page->canvas();
    if (!m_page->showsContent())
        return;
    column->addWidget(header(page));

    column->addWidget(sectionHeading(text("Συνδεδεμένα σκάφη", "Linked boats"),
                                     text("Σύνδεση υπάρχοντος σκάφους", "Link existing boat"), "linkBoatButton", page));
    if (m_links.boats.empty()) {
        column->addWidget(ListPage::emptyText(
            text("Δεν υπάρχουν συνδεδεμένα σκάφη. Πάτησε το εικονίδιο σύνδεσης για να επιλέξεις ένα υπάρχον σκάφος.",
                 "No linked boats. Tap the link icon to select an existing boat."),
            QStringLiteral("noLinkedBoatsText"), page));
    }
    // The id goes into the object name, so boat 7 becomes "linkedBoat7" and its card can be told
    // from the others.
    for (const CompanyLinkedBoat& boat : m_links.boats)
        column->addWidget(linkCard(QStringLiteral("linkedBoat%1").arg(boat.id), true, boat.name, boat.id, page));

    column->addSpacing(8);
    column->addWidget(sectionHeading(text("Συνδεδεμένα οχήματα", "Linked vehicles"),
                                     text("Σύνδεση υπάρχοντος οχήματος", "Link existing vehicle"), "linkVehicleButton",
                                     page));
    if (m_links.vehicles.empty()) {
        column->addWidget(ListPage::emptyText(text("Δεν υπάρχουν συνδεδεμένα οχήματα.", "No linked vehicles."),
                                              QStringLiteral("noLinkedVehiclesText"), page));
    }
    for (const PersonalVehicle& vehicle : m_links.vehicles) {
        const qint64 id = vehicle.id;
        column->addWidget(linkCard(QStringLiteral("linkedVehicle%1").arg(id), false,
                                   CompanyLinkRecords::vehicleLabel(vehicle), id, page));
    }
    column->addStretch(1);
}

QWidget* CompanyLedgerScreen::header(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = companyLedgerCard(QStringLiteral("companyLedgerHeader"), parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(14);
    auto* icon = new QLabel(card);
    icon->setPixmap(
        companyExpenseSignPixmap(CompanyExpenseSign::Business, 36, theme.scheme.primary, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* name = plainLabel(m_companyName, 18, 700, theme.scheme.onSurface, card);
    name->setObjectName(QStringLiteral("companyLedgerName"));
    name->setWordWrap(true);
    texts->addWidget(name);
    QLabel* subtitle = plainLabel(
        text("Διαχείριση συνδεδεμένων σκαφών και οχημάτων", "Manage linked boats and vehicles"), 13, 400,
        theme.scheme.onSurfaceVariant, card);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return card;
}

// The object name also selects the action: "linkBoatButton" opens the boat choice, and another
// name opens the vehicle choice. Renaming the boat button in build() without changing the
// comparison here would make it link vehicles.
QWidget* CompanyLedgerScreen::sectionHeading(const QString& title, const QString& tooltip, const char* objectName,
                                             QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* heading = new QWidget(parent);
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(4, 0, 0, 0);
    row->addWidget(plainLabel(title, 17, 700, theme.scheme.onSurface, heading), 1);
    QToolButton* add = companyLedgerToolButton(QLatin1String(objectName), CompanyExpenseSign::Link,
                                               theme.scheme.primary, tooltip, heading);
    // Wrapped in a QByteArray so that the characters are compared; == on two plain char pointers
    // would compare addresses.
    const bool boats = QByteArray(objectName) == "linkBoatButton";
    // The flag is captured by value because the heading's arguments are gone when the click comes.
    // The returned task is dropped, and changeLinks() turns an exception from the change into a
    // bar.
    connect(add, &QToolButton::clicked, this, [this, boats] { boats ? manageBoats() : manageVehicles(); });
    row->addWidget(add);
    return heading;
}

// One card for both kinds of link; the flag picks the sign and which unlink method runs. Boat and
// vehicle ids come from different tables, so the id means nothing without the flag.
QWidget* CompanyLedgerScreen::linkCard(const QString& objectName, bool boat, const QString& label, qint64 id,
                                       QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = companyLedgerCard(objectName, parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setPixmap(companyExpenseSignPixmap(boat ? CompanyExpenseSign::Sailing : CompanyExpenseSign::Car, 24,
                                             theme.scheme.primary, devicePixelRatioF()));
    row->addWidget(icon);
    QLabel* name = plainLabel(label, 15, 600, theme.scheme.onSurface, card);
    name->setObjectName(QStringLiteral("linkLabel"));
    name->setWordWrap(true);
    row->addWidget(name, 1);
    QToolButton* unlink = companyLedgerToolButton(QStringLiteral("unlinkButton"), CompanyExpenseSign::Unlink,
                                                  theme.scheme.error, text("Αποσύνδεση", "Unlink"), card);
    // Captures the id rather than the boat or vehicle, because a reload replaces m_links and would
    // leave a reference into it dangling.
    connect(unlink, &QToolButton::clicked, this, [this, boat, id] { boat ? unlinkBoat(id) : unlinkVehicle(id); });
    row->addWidget(unlink);
    return card;
}

namespace {

// A change made while the screen was closing still gets its backup; there is nobody to tell.
QCoro::Task<> companyLedgerBackUpAfterClosing()
{
    QCoro::Task<bool> backup = AccountDatabase::instance().awaitBackup(kCompanyLinkBackupSubject);
    co_await std::move(backup);
}

} // namespace

// Not a coroutine itself: it passes the task of changeLinks() on. The lambda is moved into that
// coroutine, which keeps it for as long as the change runs.
QCoro::Task<> CompanyLedgerScreen::manageBoats()
{
    return changeLinks([this] { return linkChosenBoat(); });
}

// Answers true when a link write was made and false when the user cancelled, the screen closed or
// the boat belongs to another company. On false, changeLinks() neither reloads nor backs up.
QCoro::Task<bool> CompanyLedgerScreen::linkChosenBoat()
{
    ScreenGuard guard(this);
    QCoro::Task<CompanyBoatChoice> reading = CompanyLinkRecords::boatChoice(AccountDatabase::instance());
    const CompanyBoatChoice choice = co_await std::move(reading);
    if (!guard.ok())
        co_return false;
    // The dialog answers with an index, so the names must stay in the order of choice.boats. With
    // three boats and the second one picked, the answer is 1 and choice.boats[1] is linked.
    QStringList names;
    for (const Boat& boat : choice.boats)
        names << boat.name();
    QCoro::Task<std::optional<int>> choosing = CompanyLinkChoiceDialog::ask(
        this, text("Σύνδεση σκάφους", "Link boat"), QString(), names, text("Ακύρωση", "Cancel"));
    const std::optional<int> chosen = co_await std::move(choosing);
    // Both conditions are needed: the screen may have closed while the dialog was open, and an
    // empty answer means that nothing was chosen.
    if (!guard.ok() || !chosen)
        co_return false;
    const qint64 boatId = choice.boats[size_t(*chosen)].id().value_or(0);
    // Looks for an existing link of the chosen boat; the first match decides. A link to another
    // company stops the change, a link to this company leaves the loop and goes on to linkBoat(),
    // and so does a boat without a link.
    for (const CompanyBoatLink& link : choice.links) {
        if (link.boatId != boatId)
            continue;
        if (link.companyId != m_companyId) {
            TransientBar::show(
                this,
                text("Το σκάφος είναι ήδη συνδεδεμένο με άλλη εταιρεία. Αφαίρεσε πρώτα εκείνη τη σύνδεση.",
                     "This boat belongs to another company link. Unlink it there first."));
            co_return false;
        }
        break;
    }
    // The bool answer is not looked at: once the call returns without an exception, the change
    // counts as made and the lists reload. Nothing after this wait touches the screen, so no guard
    // check follows.
    QCoro::Task<bool> linking = CompanyLinkRecords::linkBoat(AccountDatabase::instance(), boatId, m_companyId);
    co_await std::move(linking);
    co_return true;
}

// The company id is copied into the lambda, so the write itself does not read the screen. It is
// passed along with the boat id to name the link to be removed.
QCoro::Task<> CompanyLedgerScreen::unlinkBoat(qint64 boatId)
{
    return unlink(text("Αποσύνδεση σκάφους;", "Unlink boat?"),
                  text("Δεν διαγράφονται τα οικονομικά ή τα στοιχεία του σκάφους.",
                       "Boat records and finances will not be deleted."),
                  [boatId, companyId = m_companyId] {
        return CompanyLinkRecords::unlinkBoat(AccountDatabase::instance(), boatId, companyId);
    });
}

QCoro::Task<> CompanyLedgerScreen::manageVehicles()
{
    return changeLinks([this] { return linkChosenVehicle(); });
}

// Follows the same steps as linkChosenBoat(), except that the owning company is stored on the
// vehicle itself and no separate list of links is searched.
QCoro::Task<bool> CompanyLedgerScreen::linkChosenVehicle()
{
    ScreenGuard guard(this);
    QCoro::Task<std::vector<PersonalVehicle>> reading = CompanyLinkRecords::vehicleChoice(AccountDatabase::instance());
    const std::vector<PersonalVehicle> vehicles = co_await std::move(reading);
    if (!guard.ok())
        co_return false;
    QStringList labels;
    for (const PersonalVehicle& vehicle : vehicles)
        labels << CompanyLinkRecords::vehicleLabel(vehicle);
    // With no vehicles the dialog still opens, with this message and an empty list of labels.
    const QString message = vehicles.empty()
        ? text("Δεν υπάρχουν οχήματα. Πρόσθεσε πρώτα ένα από την ενότητα «Τα Οχήματά μου».",
               "No vehicles found. Add one from My Vehicles first.")
        : QString();
    QCoro::Task<std::optional<int>> choosing = CompanyLinkChoiceDialog::ask(
        this, text("Σύνδεση οχήματος", "Link vehicle"), message, labels, text("Ακύρωση", "Cancel"));
    const std::optional<int> chosen = co_await std::move(choosing);
    if (!guard.ok() || !chosen)
        co_return false;
    // A reference into the local vector, which lives in the coroutine frame and so stays valid
    // across the wait for linkVehicle().
    const PersonalVehicle& vehicle = vehicles[size_t(*chosen)];
    // A vehicle without a company passes, and so does one already assigned to this company. For
    // company 3, a vehicle owned by 5 is refused.
    if (vehicle.ownerCompanyId && *vehicle.ownerCompanyId != m_companyId) {
        TransientBar::show(
            this,
            text("Το όχημα είναι ήδη συνδεδεμένο με άλλη εταιρεία. Άλλαξε πρώτα την εταιρεία του από «Τα Οχήματά μου».",
                 "This vehicle is assigned to another company. Change its company in My Vehicles first."));
        co_return false;
    }
    QCoro::Task<> linking = CompanyLinkRecords::linkVehicle(AccountDatabase::instance(), vehicle.id, m_companyId);
    co_await std::move(linking);
    co_return true;
}

QCoro::Task<> CompanyLedgerScreen::unlinkVehicle(qint64 vehicleId)
{
    return unlink(text("Αποσύνδεση οχήματος;", "Unlink vehicle?"),
                  text("Το όχημα και τα service του δεν θα διαγραφούν.",
                       "The vehicle and its service history will not be deleted."),
                  [vehicleId, companyId = m_companyId] {
        return CompanyLinkRecords::unlinkVehicle(AccountDatabase::instance(), vehicleId, companyId);
    });
}

// Wraps the question and the removal into one change, so a refused question ends like a cancelled
// choice: no write, no reload, no backup.
QCoro::Task<> CompanyLedgerScreen::unlink(QString question, QString detail, std::function<QCoro::Task<>()> unlinking)
{
    return changeLinks([this, question = std::move(question), detail = std::move(detail),
                        unlinking = std::move(unlinking)] { return confirmThenUnlink(question, detail, unlinking); });
}

// The arguments are taken by value because a coroutine keeps its parameters in its own frame;
// references could outlive the texts they point to while the dialog is open.
QCoro::Task<bool> CompanyLedgerScreen::confirmThenUnlink(QString question, QString detail,
                                                         std::function<QCoro::Task<>()> unlinking)
{
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = Dialogs::confirm(this, question, detail, text("Αποσύνδεση", "Unlink"),
                                                text("Ακύρωση", "Cancel"), ConfirmStyle::Destructive);
    // The order matters: the guard is asked after the dialog has answered, so a screen that closed
    // meanwhile removes nothing even when the answer was yes.
    if (!co_await std::move(asking) || !guard.ok())
        co_return false;
    QCoro::Task<> change = unlinking();
    co_await std::move(change);
    co_return true;
}

// Shared path of the four link actions. The function is taken by value so that its captures last
// until the change has finished, which can be long after the click that started it.
QCoro::Task<> CompanyLedgerScreen::changeLinks(std::function<QCoro::Task<bool>()> change)
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<bool> changing = change();
        // An exception thrown inside the change comes out at this wait, so the try block covers
        // the reading, the dialog and the write alike.
        if (!co_await std::move(changing))
            co_return;
    } catch (const std::exception& error) {
        // Reading m_language and showing the bar both need the living screen; without it the error
        // is dropped.
        if (guard.ok())
            TransientBar::show(this, errorText(error, m_language));
        co_return;
    }
    // Chosen by whether the screen still exists. If the user confirms an unlink and closes the
    // page before the write ends, the free function waits for the backup and no member is called.
    QCoro::Task<> after = guard.ok() ? reloadAndBackUp() : companyLedgerBackUpAfterClosing();
    co_await std::move(after);
}

// The reload comes first, so the lists show the change while the backup is still running.
QCoro::Task<> CompanyLedgerScreen::reloadAndBackUp()
{
    ScreenGuard guard(this);
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
    // The backup runs also when the screen was closed meanwhile: the change is made.
    QCoro::Task<bool> backup = AccountDatabase::instance().awaitBackup(kCompanyLinkBackupSubject);
    // A false answer does not undo anything: the link change is already stored, and the bar says
    // so.
    const bool done = co_await std::move(backup);
    if (!done && guard.ok())
        TransientBar::show(this,
                           text("Η αλλαγή αποθηκεύτηκε στη συσκευή, αλλά δεν ολοκληρώθηκε το backup στο Google Drive. "
                                "Άνοιξε το Backup για να δοκιμάσεις ξανά.",
                                "The change was saved on this device, but Google Drive backup did not complete. "
                                "Open Backup to try again."));
}

} // namespace pelorin
