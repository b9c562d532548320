/*
 * Builds the board page either as a hub that opens further boards or as a filtered list of posts
 * and saved listings. When the model emits postsChanged, its posts are converted into m_prepared,
 * filtered into m_matches as indices, and shown by a new published section whose cards find their
 * post through those indices. The three must therefore stay in step: prepare, filter, then
 * rebuild. Saved listings take a shorter way, being filtered while their section is built.
 * Sections are replaced whole and not updated, and the coroutines that open other pages must
 * expect this one to close while they wait.
 */
#include "app/community/marine_community_screen.h"

#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/community/community_ads_port.h"
#include "app/community/community_avatars.h"
#include "app/community/community_bell.h"
#include "app/community/community_board_model.h"
#include "app/community/community_board_rules.h"
#include "app/community/community_board_sections.h"
#include "app/community/community_board_signs.h"
#include "app/community/community_filter_panel.h"
#include "app/community/community_hub_view.h"
#include "app/community/community_moderation_button.h"
#include "app/community/community_notifications_sheet.h"
#include "app/community/community_post_action_row.h"
#include "app/community/community_post_actions.h"
#include "app/community/community_post_card.h"
#include "app/community/community_work_profile_sheet.h"
#include "app/community/listing_composer.h"
#include "app/community/listing_publishing.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/corner_button.h"
#include "app/ui/discard_later.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "app/ui/viewport_column.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The free space under the last card, kept for the new-listing button.
constexpr int kBoardBottomMargin = 100;
constexpr int kPostCardSpacing = 10;
// A readable column on a wide window, as the other list pages keep.
constexpr int kBoardMaxWidth = 900;

QProgressBar* boardProgress(const char* name, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(name));
    // An equal minimum and maximum of 0 makes Qt show a busy indicator, since the length of a load
    // is not known.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    return bar;
}

QToolButton* boardSectionButton(const char* name, const QIcon& icon, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A section is swapped whole; the old one may be emitting the click that asked for this.
void replaceBoardSection(QVBoxLayout* column, QWidget*& slot, QWidget* fresh)
{
    // The layout hands back the old section's item, which is ours to free.
    delete column->replaceWidget(slot, fresh);
    // slot refers to the page's own pointer, so the old section is handed over before the pointer
    // is overwritten. Afterwards m_published or m_drafts names the new section, which the next
    // swap has to find in the column.
    discardLater(slot);
    slot = fresh;
}

} // namespace

// The order of construction matters: the model and the avatars come before buildBody, which
// already asks the model for its state. The arguments are moved into m_arguments, so the body
// reads only the member.
MarineCommunityScreen::MarineCommunityScreen(MarineCommunityArguments arguments, QWidget* parent)
    : QWidget(parent), m_arguments(std::move(arguments)), m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("marineCommunityScreen"));
    m_model = new CommunityBoardModel(m_arguments.showList, m_language, this);
    m_avatars = new CommunityAvatars(this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_bar = new NauticalAppBar(this);
    m_bar->setTitle(communityBoardTitle(m_arguments.jobsMode, m_arguments.seekingWork, m_language));
    m_bell = new CommunityBell(m_language, m_bar);
    connect(m_bell, &CommunityBell::clicked, this, [this] { CommunityNotificationsSheet::open(this, m_bell); });
    m_bar->addAction(m_bell);
    m_moderation = communityModerationButton(m_language, m_bar);
    m_bar->addAction(m_moderation);
    connect(m_moderation, &QToolButton::clicked, this, &MarineCommunityScreen::openModeration);
    page->addWidget(m_bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("boardScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->addWidget(m_scroll, 1);
    // Runs before m_newListing exists, which is why rebuildDrafts tests that pointer.
    buildBody();

    // The indices in m_matches belong to the previous posts, so they are computed anew before any
    // card is built from them.
    connect(m_model, &CommunityBoardModel::postsChanged, this, [this] {
        preparePosts();
        rebuildPublished();
    });
    connect(m_model, &CommunityBoardModel::draftsChanged, this, &MarineCommunityScreen::rebuildDrafts);
    // A child of the page and not of the scroll area, so the button stays in its corner while the
    // list scrolls under it.
    if (m_arguments.showList) {
        m_newListing = new QPushButton(this);
        m_newListing->setObjectName(QStringLiteral("newListingButton"));
        connect(m_newListing, &QPushButton::clicked, this, [this] { composeListing(*this); });
        styleNewListing();
        keepInCorner(m_newListing, 16);
    }
    connect(m_model, &CommunityBoardModel::unreadChanged, this, [this] { m_bell->setCount(m_model->unreadCount()); });
    connect(m_model, &CommunityBoardModel::moderatorChanged, this,
            [this] { m_moderation->setVisible(m_model->isModerator()); });
    connect(m_model, &CommunityBoardModel::message, this, &MarineCommunityScreen::showMessage);
    // The filter panel and the hub restyle themselves; the sections are built again.
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        // A theme change alters neither the posts nor the filter, so m_matches still holds and no
        // new filtering is needed.
        rebuildPublished();
        rebuildDrafts();
        styleNewListing();
    });
    // Once the navigator holds the page, so a failure said at once finds its transient bar.
    QMetaObject::invokeMethod(m_model, &CommunityBoardModel::start, Qt::QueuedConnection);
}

