/*
 * Shows a searchable list of service entries and lets the user change the personal ones. The
 * loaded rows and the filter are the lasting state, and the widgets are redrawn from them at two
 * levels: rebuild() remakes the body, showCards() only the cards. load() fetches the rows and
 * rebuilds before and after; edit() and remove() wait for a dialog, then pass their write to
 * applyChange(), which loads again on success. The coroutines hold a ScreenGuard and ask it before
 * they touch the screen after a wait, since it may have been closed meanwhile.
 */
#include "app/marine_services/marine_services_screen.h"

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/failure_text.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/core/url_launcher.h"
#include "app/marine_services/marine_ads_panel.h"
#include "app/marine_services/marine_public_services_panel.h"
#include "app/marine_services/marine_service_card.h"
#include "app/marine_services/marine_service_dialog.h"
#include "app/marine_services/marine_service_records.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/community_signs.h"
#include "app/ui/corner_button.h"
#include "app/ui/dialogs.h"
#include "app/ui/discard_later.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

// Item data of the "All" entry in both drop-downs. The visible label changes with the language,
// while this key stays the same in the filter.
const QString kAllServices = QStringLiteral("all");

QString servicesLanguage()
{
    return LanguageController::instance().language();
}

// A drop-down under its caption.
QComboBox* servicesFilterBox(QHBoxLayout* row, const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* group = new QVBoxLayout;
    group->setSpacing(4);
    group->addWidget(plainLabel(caption, 12, 500, AppTheme::current().scheme.onSurfaceVariant, parent));
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(caption);
    box->setMinimumHeight(40);
    group->addWidget(box);
    // The equal stretch of 1 gives each filter box in the row the same share of the width.
    row->addLayout(group, 1);
    return box;
}

} // namespace

QWidget* MarineServicesScreen::fromRoute(const QVariant&)
{
    // The screen is created without a parent, so the caller has to place it in a widget tree or
    // delete it.
    return new MarineServicesScreen;
}

MarineServicesScreen::MarineServicesScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("marineServicesScreen"));
    const PageFrame frame = addPageFrame(this, 820, QMargins(16, 16, 16, 16));
    m_bar = frame.bar;
    m_list = frame.list;
    m_refresh = new QToolButton(m_bar);
    m_refresh->setObjectName(QStringLiteral("servicesRefresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setCursor(Qt::PointingHandCursor);
    // The returned task is dropped on purpose: a QCoro task starts at the call and runs on without
    // its handle. The lambda also swallows the signal's checked argument.
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    m_bar->addAction(m_refresh);
    m_newContact = new QPushButton(this);
    m_newContact->setObjectName(QStringLiteral("servicesNewContact"));
    m_newContact->setCursor(Qt::PointingHandCursor);
    connect(m_newContact, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
    keepInCorner(m_newContact);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MarineServicesScreen::rebuild);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &MarineServicesScreen::rebuild);
    // m_loading starts out true, so this pass builds the loading body and not an empty list.
    rebuild();
    load();
}

// Compares addresses, not contents: the database found for this widget must be the very same
// object as the account's. The answer depends on where the screen sits in the widget tree, so
// callers ask again each time and do not store it.
bool MarineServicesScreen::mayChange() const
{
    // Personal entries change only where the page's gateway is the account's own.
    return &AccountDatabaseContext::of(this) == &AccountDatabase::instance();
}

AccountDatabase& MarineServicesScreen::directory()
{
    // The directory is the account's own list and no part of a shared boat, whose projection
    // takes no write outside its shared tables: inside a shared boat it is still the account's.
    return AccountDatabase::instance();
}

void MarineServicesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placed under a shared boat only once pushed.
    m_newContact->setVisible(mayChange());
}

