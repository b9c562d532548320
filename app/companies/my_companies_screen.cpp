/*
 * Shows the saved companies as cards and carries out what the user asks of them. load() reads the
 * rows into m_companies and build() makes the page from that list, so a change becomes visible by
 * reading again rather than by touching a card. Adding, editing and deleting come together in
 * finishChange(), which runs the change, reloads, reports and then backs up. Much of this runs as
 * coroutines that wait on dialogs and other screens, during which this screen may be closed; a
 * ScreenGuard is asked after such waits before the work goes on.
 */
#include "app/companies/my_companies_screen.h"
#include "app/companies/my_companies_cards.h"

#include "app/ui/route_names.h"
#include "app/companies/aade_connection_screen.h"
#include "app/companies/company_dialog.h"
#include "app/companies/company_records.h"
#include "app/companies/company_rules.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/share.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/corner_button.h"
#include "app/ui/dialogs.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/list_page.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Below this width the lookup card's buttons no longer fit side by side.
constexpr int kCompaniesNarrowWidth = 640;

} // namespace

MyCompaniesScreen::MyCompaniesScreen(std::optional<CompanyTexts> prefill, QWidget* parent)
    : QWidget(parent), m_prefill(std::move(prefill)), m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("myCompaniesScreen"));
    // The bottom margin keeps the last card clear of the floating button.
    m_page = new ListPage(
        this, &m_language, {QStringLiteral("companiesList"), 760, QMargins(16, 16, 16, 96)}, [this] { build(); },
        [this] { return load(); },
        RecordsScope{&AccountDatabase::instance(), std::nullopt, {QStringLiteral("owner_companies")}});
    // Has to exist before build(), which styles, raises and places it.
    m_newButton = new QPushButton(this);
    m_newButton->setObjectName(QStringLiteral("newCompanyButton"));
    m_newButton->setCursor(Qt::PointingHandCursor);
    connect(m_newButton, &QPushButton::clicked, this, [this] { openLookup(); });
    build();
    load();
}

QWidget* MyCompaniesScreen::fromRoute(const QVariant& arguments)
{
    // Without a prefill the screen opens plainly; with one, its values are turned to text and the
    // add dialog opens with them after the first successful load.
    const std::optional<QVariantMap> prefill = MyCompaniesArguments::fromMap(arguments.toMap()).prefill;
    if (!prefill)
        return new MyCompaniesScreen;
    CompanyTexts texts;
    const QVariantMap& map = *prefill;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    return new MyCompaniesScreen(texts);
}

QString MyCompaniesScreen::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

QCoro::Task<> MyCompaniesScreen::load()
{
    QCoro::Task<bool> reading = m_page->read(CompanyRecords::list(AccountDatabase::instance()),
                                             [this](Rows rows) { m_companies = Company::fromRows(rows); });
    // A false answer ends here and leaves m_prefillOpened unset, so a later load can still open
    // the prefill.
    if (!co_await std::move(reading))
        co_return;
    if (m_prefill && !m_prefillOpened) {
        // Set before the timer is started: load() runs again after a saved change, and without the
        // flag the same prefill would open once more.
        m_prefillOpened = true;
        // At the next frame, once the list is on screen.
        QTimer::singleShot(0, this, [this] { openPrefillOnce(); });
    }
}

// Relies on load() for the check that m_prefill holds a value. No company is passed, so saving
// adds a new one.
QCoro::Task<> MyCompaniesScreen::openPrefillOnce()
{
    QCoro::Task<> editing = edit(std::nullopt, *m_prefill);
    co_await std::move(editing);
}