MarineCommunityScreen::~MarineCommunityScreen() = default;

// A variant that holds no map gives an empty one, and fromMap then works from that.
QWidget* MarineCommunityScreen::fromRoute(const QVariant& arguments)
{
    return new MarineCommunityScreen(MarineCommunityArguments::fromMap(arguments.toMap()));
}

// The texts are taken by value because the coroutine lives until the opened page closes. The
// context is used only before the wait, so it may go away during it.
QCoro::Task<> MarineCommunityScreen::openPublicationNotification(QWidget* context, QString postId, QString eventType)
{
    const MarineCommunityArguments board = MarineCommunityArguments::forPublication(postId, eventType);
    QCoro::Task<QVariant> opened = RootNavigator::of(context).pushNamed(QLatin1String(routes::kMarineCommunity),
                                                                        board.toMap());
    co_await std::move(opened);
}

// Put together from the constant arguments, so the filter panel, the matcher and the drafts filter
// work with the same mode.
CommunityBoardMode MarineCommunityScreen::mode() const
{
    return {m_arguments.jobsMode, m_arguments.seekingWork, m_arguments.focusPostId};
}

void MarineCommunityScreen::setFilter(const CommunityBoardFilter& filter)
{
    m_filter = filter;
    // Keeps the panel in step when the filter is set from code. When the panel itself reported the
    // change, both filters are already equal and it is left alone, which also ends the round trip
    // through its changed signal.
    if (m_panel && m_panel->filter() != filter)
        m_panel->setFilter(filter);
    applyFilter();
    rebuildPublished();
    rebuildDrafts();
}

// Applies the same test as applyFilter, but to a post passed in, which need not be among the
// model's posts. Today's date is part of the test, so the answer can differ on another day.
bool MarineCommunityScreen::showsPost(const JsonValue& post) const
{
    return CommunityPostMatcher(m_filter, mode(), Clock::instance().now().date())
        .matches(CommunityBoardPost::from(post));
}

void MarineCommunityScreen::buildBody()
{
    auto* page = new QWidget(m_scroll);
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(page);
    content->setObjectName(QStringLiteral("boardContent"));
    content->setMaximumWidth(kBoardMaxWidth);
    centring->addWidget(content);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 16, 16, kBoardBottomMargin);
    m_column->setSpacing(12);
    // The featured advertisements head both forms; the panel hides itself when none shows. A
    // guest has no access to them, and their failure would hide the board's own messages.
    if (CurrentUser::instance().isSignedIn())
        m_column->addWidget(CommunityAdsPort::instance().panel(QStringLiteral("featured"), content));
    // The hub leaves m_panel, m_published and m_drafts null, and the rebuild methods return early
    // on that. A signal from the model or the theme is therefore harmless in this form.
    if (!m_arguments.showList) {
        auto* hub = new CommunityHubView(content);
        connect(hub, &CommunityHubView::boardChosen, this, &MarineCommunityScreen::openBoard);
        m_column->addWidget(hub);
    } else {
        m_panel = new CommunityFilterPanel(mode(), m_filter, content);
        connect(m_panel, &CommunityFilterPanel::changed, this, [this] { setFilter(m_panel->filter()); });
        m_column->addWidget(m_panel);
        // Empty placeholders that fix the order in the column. replaceBoardSection can only swap a
        // widget that is already there, so both must be added before the first rebuild.
        m_published = new QWidget(content);
        m_drafts = new QWidget(content);
        m_column->addWidget(m_published);
        m_column->addWidget(m_drafts);
    }
    m_column->addStretch(1);
    m_scroll->setWidget(page);
    // The first fill waits until the page sits in m_scroll, whose scroll position rebuildPublished
    // reads.
    if (m_arguments.showList) {
        applyFilter();
        rebuildPublished();
        rebuildDrafts();
    }
}