QCoro::Task<> MarineServicesScreen::load()
{
    // The loading state is set and the old error dropped before the rebuild, so that the body
    // shows progress while the rows are on their way.
    m_loading = true;
    m_error.reset();
    rebuild();
    ScreenGuard guard(this);
    // The outcome is gathered in locals, because the wait may end, with rows or with an exception,
    // after the screen is gone. Members are written only once the guard has agreed.
    std::optional<QString> failure;
    Rows rows;
    try {
        QCoro::Task<Rows> loading = MarineServiceRecords::load(directory());
        rows = co_await std::move(loading);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!guard.ok())
        co_return;
    // A failure leaves m_rows as it was, but the body then shows only the error; the old rows come
    // back into view with no filter or card until a later load succeeds.
    if (failure)
        m_error = failure;
    else
        m_rows = std::move(rows);
    m_loading = false;
    rebuild();
}

// Runs at start, around each load and on theme or language changes. It refreshes the bar and the
// corner button in place, then remakes the list's body in one of three forms: loading, error, or
// filters with cards. Input survives because the new controls are filled from m_filter.
void MarineServicesScreen::rebuild()
{
    const QString language = servicesLanguage();
    const AppTheme theme = AppTheme::current();
    m_bar->setTitle(pickText(language, "Τοπικές Υπηρεσίες", "Marine Services"));
    m_refresh->setIcon(nauticalIcon(NauticalIcon::Refresh, 24, theme.appBar.foreground));
    const QString refreshLabel = pickText(language, "Ανανέωση", "Refresh");
    m_refresh->setToolTip(refreshLabel);
    m_refresh->setAccessibleName(refreshLabel);
    styleCornerButton(m_newContact, pickText(language, "Νέα επαφή", "New contact"),
                      communitySignIcon(CommunitySign::People, 20, theme.scheme.onPrimaryContainer));
    m_newContact->setVisible(mayChange());

    QVBoxLayout* column = m_list->column();
    // The two panels outlive a rebuild, so they leave the column before it is cleared.
    // removeWidget() only takes them out of the layout; they remain children of the canvas and are
    // added again below. They are created as a pair, so testing one pointer covers both.
    if (m_ads) {
        column->removeWidget(m_ads);
        column->removeWidget(m_publicServices);
    }
    m_list->clear();
    // These pointed into the old body. Left null in the loading and error forms, m_cards makes
    // showCards() return at once and so keeps it from using m_region or m_cardsBox.
    m_region = nullptr;
    m_cards = nullptr;
    QWidget* canvas = m_list->widget();
    column->setSpacing(12);
    // The advertisements of this place and the shared public services, above the local list;
    // both are the cloud's, so a guest, who may not read them, gets the local list alone.
    if (!m_ads && CurrentUser::instance().isSignedIn()) {
        // The sign-in is tested on each rebuild until the panels exist, so a user who signs in
        // later gets them at the next one.
        m_ads = new MarineAdsPanel(QStringLiteral("services"), canvas);
        m_publicServices = new MarinePublicServicesPanel(canvas);
    }
    if (m_ads) {
        column->addWidget(m_ads);
        column->addWidget(m_publicServices);
    }
    if (m_loading) {
        column->addWidget(buildLoadingBody(canvas));
        return;
    }
    if (m_error) {
        QLabel* text = plainLabel(*m_error, 15, 500, theme.scheme.error, canvas);
        text->setObjectName(QStringLiteral("servicesError"));
        text->setAlignment(Qt::AlignCenter);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The stretches above and below centre the message in the height left under the panels.
        column->addStretch(1);
        column->addWidget(text);
        column->addStretch(1);
        return;
    }
    // The text from the filter goes in through the constructor, before the signal is connected, so
    // restoring it does not trigger the handler.
    auto* search = new QLineEdit(m_filter.search, canvas);
    search->setObjectName(QStringLiteral("servicesSearch"));
    search->setPlaceholderText(pickText(language, "Αναζήτηση υπηρεσίας ή περιοχής", "Search service or location"));
    search->addAction(communitySignIcon(CommunitySign::Search, 20, theme.scheme.onSurfaceVariant),
                      QLineEdit::LeadingPosition);
    search->setMinimumHeight(44);
    // Typing redraws the cards only. A full rebuild here would replace the field being typed in
    // and lose its focus and cursor.
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter.search = text;
        showCards();
    });
    column->addWidget(search);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(12);
    QComboBox* category = servicesFilterBox(filters, QStringLiteral("servicesCategory"),
                                            pickText(language, "Κατηγορία", "Category"), canvas);
    category->addItem(pickText(language, "Όλες", "All"), kAllServices);
    for (const MarineServiceCategory& entry : marineServiceCategories())
        category->addItem(pickText(language, entry.greek, entry.english), QString::fromLatin1(entry.key));
    // findData() gives -1 for a key that is not in the box, and the maximum with 0 turns that into
    // the first entry, "All". The index is set before the connection below, so this does not count
    // as a user's choice.
    category->setCurrentIndex(std::max(0, category->findData(m_filter.category)));
    connect(category, &QComboBox::currentIndexChanged, this, [this, category] {
        m_filter.category = category->currentData().toString();
        showCards();
    });
    m_region = servicesFilterBox(filters, QStringLiteral("servicesRegion"), pickText(language, "Περιοχή", "Region"),
                                 canvas);
    m_region->addItem(pickText(language, "Όλες", "All"), kAllServices);
    // Regions come from the loaded rows and have no translation, so the same string serves as
    // label and as data. The selection is left to showCards(), which matches the box to the
    // filter.
    for (const QString& region : marineServiceRegions(m_rows))
        m_region->addItem(region, region);
    connect(m_region, &QComboBox::currentIndexChanged, this, [this] {
        m_filter.region = m_region->currentData().toString();
        showCards();
    });
    column->addLayout(filters);

    m_cardsBox = new QWidget(canvas);
    m_cardsBox->setObjectName(QStringLiteral("servicesCards"));
    m_cards = new QVBoxLayout(m_cardsBox);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(12);
    column->addWidget(m_cardsBox);
    // Room under the last card, so that the floating button never hides it.
    column->addSpacing(88);
    // Takes up the spare height when there are few cards, so that they stay at the top.
    column->addStretch(1);
    showCards();
}