void MyCompaniesScreen::build()
{
    const AppTheme theme = AppTheme::current();
    m_page->bar()->setTitle(text("Οι Εταιρείες μου", "My Companies"));
    // The old pointer belongs to the lookup card of an earlier build. Cleared here, it makes
    // arrangeForWidth() do nothing until a new card is there.
    m_lookupButtons = nullptr;
    QVBoxLayout* column = m_page->column();
    QWidget* page = m_page->canvas();
    if (m_page->showsContent()) {
        auto* lookup = new MyCompaniesLookupCard(m_language, page);
        connect(lookup, &MyCompaniesLookupCard::lookupRequested, this, [this] { openLookup(); });
        connect(lookup, &MyCompaniesLookupCard::manualRequested, this, [this] { edit(); });
        m_lookupButtons = lookup->buttons();
        // A rebuild need not bring a resize event, so the direction is set here too.
        arrangeForWidth();
        column->addWidget(lookup);
        QLabel* hint = plainLabel(
            text(
                "Επίλεξε εταιρεία για τα δικά της έσοδα και έξοδα. Τα παλαιά εταιρικά έξοδα παραμένουν στην υπάρχουσα ενότητα.",
                "Select a company to view its income and expenses. Existing company expenses remain in the original section."),
            13, 400, theme.scheme.onSurfaceVariant, page);
        hint->setWordWrap(true);
        column->addWidget(hint);
        if (m_companies.empty()) {
            QLabel* empty = plainLabel(text("Δεν έχουν προστεθεί εταιρείες.", "No companies added."), 15, 500,
                                       theme.scheme.onSurfaceVariant, page);
            empty->setObjectName(QStringLiteral("noCompaniesText"));
            empty->setAlignment(Qt::AlignCenter);
            column->addWidget(empty);
        }
        for (int i = 0; i < int(m_companies.size()); ++i) {
            const Company& company = m_companies[size_t(i)];
            auto* card = new MyCompaniesCompanyCard(company, i, m_language, page);
            // company is copied into these handlers since load() replaces m_companies; a reference
            // into the vector could dangle by the time a button is pressed.
            connect(card, &MyCompaniesCompanyCard::editRequested, this, [this, company] { edit(company); });
            connect(card, &MyCompaniesCompanyCard::viesUpdateRequested, this,
                    [this, company] { updateExistingCompany(company); });
            connect(card, &MyCompaniesCompanyCard::shareRequested, this,
                    [this, company] { shareBillingDetails(company); });
            connect(card, &MyCompaniesCompanyCard::deleteRequested, this, [this, company] { remove(company); });
            column->addWidget(card);
        }
        column->addStretch(1);
    }

    styleCornerButton(m_newButton, text("Νέα εταιρεία", "New company"),
                      fleetIcon(FleetIcon::Add, 20, theme.scheme.onPrimaryContainer));
    m_newButton->raise();
    // Comes after the styling, because the label and icon decide the button's size.
    placeNewButton();
}

void MyCompaniesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeNewButton();
    arrangeForWidth();
}

void MyCompaniesScreen::arrangeForWidth()
{
    // At 639 pixels the buttons stack and at 640 they stand side by side. The pointer is null
    // while no lookup card is built, and a resize can come at such a time.
    if (m_lookupButtons)
        m_lookupButtons->setDirection(width() < kCompaniesNarrowWidth ? QBoxLayout::TopToBottom
                                                                      : QBoxLayout::LeftToRight);
}

// Pins the button 16 pixels from the right and bottom edges, settling its size first because the
// position is worked out from it. In a window of 800 by 600, a button of 150 by 40 lands at 634,
// 544.
void MyCompaniesScreen::placeNewButton()
{
    m_newButton->adjustSize();
    m_newButton->move(width() - m_newButton->width() - 16, height() - m_newButton->height() - 16);
}