// m_prepared keeps the order and length of the model's posts, so one index serves both. Converting
// once here spares applyFilter the work on each change of the filter.
void MarineCommunityScreen::preparePosts()
{
    m_prepared.clear();
    m_prepared.reserve(m_model->posts().size());
    for (const JsonValue& post : m_model->posts())
        m_prepared.push_back(CommunityBoardPost::from(post));
    applyFilter();
}

// Stores positions and not posts: if only the posts at 1 and 4 of five pass, m_matches becomes {1,
// 4}. One matcher serves the whole run, so all posts are judged by the same date.
void MarineCommunityScreen::applyFilter()
{
    m_matches.clear();
    const CommunityPostMatcher matcher(m_filter, mode(), Clock::instance().now().date());
    for (int index = 0; index < int(m_prepared.size()); ++index) {
        if (matcher.matches(m_prepared[index]))
            m_matches.push_back(index);
    }
}

void MarineCommunityScreen::rebuildPublished()
{
    if (!m_published)
        return;
    // A reload shows its progress in place of the cards, which come back where they were.
    const int shown = m_scroll->verticalScrollBar()->value();
    // The position is saved only while cards are still on show. With the list at 640, the first
    // rebuild of a reload stores 640; a second one during the same load, say after a theme change,
    // finds only the progress bar and leaves the 640 as it is.
    if (m_model->loadingPosts() && m_published->findChild<ViewportColumn*>())
        m_placeBeforeLoading = shown;
    int place = shown;
    // The first rebuild after loading takes the saved place and clears it, so later rebuilds go by
    // the current scroll position again.
    if (!m_model->loadingPosts() && m_placeBeforeLoading) {
        place = *m_placeBeforeLoading;
        m_placeBeforeLoading.reset();
    }
    // The new section is built while m_published still names the old one, because publishedSection
    // passes that old widget on to the ViewportColumn. The swap must come second.
    replaceBoardSection(m_column, m_published, publishedSection(m_column->parentWidget(), place));
}

void MarineCommunityScreen::rebuildDrafts()
{
    if (!m_drafts)
        return;
    replaceBoardSection(m_column, m_drafts, draftsSection(m_column->parentWidget()));
    // No new listing can be started while the drafts are loading; the rebuild after loading
    // enables the button again.
    if (m_newListing)
        m_newListing->setEnabled(!m_model->loadingDrafts());
}