// Fills the card area from m_rows and m_filter and leaves the filter controls in place. It is
// called once per rebuild and again on each filter change, and it does nothing while the body has
// no card area.
void MarineServicesScreen::showCards()
{
    if (!m_cards)
        return;
    clearLayoutLater(m_cards);
    const QString language = servicesLanguage();
    const QString region = marineServiceRegionChoice(m_filter.region, marineServiceRegions(m_rows));
    // Two cases need a correction: the chosen region is no longer accepted for the present rows,
    // or the box was just rebuilt and stands on "All" while the filter still holds a region. With
    // the filter at "Paros" and a new box at "all", the second test is true and the box moves to
    // "Paros".
    if (region != m_filter.region || m_region->currentData().toString() != region) {
        m_filter.region = region;
        // Without the blocker, setCurrentIndex() would run the region handler, which calls
        // showCards() again in the middle of this pass.
        const QSignalBlocker quiet(m_region);
        m_region->setCurrentIndex(std::max(0, m_region->findData(region)));
    }
    const bool own = mayChange();
    const Rows shown = visibleMarineServices(m_rows, m_filter);
    for (const Row& row : shown) {
        // A card offers changes only when both the page and the entry allow them; edit() and
        // remove() test the same two conditions again.
        auto* card = new MarineServiceCard(row, language, own && isPersonalMarineService(row), m_cardsBox);
        connect(card, &MarineServiceCard::openRequested, this, [this](const QString& address) { openUrl(address); });
        // The row is captured by value, because the list it comes from ends with this function,
        // long before a click.
        connect(card, &MarineServiceCard::editRequested, this, [this, row] { edit(row); });
        connect(card, &MarineServiceCard::deleteRequested, this, [this, row] { remove(row); });
        m_cards->addWidget(card);
    }
    // This also appears when rows are loaded but the filter lets none through.
    if (shown.empty()) {
        QLabel* none = plainLabel(pickText(language, "Δεν υπάρχουν υπηρεσίες ακόμα.", "No services yet."), 14, 500,
                                  AppTheme::current().scheme.onSurfaceVariant, m_cardsBox);
        none->setObjectName(QStringLiteral("servicesEmpty"));
        none->setAlignment(Qt::AlignHCenter);
        m_cards->addWidget(none);
    }
}