QCoro::Task<> MyCompaniesScreen::openLookup()
{
    ScreenGuard guard(this);
    QCoro::Task<QVariant> lookup = RootNavigator::of(this).push(new AadeConnectionScreen);
    // The lookup's result is not looked at; as long as the screen is still there the list is read
    // again, so a company added meanwhile shows up.
    co_await std::move(lookup);
    if (!guard.ok())
        co_return;
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

// Serves adding, editing, the opening prefill and the VIES update alike. Whether company is set
// decides between insert and update; prefill and the company's own details together give the
// dialog its starting texts.
QCoro::Task<> MyCompaniesScreen::edit(std::optional<Company> company, CompanyTexts prefill)
{
    ScreenGuard guard(this);
    const bool isNew = !company;
    CompanyDialog::TaxIdCheck check;
    // Just a new company gets the check for a tax ID already taken. taxIdTaken() receives no
    // company id, so it could not tell the company being edited from another one with the same
    // number.
    if (isNew)
        check = [](QString taxId) { return CompanyRecords::taxIdTaken(AccountDatabase::instance(), std::move(taxId)); };
    QCoro::Task<std::optional<CompanyTexts>> asking = CompanyDialog::ask(
        this, isNew, companyStartingTexts(company.value_or(Company()), prefill), m_language, std::move(check));
    const std::optional<CompanyTexts> result = co_await std::move(asking);
    if (!result || !guard.ok())
        co_return;
    const CompanyTexts saved = *result;
    QCoro::Task<> finishing = finishChange(
        [isNew, company, saved]() -> QCoro::Task<> {
            if (isNew) {
                QCoro::Task<qint64> inserting = CompanyRecords::insert(AccountDatabase::instance(), saved);
                co_await std::move(inserting);
            } else {
                QCoro::Task<> updating = CompanyRecords::update(AccountDatabase::instance(), company->id, saved);
                co_await std::move(updating);
            }
        },
        text("Η εταιρεία αποθηκεύτηκε στη συσκευή.", "Company saved on this device."));
    co_await std::move(finishing);
}

// The common end of a change, called with the work to run and the message for its success. change
// is a by-value parameter and so lives in this coroutine's frame until the end. That matters
// because a lambda that is itself a coroutine reads its captures from the lambda object, which
// must outlive the awaited task.
QCoro::Task<> MyCompaniesScreen::finishChange(std::function<QCoro::Task<>()> change, QString done)
{
    ScreenGuard guard(this);
    QCoro::Task<bool> changing = awaitChangeOrShowError(this, change());
    if (!co_await std::move(changing))
        co_return;
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
    if (!guard.ok())
        co_return;
    TransientBar::show(this, done);
    // Comes last: the change is already in the local database, and a slow or failed backup does
    // not hold up its message.
    QCoro::Task<> backup = backupPersonalData();
    co_await std::move(backup);
}

QCoro::Task<> MyCompaniesScreen::backupPersonalData()
{
    ScreenGuard guard(this);
    QCoro::Task<bool> backingUp = AccountDatabase::instance().awaitBackup(kCompanyBackupSubject);
    const bool backedUp = co_await std::move(backingUp);
    if (!backedUp && guard.ok())
        TransientBar::show(
            this,
            text("Η εταιρεία αποθηκεύτηκε στη συσκευή, αλλά δεν ολοκληρώθηκε το backup στο Google Drive. "
                 "Άνοιξε το Backup για να δοκιμάσεις ξανά.",
                 "The company was saved on this device, but Google Drive backup did not complete. "
                 "Open Backup to try again."));
}

// Goes through three gates before anything is deleted: no linked records, then two confirmations.
// company is taken by value, because the coroutine goes on after the handler that called it has
// returned.
QCoro::Task<> MyCompaniesScreen::remove(Company company)
{
    ScreenGuard guard(this);
    const qint64 id = company.id;
    const QString name = company.name;
    QCoro::Task<std::optional<CompanyDeleteGuard>> guarding = CompanyRecords::deleteGuard(AccountDatabase::instance(),
                                                                                          id);
    // Two levels of optional keep two answers apart: the outer one is empty when the read gave no
    // answer, the inner one when nothing stands in the way of deleting.
    QCoro::Task<std::optional<std::optional<CompanyDeleteGuard>>> checking = awaitReadOrShowError(this,
                                                                                                  std::move(guarding));
    const std::optional<std::optional<CompanyDeleteGuard>> checked = co_await std::move(checking);
    if (!checked)
        co_return;
    if (const std::optional<CompanyDeleteGuard>& held = *checked) {
        switch (*held) {
        case CompanyDeleteGuard::Vehicles:
            TransientBar::show(this, text("Η εταιρεία έχει συνδεδεμένα οχήματα.", "Company has linked vehicles."));
            break;
        case CompanyDeleteGuard::FinancialEntries:
            TransientBar::show(this, text("Η εταιρεία έχει οικονομικές εγγραφές.", "Company has financial entries."));
            break;
        case CompanyDeleteGuard::Boats:
            TransientBar::show(this,
                               text("Αποσύνδεσε πρώτα τα σκάφη της εταιρείας.", "Unlink the company boats first."));
            break;
        case CompanyDeleteGuard::Expenses:
            TransientBar::show(this,
                               text("Η εταιρεία έχει συνδεδεμένα έξοδα. Δεν μπορεί να διαγραφεί.",
                                    "This company has linked expenses and cannot be deleted."));
            break;
        }
        co_return;
    }
    QCoro::Task<bool> first = Dialogs::confirm(
        this, text("Διαγραφή εταιρείας;", "Delete company?"),
        pickText(m_language, QString::fromUtf8("Θέλεις να διαγράψεις την εταιρεία «") + name + QString::fromUtf8("»;"),
                 QString::fromUtf8("Do you want to delete “") + name + QString::fromUtf8("”?")),
        text("Συνέχεια", "Continue"), text("Ακύρωση", "Cancel"));
    if (!co_await std::move(first) || !guard.ok())
        co_return;
    // The second question follows just on a yes to the first, and is the last point at which the
    // user can call the deletion off.
    QCoro::Task<bool> lastChance = Dialogs::confirm(
        this, text("Τελική επιβεβαίωση", "Final confirmation"),
        pickText(m_language,
                 QString::fromUtf8("Η εταιρεία «") + name
                     + QString::fromUtf8("» θα διαγραφεί. Η ενέργεια δεν αναιρείται. Είσαι σίγουρος;"),
                 QString::fromUtf8("“") + name
                     + QString::fromUtf8("” will be deleted. This cannot be undone. Are you sure?")),
        text("Οριστική διαγραφή", "Delete permanently"), text("Όχι, ακύρωση", "No, cancel"), ConfirmStyle::Destructive);
    if (!co_await std::move(lastChance) || !guard.ok())
        co_return;
    QCoro::Task<> finishing = finishChange([id] { return CompanyRecords::remove(AccountDatabase::instance(), id); },
                                           text("Η εταιρεία διαγράφηκε.", "Company deleted."));
    co_await std::move(finishing);
}

QCoro::Task<> MyCompaniesScreen::shareBillingDetails(Company company)
{
    ScreenGuard guard(this);
    // The outcome is ignored; just an exception is reported, and then only while the screen is
    // still there.
    try {
        QCoro::Task<Share::Outcome> sharing = Share::shareText(companyBillingText(company, m_language),
                                                               companyBillingSubject(company, m_language), m_language);
        co_await std::move(sharing);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(
                this, text("Δεν ήταν δυνατή η κοινοποίηση: ", "Could not share: ") + errorText(error, m_language));
    }
}

QCoro::Task<> MyCompaniesScreen::updateExistingCompany(Company company)
{
    ScreenGuard guard(this);
    QCoro::Task<QVariant> lookup = RootNavigator::of(this).push(new AadeConnectionScreen(company));
    const QVariant result = co_await std::move(lookup);
    // A result other than a map carries no details to take over, so the company stays untouched.
    if (!guard.ok() || result.typeId() != QMetaType::QVariantMap)
        co_return;
    CompanyTexts prefill;
    const QVariantMap map = result.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        prefill.insert(it.key(), it.value().toString());
    // With company passed along, saving updates the existing record. The looked-up values go
    // through the dialog first, and nothing is written unless it returns texts.
    QCoro::Task<> editing = edit(company, prefill);
    co_await std::move(editing);
}

} // namespace pelorin