QWidget* MarineCommunityScreen::publishedSection(QWidget* parent, int place)
{
    // Colours are fixed when the section is built, hence the rebuild on a theme change.
    const AppTheme theme = AppTheme::current();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("publishedSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QToolButton* refresh = boardSectionButton("refreshPostsButton",
                                              nauticalIcon(NauticalIcon::Refresh, 22, theme.scheme.primary),
                                              pickText(m_language, "Ανανέωση", "Refresh"), section);
    connect(refresh, &QToolButton::clicked, m_model, [this] { m_model->refreshPosts(); });
    column->addWidget(
        communitySectionHeading(communityMegaphonePixmap(26, theme.scheme.onPrimaryContainer, devicePixelRatioF()),
                                pickText(m_language, "Δημοσιευμένες αγγελίες", "Published listings"),
                                pickText(m_language, "Αγγελίες και συζητήσεις από την κοινότητα",
                                         "Listings and discussions from the community"),
                                refresh, section));
    // The heading with its refresh button is already in place, so a failed load can be tried again
    // from the same section. Loading is tested first and hides an earlier error.
    if (m_model->loadingPosts()) {
        column->addWidget(boardProgress("postsProgress", section));
    } else if (const std::optional<QString>& error = m_model->postsError()) {
        QLabel* failed = plainLabel(*error, 15, 500, theme.scheme.error, section);
        failed->setObjectName(QStringLiteral("postsError"));
        column->addWidget(failed);
    } else if (m_matches.empty()) {
        // Goes by the matches and not by the posts: with 20 posts loaded and none passing the
        // filter, this card shows as well.
        QWidget* empty = communityEmptyCard(
            fleetPixmap(FleetIcon::SailingOutlined, 34, theme.scheme.onSecondaryContainer, devicePixelRatioF()),
            pickText(m_language, "Δεν υπάρχουν αγγελίες ακόμα", "No listings yet"),
            pickText(
                m_language,
                "Δημοσίευσε την πρώτη σου αγγελία για να βρεις συνεργάτες, υπηρεσίες ή να μοιραστείς μια ανάγκη με τη ναυτική κοινότητα.",
                "Publish the first listing to find collaborators, services, or share a need with the maritime community."),
            section);
        empty->setObjectName(QStringLiteral("noPostsCard"));
        column->addWidget(empty);
    } else {
        // The column gets a count and a factory that turns a position in m_matches into a card.
        // Whoever changes m_matches must rebuild this section, or the count and the positions no
        // longer fit.
        auto* cards = new ViewportColumn(
            m_scroll, int(m_matches.size()),
            [this](int match, QWidget* cardParent) { return postCard(match, cardParent); }, kPostCardSpacing,
            m_published, place, section);
        cards->setObjectName(QStringLiteral("cardColumn"));
        column->addWidget(cards);
    }
    return section;
}

QWidget* MarineCommunityScreen::postCard(int match, QWidget* parent)
{
    // Two steps lead to the post: with m_matches {1, 4}, card 1 shows the post at index 4.
    const JsonValue& post = m_model->posts()[std::size_t(m_matches[std::size_t(match)])];
    const bool shortProfile = m_arguments.jobsMode && isSeekingWork(post);
    const QString ownPhoto = ownPhotoAddress(CloudAuthentication::instance().currentUser());
    auto* card = new CommunityPostCard(publishedCardContent(post, shortProfile, ownPhoto, m_language), *m_avatars,
                                       parent);
    if (shortProfile) {
        QPushButton* profile = card->addProfileButton(pickText(m_language, "Προβολή προφίλ", "View profile"));
        // post is a reference into the model's list, but the capture copies the value, so a click
        // still has its post after a reload.
        connect(profile, &QPushButton::clicked, this, [this, post] { openWorkProfile(*this, post); });
    }
    auto* actions = new CommunityPostActionRow(post, m_language, card);
    connect(actions, &CommunityPostActionRow::triggered, this,
            [this, post](CommunityPostAction action) { runCommunityPostAction(*this, action, post); });
    card->addActionRow(actions);
    return card;
}