// The row is taken by value, so the coroutine keeps its own copy while the dialog is open, even if
// the card that asked for it is replaced.
QCoro::Task<> MarineServicesScreen::edit(std::optional<Row> row)
{
    // Without a row the entry test is skipped and only the page's permission counts.
    if ((row && !isPersonalMarineService(*row)) || !mayChange())
        co_return;
    ScreenGuard guard(this);
    const QString language = servicesLanguage();
    QCoro::Task<std::optional<MarineServiceEntry>> asking = MarineServiceDialog::ask(this, language, row);
    std::optional<MarineServiceEntry> entry = co_await std::move(asking);
    // No entry means there is nothing to save, and a closed screen has nowhere to show the result;
    // either ends here, before any write.
    if (!entry || !guard.ok())
        co_return;
    AccountDatabase& records = directory();
    // Both writes are turned into a task that yields a failure text or nothing, the form
    // applyChange() awaits. Only one branch runs, so the entry is moved from once.
    QCoro::Task<> saving = applyChange(row ? failureText(MarineServiceRecords::update(
                                           records, row->value(QStringLiteral("id")).toInt(), std::move(*entry)))
                                           : failureText(MarineServiceRecords::add(records, std::move(*entry))));
    co_await std::move(saving);
}

QCoro::Task<> MarineServicesScreen::remove(Row row)
{
    if (!isPersonalMarineService(row) || !mayChange())
        co_return;
    ScreenGuard guard(this);
    const QString language = servicesLanguage();
    // The entry's name is passed along with the question, so the user can see which one is about
    // to go.
    QCoro::Task<bool> asking = Dialogs::confirm(this, pickText(language, "Διαγραφή υπηρεσίας;", "Delete service?"),
                                                marineServiceValue(row, QStringLiteral("name")),
                                                pickText(language, "Διαγραφή", "Delete"),
                                                pickText(language, "Ακύρωση", "Cancel"), ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard.ok())
        co_return;
    QCoro::Task<> removing = applyChange(
        failureText(MarineServiceRecords::remove(directory(), row.value(QStringLiteral("id")).toInt())));
    co_await std::move(removing);
}

// The task is taken by value and lives in this coroutine until the write is done. After a failure
// the list stays as shown; after a success it is read again from the database, not patched in
// memory.
QCoro::Task<> MarineServicesScreen::applyChange(QCoro::Task<std::optional<QString>> change)
{
    ScreenGuard guard(this);
    const std::optional<QString> failure = co_await std::move(change);
    if (!guard.ok())
        co_return;
    if (failure) {
        TransientBar::show(this, *failure);
        co_return;
    }
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

// The address is taken by value, because the signal's reference may not last through the wait.
QCoro::Task<> MarineServicesScreen::openUrl(QString address)
{
    ScreenGuard guard(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<bool> opening = UrlLauncher::openExternal(QUrl(address));
        // A refusal, reported as false, and an exception are different failures, but both end up
        // in one message below. If the screen closes during the wait only the message is dropped.
        if (!co_await std::move(opening))
            failure = QStringLiteral("Unable to open ") + address;
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (failure && guard.ok())
        TransientBar::show(this, *failure);
}

} // namespace pelorin