QWidget* MarineCommunityScreen::draftsSection(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("draftsSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Stays null for a guest, and the heading then gets null in place of a button.
    QToolButton* sync = nullptr;
    if (CurrentUser::instance().isSignedIn()) {
        sync = boardSectionButton("syncDraftsButton", nauticalIcon(NauticalIcon::CloudUpload, 22, theme.scheme.primary),
                                  pickText(m_language, "Συγχρονισμός προσχεδίων", "Sync drafts"), section);
        sync->setEnabled(!m_model->syncingDrafts());
        connect(sync, &QToolButton::clicked, m_model, [this] { m_model->syncDrafts(true); });
    }
    column->addWidget(communitySectionHeading(
        communityNotePixmap(26, theme.scheme.onPrimaryContainer, devicePixelRatioF()),
        pickText(m_language, "Αποθηκευμένες αγγελίες", "Saved listings"),
        pickText(m_language, "Ιδιωτικές αγγελίες που μπορείς να επεξεργαστείς ή να δημοσιεύσεις",
                 "Private listings you can edit or publish later"),
        sync, section));
    // Returns with the heading and the progress bar alone, so neither old drafts nor the empty
    // card show during a load.
    if (m_model->loadingDrafts()) {
        column->addWidget(boardProgress("draftsProgress", section));
        return section;
    }
    // Counts the drafts that pass the filter, so the empty card also appears when drafts exist but
    // none of them match.
    int shown = 0;
    for (const JsonValue& draft : m_model->drafts()) {
        if (!matchesDraft(draft, m_filter, mode()))
            continue;
        auto* card = new CommunityDraftCard(draftCardContent(draft, m_language), m_language, section);
        // The three actions each keep their own copy of the draft, since the loop's reference ends
        // with the rebuild.
        connect(card, &CommunityDraftCard::publishClicked, this, [this, draft] { publishDraft(*this, draft); });
        connect(card, &CommunityDraftCard::editClicked, this, [this, draft] { composeListing(*this, draft); });
        connect(card, &CommunityDraftCard::deleteClicked, this, [this, draft] { deleteDraft(*this, draft); });
        column->addWidget(card);
        ++shown;
    }
    if (shown == 0) {
        QWidget* empty = communityEmptyCard(
            nauticalPixmap(NauticalIcon::Description, 34, theme.scheme.onSecondaryContainer, devicePixelRatioF()),
            pickText(m_language, "Δεν έχεις αποθηκευμένες αγγελίες", "No saved listings"),
            pickText(m_language,
                     "Εδώ θα εμφανίζονται οι αγγελίες που αποθηκεύεις για μελλοντική δημοσίευση ή επεξεργασία.",
                     "Listings saved for publishing or editing later will appear here."),
            section);
        empty->setObjectName(QStringLiteral("noDraftsCard"));
        column->addWidget(empty);
    }
    return section;
}

// Starts from fresh arguments and takes over only the boat from this board and the two mode fields
// from the tile. Nothing of this page is used after the wait, so it may close meanwhile.
QCoro::Task<> MarineCommunityScreen::openBoard(CommunityBoardMode chosen)
{
    MarineCommunityArguments board;
    board.boatId = m_arguments.boatId;
    board.boatName = m_arguments.boatName;
    board.showList = true;
    board.jobsMode = chosen.jobsMode;
    board.seekingWork = chosen.seekingWork;
    QCoro::Task<QVariant> opened = RootNavigator::of(this).pushNamed(QLatin1String(routes::kMarineCommunity),
                                                                     board.toMap());
    co_await std::move(opened);
}

void MarineCommunityScreen::styleNewListing()
{
    if (!m_newListing)
        return;
    // Three states: unset gives the general label, true the one for seeking work, false the one
    // for hiring. The optional itself must be tested before its value is read.
    const std::optional<bool>& seeking = m_arguments.seekingWork;
    const QString label = !seeking ? pickText(m_language, "Νέα αγγελία", "New listing")
        : *seeking                 ? pickText(m_language, "Αναζητώ εργασία", "I’m seeking work")
                                   : pickText(m_language, "Αναζητώ πλήρωμα", "I’m hiring crew");
    styleCornerButton(m_newListing, label,
                      fleetIcon(FleetIcon::Add, 20, AppTheme::current().scheme.onPrimaryContainer));
    // Set here too, because the button did not exist yet when buildBody ran the first
    // rebuildDrafts.
    m_newListing->setEnabled(!m_model->loadingDrafts());
    // Restyling may change the button's size, so it is placed again.
    placeInCorner(m_newListing, 16);
}

QCoro::Task<> MarineCommunityScreen::openModeration()
{
    // The board can close while the moderation page is open; without this guarded pointer the
    // refresh below would reach a deleted model.
    QPointer<MarineCommunityScreen> board(this);
    QCoro::Task<QVariant> opened = RootNavigator::of(this).pushNamed(QLatin1String(routes::kMarineCommunityModeration));
    co_await std::move(opened);
    if (!board)
        co_return;
    QCoro::Task<> refreshing = m_model->refreshPosts();
    co_await std::move(refreshing);
}

void MarineCommunityScreen::showMessage(const QString& text)
{
    TransientBar::show(this, text);
}

} // namespace pelorin
