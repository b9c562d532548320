/*
 * Opens the shared boat view as a member, as the owner in preview and as an administrator, and
 * checks which database, rights, texts and pages each of them gets. Two navigators are in play:
 * the root one holds the view, and view->pages() holds the dashboard with whatever opens above it,
 * so most checks ask both which page is on top. Dialog answers and server faults are queued before
 * the action that uses them, and dialog requests are read back afterwards. A reload replaces the
 * dashboard, so tests fetch it again through dashboardOf after settle instead of keeping the
 * pointer.
 */
#include "app/core/texts.h"
#include "app/dashboard/shared_tasks_entry.h"
#include "app/store/account_database_context.h"
#include "tests/app/dashboard/shared_boat_view_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace pelorin;
using namespace pelorin::test;

// Opens each destination twice, first from the shared dashboard and then from the fleet, and
// compares the database and access that the page finds through its ancestors. The same route must
// give the shared boat's database in the first case and the account's own in the second.
TEST_F(SharedBoatViewTest, EveryPageOpenedFromTheSharedDashboardWorksOnTheSharedBoat)
{
    signIn(kViewMember);
    UnifiedSharedBoatScreen* view = openView();
    ASSERT_EQ(view->error(), std::nullopt);
    DashboardScreen* dashboard = dashboardOf(view);
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->boatName(), QString::fromUtf8(kViewBoatName));
    // The boat has the id 1 within the shared database, which is why the page arguments below
    // carry 1 and not the workspace id.
    EXPECT_EQ(dashboard->boatId(), 1);
    // The first load counts too, so the counter stands at 1 before anything has been refreshed.
    EXPECT_EQ(view->reloadCount(), 1);
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(dashboard);
    ASSERT_TRUE(scope);
    AccountDatabase* shared = scope->database();
    ASSERT_TRUE(shared);
    // Without this the later comparisons would mean nothing, as shared and own would be the same
    // object.
    ASSERT_NE(shared, &AccountDatabase::instance());
    EXPECT_EQ(scope->boat().value(QStringLiteral("localBoatUuid")).toString(), QStringLiteral("remote-boat"));

    // Every section a tile opens, and every page the dashboard itself opens by name.
    std::vector<std::pair<QString, QVariantMap>> destinations;
    // Entries marked personalOnly are left out, because they are not offered on a shared boat.
    for (const SectionEntry& entry : SectionTable::instance().entries()) {
        if (!entry.personalOnly)
            destinations.emplace_back(entry.route, entry.arguments);
    }
    for (const char* route : {routes::kAccountSettings, routes::kNotificationSettings, routes::kAppearanceSettings,
                              routes::kLanguageSettings, routes::kAbout, routes::kMaintenance, routes::kDocumentsSetup})
        destinations.emplace_back(QLatin1String(route), QVariantMap());
    // Guards against an almost empty section table, with which the loops below would pass without
    // checking much.
    ASSERT_GT(destinations.size(), 10u);

    // The navigator is found from the page the push starts at: from the dashboard it is the view's
    // own stack, from the fleet the root one. Arguments are taken by value because the boat's
    // entries are added to them for this push.
    const auto pushAndCheck =
        [](QWidget* from, const QString& route, QVariantMap arguments, AccountDatabase* expected, bool sharedBoat) {
        SCOPED_TRACE(route.toStdString() + (sharedBoat ? " shared" : " own"));
        RootNavigator& stack = RootNavigator::of(from);
        BoatPageArguments{1, QString::fromUtf8(kViewBoatName), QStringLiteral("en")}.addTo(arguments);
        const int depth = stack.depth();
        auto opened = test::awaitInBackground(stack.pushNamed(route, arguments));
        // The depth must have grown at once; otherwise currentPage would be the page underneath
        // and the checks would run against it.
        ASSERT_EQ(stack.depth(), depth + 1);
        QWidget* page = stack.currentPage();
        EXPECT_EQ(&AccountDatabaseContext::of(page), expected);
        EXPECT_EQ(BoatAccess::shared(page), sharedBoat);
        // A dialog over the page sits in the same stack and scope.
        auto asked = test::awaitInBackground(
            Dialogs::confirm(page, QStringLiteral("?"), QString(), QStringLiteral("OK"), QString()));
        ModalOverlay* overlay = ModalOverlay::topmost(page);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(&AccountDatabaseContext::of(overlay->content()), expected);
        EXPECT_EQ(&RootNavigator::of(overlay->content()), &stack);
        // The dialog is closed and its answer awaited before the page under it is popped, so that
        // no question is left waiting on a page that goes away.
        ModalOverlay::close(overlay->content(), false);
        EXPECT_TRUE(test::waitUntil([&] { return asked->done; }));
        stack.pop();
        EXPECT_TRUE(test::waitUntil([&] { return opened->done; }));
        test::runDeferredDeletes();
    };
    for (const auto& [route, arguments] : destinations) {
        pushAndCheck(dashboard, route, arguments, shared, true);
        // The page opened inside the view's stack, so the root navigator still has the view on
        // top.
        EXPECT_EQ(RootNavigator::instance().currentPage(), view);
    }
    // A page reads its database while it is built, before it is placed: it already gets the
    // shared boat's.
    AccountDatabase* seenWhileBuilt = nullptr;
    // The builder records the database while its widget has no parent yet, when looking through
    // ancestors could find nothing. It writes to a local of this test, so the route must not be
    // opened after the test ends.
    RootNavigator::instance().registerRoute(QStringLiteral("probe"), [&seenWhileBuilt](const QVariant&) {
        auto* page = new QWidget;
        seenWhileBuilt = &AccountDatabaseContext::of(page);
        return page;
    });
    auto probe = test::awaitInBackground(RootNavigator::of(dashboard).pushNamed(QStringLiteral("probe")));
    EXPECT_EQ(seenWhileBuilt, shared);
    RootNavigator::of(dashboard).pop();
    // The same route pushed on the root stack, while the view is still open underneath, must see
    // the account's own database again: the shared one applies to the stack that builds the page.
    auto outside = test::awaitInBackground(RootNavigator::instance().pushNamed(QStringLiteral("probe")));
    EXPECT_EQ(seenWhileBuilt, &AccountDatabase::instance());
    RootNavigator::instance().pop();

    // The same pages opened outside a shared boat use the account's own database.
    RootNavigator::instance().popPage(view);
    // The view has to be closed before the second round, so that no shared scope is open while the
    // pages are opened from the fleet.
    ASSERT_TRUE(test::waitUntil([&] { return viewClosed->done; }));
    for (const auto& [route, arguments] : destinations)
        pushAndCheck(fleet, route, arguments, &AccountDatabase::instance(), false);
}

// Runs both ways of reloading with a page open above the dashboard, then steps back twice to leave
// the view.
TEST_F(SharedBoatViewTest, AReloadClosesThePagesAboveAndShowsANewDashboardAndBackLeavesTheView)
{
    signIn(kViewMember);
    UnifiedSharedBoatScreen* view = openView();
    const struct {
        const char* way;
        std::function<void(DashboardScreen*)> reload;
    } ways[] = {
        {"the dashboard's refresh",
         [](DashboardScreen* dashboard) { dashboard->findChild<QAbstractButton*>(QStringLiteral("refreshButton"))->click(); }},
        {"Refresh shared data",
         [](DashboardScreen* dashboard) {
             // An assertion in this lambda ends the lambda and not the test; the test then notices
             // because no load has started.
             auto* menu = dashboard->findChild<GoogleProfileMenuButton*>(QStringLiteral("accountMenuButton"));
             ASSERT_TRUE(menu);
             std::vector<GoogleProfileMenuItem> items = menu->sheetItems();
             QStringList titles;
             for (const GoogleProfileMenuItem& item : items)
                 titles << item.title;
             // Shared only, just before About.
             const qsizetype refresh = titles.indexOf(QStringLiteral("Refresh shared data"));
             ASSERT_GE(refresh, 0) << titles.join(QLatin1Char(',')).toStdString();
             EXPECT_EQ(titles.value(refresh + 1), QStringLiteral("About"));
             items[std::size_t(refresh)].action();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // QPointer turns null when its object is deleted, which is how the checks below tell that
        // the old dashboard and the page above it are really gone and not just hidden.
        QPointer<DashboardScreen> before = dashboardOf(view);
        ASSERT_TRUE(before);
        const int count = view->reloadCount();
        auto opened = test::awaitInBackground(RootNavigator::of(before).pushNamed(
            QLatin1String(routes::kMaintenance),
            BoatPageArguments{1, QString::fromUtf8(kViewBoatName), QStringLiteral("en")}.toMap()));
        // The pushed page must be a different widget from the dashboard, or the check that it
        // closes would prove nothing.
        QPointer<QWidget> page = view->pages()->currentPage();
        ASSERT_NE(page.data(), before.data());

        way.reload(before);
        // Loading is set by the click or action itself, before events are processed. If it were
        // set later, settle could return before the reload had begun.
        EXPECT_TRUE(view->isLoading());
        EXPECT_TRUE(test::waitUntil([&] { return opened->done; })) << "the page above closes";
        settle(view);
        EXPECT_EQ(view->reloadCount(), count + 1);
        EXPECT_FALSE(page);
        EXPECT_FALSE(before);
        ASSERT_TRUE(dashboardOf(view));
        // A depth of 1 shows that the new dashboard replaced the old stack instead of being laid
        // on top of it.
        EXPECT_EQ(view->pages()->depth(), 1);
    }

    // Back on a pushed page returns to the dashboard; back on the dashboard leaves the view.
    DashboardScreen* dashboard = dashboardOf(view);
    auto opened = test::awaitInBackground(RootNavigator::of(dashboard).pushNamed(QLatin1String(routes::kAbout)));
    // With two pages in the inner stack, going back takes the upper one and the view stays where
    // it is.
    EXPECT_TRUE(view->pages()->goBack());
    EXPECT_TRUE(test::waitUntil([&] { return opened->done; }));
    EXPECT_EQ(view->pages()->currentPage(), dashboard);
    EXPECT_EQ(RootNavigator::instance().currentPage(), view);
    // With the dashboard alone in the inner stack, the same call closes the view itself on the
    // root stack, and it still reports the step as handled.
    EXPECT_TRUE(view->pages()->goBack());
    EXPECT_TRUE(test::waitUntil([&] { return viewClosed->done; }));
    EXPECT_EQ(RootNavigator::instance().currentPage(), fleet);
}

TEST_F(SharedBoatViewTest, TheFleetCardOpensTheViewAndTheFleetReloadsWhenItIsLeft)
{
    signIn(kViewMember);
    auto* myBoats = new MyBoatsScreen;
    RootNavigator::instance().setRoot(myBoats);
    ASSERT_TRUE(test::waitUntil([&] { return !myBoats->isLoading(); }));
    test::runDeferredDeletes();
    // The card's object name ends in the workspace id, so the right boat is found even if the
    // fleet lists several.
    QPointer<QAbstractButton> card = myBoats->findChild<QAbstractButton*>(QStringLiteral("openSharedBoat_")
                                                                          + workspaceId);
    ASSERT_TRUE(card);
    bool reloaded = false;
    // Connected after the first load has ended, so the flag can be set only by a later one.
    QObject::connect(myBoats, &MyBoatsScreen::boatsLoaded, myBoats, [&reloaded] { reloaded = true; });
    card->click();
    auto* view = qobject_cast<UnifiedSharedBoatScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(view);
    settle(view);
    ASSERT_TRUE(dashboardOf(view));
    // Opening the boat must not reload the fleet; the reload belongs to leaving it.
    EXPECT_FALSE(reloaded);
    // Escape on the dashboard acts as back, and with no page above the dashboard it closes the
    // whole view.
    QTest::keyClick(dashboardOf(view), Qt::Key_Escape);
    EXPECT_EQ(RootNavigator::instance().currentPage(), myBoats);
    EXPECT_TRUE(test::waitUntil([&] { return reloaded; }));
}

// The view reads the member's access twice in one load and refuses to go on if the two answers
// differ, so a dashboard is not built from rights that no longer hold.
TEST_F(SharedBoatViewTest, AccessChangedBetweenTheTwoReadsShowsTheErrorPageAndRetryOpensTheDashboard)
{
    signIn(kViewMember);
    // The hook runs after the next crew call has been answered, which is the first read of the
    // load. It adds maintenance.update, so the second read sees other rights than the first.
    server().service().faults().afterNext(crewFunction(), [this] {
        setMemberRights(
            R"({"documents.read":true,"documents.download":true,"maintenance.read":true,"maintenance.update":true})");
    });
    UnifiedSharedBoatScreen* view = openView();
    EXPECT_EQ(view->error(), QStringLiteral("Bad state: Access changed. Refresh again."));
    // After a failed load there is no inner stack at all, which is why dashboardOf checks pages()
    // before using it.
    EXPECT_FALSE(view->pages());
    auto* page = view->findChild<QWidget*>(QStringLiteral("sharedBoatError"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->findChild<NauticalAppBar*>()->title(), QString::fromUtf8(kViewBoatName));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("loadError"))->text(),
              QStringLiteral("Bad state: Access changed. Refresh again."));
    auto* retry = page->findChild<QAbstractButton*>(QStringLiteral("retryButton"));
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));

    // The hook has been used up, so both reads of this load see the widened rights and agree.
    retry->click();
    settle(view);
    EXPECT_EQ(view->error(), std::nullopt);
    ASSERT_TRUE(dashboardOf(view));
    // The added right is in force, so the retry read the access anew instead of keeping the answer
    // of the first attempt.
    EXPECT_TRUE(BoatAccess::allows(dashboardOf(view), CrewPermission::MaintenanceUpdate));
}

// Opens the same member's view by two roads, directly as the owner and through the accounts screen
// as an administrator. Both must end with the member's rights, even though the viewer could do
// more on their own.
TEST_F(SharedBoatViewTest, APreviewShowsTheMembersBoatReadOnlyUnderItsBannerUntilLeft)
{
    const struct {
        const char* who;
        std::function<UnifiedSharedBoatScreen*(SharedBoatViewTest&)> open;
    } previews[] = {
        {"the owner",
         [](SharedBoatViewTest& test) {
             test.signIn(kViewOwner);
             return test.openView(test.memberUid, kViewMember);
         }},
        {"an administrator",
         [](SharedBoatViewTest& test) {
             test.signIn(kViewAdmin);
             auto* admins = new AdminAccountsScreen;
             auto shown = test::awaitInBackground(RootNavigator::instance().push(admins));
             // The preview runs on after this call, so the wait below looks for the moment the
             // view is on top of the root stack.
             admins->_previewCrew(viewObject({{"uid", test.memberUid}, {"email", kViewMember}}));
             EXPECT_TRUE(test::waitUntil([&] { return qobject_cast<UnifiedSharedBoatScreen*>(RootNavigator::instance().currentPage()); }));
             auto* view = qobject_cast<UnifiedSharedBoatScreen*>(RootNavigator::instance().currentPage());
             settle(view);
             return view;
         }},
    };
    for (const auto& preview : previews) {
        SCOPED_TRACE(preview.who);
        UnifiedSharedBoatScreen* view = preview.open(*this);
        ASSERT_TRUE(view);
        ASSERT_EQ(view->error(), std::nullopt);
        auto* banner = view->findChild<NauticalAppBar*>(QStringLiteral("previewBanner"));
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->title(), QStringLiteral("Viewing as ") + kViewMember);
        DashboardScreen* dashboard = dashboardOf(view);
        ASSERT_TRUE(dashboard);
        // The member's rights, not the owner's or an administrator's.
        EXPECT_TRUE(BoatAccess::allows(dashboard, CrewPermission::DocumentsDownload));
        EXPECT_FALSE(BoatAccess::allows(dashboard, CrewPermission::DocumentsUpdate));
        EXPECT_FALSE(BoatAccess::allows(dashboard, CrewPermission::FinancesRead));
        // No bell, no crew-profile notice, and the attachments do nothing.
        EXPECT_FALSE(dashboard->findChild<NotificationCenterButton*>());
        // Gives work queued by the dashboard a chance to run; a notice that appears late would
        // otherwise be missed.
        QCoreApplication::processEvents();
        EXPECT_FALSE(dashboard->findChild<QWidget*>(QStringLiteral("crewProfileNotice")));
        // Clears requests recorded earlier, so an empty list afterwards speaks for this call
        // alone.
        Dialogs::resetForTesting();
        askAttachments(dashboard, QStringLiteral("epirb"));
        EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());

        // The owner's round has the fleet and the view, depth 2, so the exit must land on the
        // fleet. The administrator's has the accounts screen between them, depth 3; there opener
        // is null and only leaving the view is checked.
        QWidget* opener = RootNavigator::instance().depth() > 2 ? nullptr : fleet;
        banner->findChild<QAbstractButton*>(QStringLiteral("exitPreviewButton"))->click();
        EXPECT_NE(RootNavigator::instance().currentPage(), view);
        if (opener) {
            EXPECT_EQ(RootNavigator::instance().currentPage(), opener);
        }
        // Removes the accounts screen of the administrator's round as well, so each round starts
        // from the fleet alone.
        RootNavigator::instance().popUntilRoot();
        test::runDeferredDeletes();
    }
}

// Covers what happens before the preview opens: with two boats a choice is asked, and with none a
// message is shown in place of a view.
TEST_F(SharedBoatViewTest, TheAdministratorsPreviewAsksWhichBoatOrSaysThereIsNone)
{
    // A second workspace with the member in it, so the administrator must choose.
    const QString second = createWorkspace(QStringLiteral("second-boat"), QStringLiteral("Θάλασσα"));
    joinAsMember(second, R"({"documents.read":true})");
    signIn(kViewAdmin);
    auto* admins = new AdminAccountsScreen;
    auto shown = test::awaitInBackground(RootNavigator::instance().push(admins));

    // The answer is queued before the question is asked. Index 1 is the second option offered.
    Dialogs::answerNextChoiceForTesting(1);
    // The task is kept, because it lasts as long as the view is open and ends after the exit
    // below.
    auto previewing = test::startTask(admins->_previewCrew(viewObject({{"uid", memberUid}, {"email", kViewMember}})));
    ASSERT_TRUE(test::waitUntil(
        [&] { return qobject_cast<UnifiedSharedBoatScreen*>(RootNavigator::instance().currentPage()); }));
    auto* view = qobject_cast<UnifiedSharedBoatScreen*>(RootNavigator::instance().currentPage());
    settle(view);
    // The choice came first, in the order the boats were listed; the second one is shown.
    const QList<DialogRequest> asked = Dialogs::requestsForTesting();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, QStringLiteral("Επίλεξε κοινό σκάφος"));
    ASSERT_EQ(asked[0].options.size(), 2);
    EXPECT_TRUE(asked[0].options.contains(QStringLiteral("Θάλασσα")));
    ASSERT_TRUE(dashboardOf(view));
    // Compared with the option that was picked and not with a fixed name, so the test does not
    // depend on the order in which the server lists the two boats.
    EXPECT_EQ(dashboardOf(view)->boatName(), asked[0].options[1]);
    view->findChild<QAbstractButton*>(QStringLiteral("exitPreviewButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return previewing->done; }));
    EXPECT_EQ(RootNavigator::instance().currentPage(), admins);

    // Nobody's crew: the message, and no view.
    test::taskResult(admins->_previewCrew(viewObject({{"uid", "nobody-at-all"}, {"email", "nobody@example.com"}})));
    EXPECT_EQ(TransientBar::visibleText(admins),
              QStringLiteral("Ο λογαριασμός δεν συμμετέχει ως πλήρωμα σε ενεργό κοινό σκάφος."));
    // A lookup that finds no boat leaves the navigator as it was.
    EXPECT_EQ(RootNavigator::instance().currentPage(), admins);
}

// Pairs each set of rights with a document that has an attachment and one that has none. Opening
// and removing need an attachment to be there; choosing a file needs only the right to update.
TEST_F(SharedBoatViewTest, TheAttachmentSheetOffersWhatTheMembersRightsAllow)
{
    const char* const download = R"({"documents.read":true,"documents.download":true})";
    const char* const update = R"({"documents.read":true,"documents.update":true})";
    const char* const both = R"({"documents.read":true,"documents.download":true,"documents.update":true})";
    const char* const neither = R"({"documents.read":true})";
    // For example, update without an attachment leaves just the choice of a file, while download
    // without one leaves nothing to offer.
    const struct {
        const char* rights;
        bool attachment;
        QStringList entries;
    } cases[] = {
        {download, true, {QStringLiteral("Open / download")}},
        {download, false, {}},
        {update, true, {QStringLiteral("Choose PDF / image"), QStringLiteral("Remove attachment")}},
        {update, false, {QStringLiteral("Choose PDF / image")}},
        {both,
         true,
         {QStringLiteral("Open / download"), QStringLiteral("Choose PDF / image"),
          QStringLiteral("Remove attachment")}},
        {both, false, {QStringLiteral("Choose PDF / image")}},
        {neither, true, {}},
        {neither, false, {}},
    };
    // Read first because putAttachment must name the record's current revision. Both calls run as
    // the owner, who is still signed in from SetUp.
    const JsonValue record = documentRecord();
    crew(QStringLiteral("putAttachment"),
         viewObject({{"boatId", workspaceId},
                     {"table", "document_records"},
                     {"recordId", documentId},
                     {"revision", record.value(QStringLiteral("revision"))},
                     {"name", "epirb.pdf"},
                     {"base64", "JVBERi0x"}}));
    // A second document that stays without an attachment, for the cases where attachment is false.
    const QString bare = commitDocument(workspaceId, QStringLiteral("liferaft"));
    ASSERT_FALSE(bare.isEmpty());
    signIn(kViewMember);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rights) + (c.attachment ? " with" : " without"));
        // Set before the view opens, since its load is what reads the rights.
        setMemberRights(c.rights);
        UnifiedSharedBoatScreen* view = openView();
        DashboardScreen* dashboard = dashboardOf(view);
        ASSERT_TRUE(dashboard);
        Dialogs::resetForTesting();
        // Both kinds of answer are queued because the case decides which dialog appears: no choice
        // made dismisses the sheet, and the confirm answer closes the plain message.
        Dialogs::answerNextChoiceForTesting(std::nullopt);
        Dialogs::answerNextConfirmForTesting(true);
        askAttachments(dashboard, c.attachment ? QStringLiteral("epirb") : QStringLiteral("liferaft"));
        const QList<DialogRequest> asked = Dialogs::requestsForTesting();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].title, c.attachment ? QStringLiteral("epirb.pdf") : QStringLiteral("Attachment"));
        // With nothing to offer, the sheet is replaced by a plain confirm dialog, so the kind is
        // checked and not the options.
        if (c.entries.isEmpty())
            EXPECT_EQ(asked[0].kind, DialogRequest::Kind::Confirm);
        else
            EXPECT_EQ(asked[0].options, c.entries);
        EXPECT_EQ(view->reloadCount(), 1) << "a dismissed sheet changes nothing";
        // Closed before the next case, which changes the rights and opens a new view.
        RootNavigator::instance().popPage(view);
        test::runDeferredDeletes();
    }
}

// Walks one view through upload, cancel, download, removal and a change of account. The reload
// count separates them: it goes from 1 to 2 with the upload and to 3 with the removal, and stays
// put in the other steps.
TEST_F(SharedBoatViewTest, AttachmentsUpToTheLimitAreSentAndEverythingElseIsRefusedInTheTransientBar)
{
    setMemberRights(R"({"documents.read":true,"documents.download":true,"documents.update":true})");
    signIn(kViewMember);
    UnifiedSharedBoatScreen* view = openView();
    // Makes a file of exactly size bytes. The content is filler, as these cases turn on the size
    // and the name.
    const auto fileOf = [this](const QString& name, qsizetype size) {
        const QString path = QDir(root()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'p'));
        return path;
    };
    // The dashboard is looked up at each call, because a reload in between puts a new one in its
    // place.
    const auto barText = [view] { return TransientBar::visibleText(dashboardOf(view)); };

    // One byte over: the Greek message, nothing sent, nothing reloaded.
    pickedPath = fileOf(QStringLiteral("big.pdf"), kSharedAttachmentLimit + 1);
    // The index depends on what the sheet offers at that moment. Without an attachment, choosing a
    // file is the sole entry, at 0; once one exists, opening is 0, choosing is 1 and removing is
    // 2.
    Dialogs::answerNextChoiceForTesting(0);
    askAttachments(dashboardOf(view), QStringLiteral("epirb"));
    EXPECT_EQ(barText(), QStringLiteral("PDF / JPG / PNG: έως 512 KB."));
    EXPECT_TRUE(documentRecord().value(QStringLiteral("attachment")).isNull());
    EXPECT_EQ(view->reloadCount(), 1);

    // Exactly the limit: sent under the file's name, and the view reloaded.
    pickedPath = fileOf(QStringLiteral("limit.pdf"), kSharedAttachmentLimit);
    Dialogs::answerNextChoiceForTesting(0);
    askAttachments(dashboardOf(view), QStringLiteral("epirb"));
    // The upload starts a reload, which must end before its count is read and the next sheet is
    // opened on the new dashboard.
    settle(view);
    EXPECT_EQ(view->reloadCount(), 2);
    EXPECT_EQ(documentRecord().value(QStringLiteral("attachment")).value(QStringLiteral("name")).toString(),
              QStringLiteral("limit.pdf"));

    // Cancelling the picker sends nothing and says nothing.
    pickedPath.clear();
    Dialogs::answerNextChoiceForTesting(1);
    askAttachments(dashboardOf(view), QStringLiteral("epirb"));
    EXPECT_EQ(view->reloadCount(), 2);

    // A download named by another member is offered under a safe name. The function itself
    // refuses such a name, so its answer is put in after the listing.
    server().service().faults().afterNext(crewFunction(), [this] {
        // Queued from within the hook so that it hits the second call. Queued directly, it would
        // replace the listing, and the sheet would not find the record.
        server().service().faults().answerNext(crewFunction(), 200,
                                               R"({"result":{"name":"..\\..\\con:a*?.pdf","base64":"JVBERi0x"}})");
    });
    Dialogs::answerNextChoiceForTesting(0);
    askAttachments(dashboardOf(view), QStringLiteral("epirb"));
    ASSERT_EQ(saved.size(), 1u);
    // The name arrives as ..\..\con:a*?.pdf. The part up to the last backslash is dropped, and the
    // colon, the asterisk and the question mark each become an underscore, which gives
    // con_a__.pdf.
    EXPECT_EQ(saved[0].value(QStringLiteral("fileName")).toString(), QStringLiteral("con_a__.pdf"));
    // The bytes handed to the picker are the decoded content and not the base64 text.
    EXPECT_EQ(saved[0].value(QStringLiteral("bytes")).toByteArray(), QByteArray("%PDF-1"));
    EXPECT_TRUE(saved[0].value(QStringLiteral("title")).toString().isEmpty());
    EXPECT_EQ(view->reloadCount(), 2) << "a download reloads nothing";

    // No shared record of the document yet.
    askAttachments(dashboardOf(view), QStringLiteral("nothing-here"));
    EXPECT_EQ(barText(), QStringLiteral("Save the document first."));

    // Remove, then the view reloads without it.
    Dialogs::answerNextChoiceForTesting(2);
    askAttachments(dashboardOf(view), QStringLiteral("epirb"));
    // Removing changes the record, so like an upload it is followed by a reload that has to end
    // first.
    settle(view);
    EXPECT_EQ(view->reloadCount(), 3);
    EXPECT_TRUE(documentRecord().value(QStringLiteral("attachment")).isNull());

    // Another account signed in meanwhile: refused before anything is asked.
    signIn(kViewOwner);
    // Clears the dialogs of the steps above, so that the empty list below shows that no sheet was
    // opened for the new account.
    Dialogs::resetForTesting();
    askAttachments(dashboardOf(view), QStringLiteral("epirb"));
    EXPECT_EQ(barText(), QStringLiteral("Bad state: Ο λογαριασμός άλλαξε. Άνοιξε ξανά το σκάφος."));
    EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());
}

// Takes the view through its error, dashboard, attachment sheet, loading and preview states in
// both languages, switching the theme while each is on screen.
TEST_F(SharedBoatViewTest, TheViewsPagesFollowTheLanguageAndAThemeSwitchWhileOpen)
{
    for (const char* language : {"en", "el"}) {
        SCOPED_TRACE(language);
        LanguageController::instance().setLanguage(QLatin1String(language));
        // Starts in light and switches to dark with the page already built, then looks for light
        // colours that stayed behind; a widget that set its colours once, when built, shows up
        // there. It ends in light, so the next state starts the same way.
        const auto shots = [&](UnifiedSharedBoatScreen* view, const QString& state) {
            test::switchTheme(ThemeMode::Light);
            test::saveThemeShot(&RootNavigator::instance(),
                                QStringLiteral("shared_%1_%2_light").arg(state, QLatin1String(language)));
            test::switchTheme(ThemeMode::Dark);
            const QStringList left = test::lightColoursShown(view);
            EXPECT_TRUE(left.isEmpty()) << state.toStdString() << ": " << qPrintable(left.join(QLatin1Char('\n')));
            test::saveThemeShot(&RootNavigator::instance(),
                                QStringLiteral("shared_%1_%2_dark").arg(state, QLatin1String(language)));
            test::switchTheme(ThemeMode::Light);
        };

        // The error page, in the view's language.
        signIn(kViewMember);
        // One failed call is enough for the first load to end on the error page; the next view
        // opens normally.
        server().service().faults().failNext(crewFunction(), 503);
        UnifiedSharedBoatScreen* failed = openView();
        ASSERT_TRUE(failed->error());
        EXPECT_EQ(failed->findChild<QAbstractButton*>(QStringLiteral("retryButton"))->text(),
                  pickText(QLatin1String(language), "Επανάληψη", "Retry"));
        shots(failed, QStringLiteral("error"));
        // The failed view is closed before the next one opens, so the pictures of the root
        // navigator show one view at a time.
        RootNavigator::instance().popPage(failed);

        // The shared dashboard and, over it, the attachment sheet of a member who may change it.
        setMemberRights(R"({"documents.read":true,"documents.download":true,"documents.update":true})");
        UnifiedSharedBoatScreen* view = openView();
        // The dashboard reads its own rows after the view's load: pictured once its counters show.
        ASSERT_TRUE(test::waitUntil(
            [&] { return dashboardOf(view) && dashboardOf(view)->findChild<QWidget*>(QStringLiteral("counters")); }));
        shots(view, QStringLiteral("dashboard"));
        // The sheet has to stay open while it is pictured, so it runs in the background and is
        // closed by hand afterwards.
        auto sheet = test::awaitInBackground(viewSheet(dashboardOf(view)));
        ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topmost(dashboardOf(view)) != nullptr; }));
        shots(view, QStringLiteral("sheet"));
        ModalOverlay::close(ModalOverlay::topmost(dashboardOf(view))->content());
        EXPECT_TRUE(test::waitUntil([&] { return sheet->done; }));
        RootNavigator::instance().popPage(view);

        // The owner's preview under its banner, and the loading page before it.
        signIn(kViewOwner);
        // Built by hand instead of through openView, which waits for the load to end and would
        // leave no loading page to picture.
        const SharedBoatArguments arguments{workspace(), memberUid, kViewMember};
        auto* preview = qobject_cast<UnifiedSharedBoatScreen*>(
            RootNavigator::instance().makeNamed(QLatin1String(routes::kUnifiedSharedBoat), arguments.toMap()));
        auto shown = test::awaitInBackground(RootNavigator::instance().push(preview));
        // Taken before settle, while the loading page is still up.
        shots(preview, QStringLiteral("loading"));
        settle(preview);
        auto* banner = preview->findChild<NauticalAppBar*>(QStringLiteral("previewBanner"));
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->title(), pickText(QLatin1String(language), "Προβολή ως ", "Viewing as ") + kViewMember);
        EXPECT_EQ(banner->findChild<QAbstractButton*>(QStringLiteral("exitPreviewButton"))->text(),
                  pickText(QLatin1String(language), "Έξοδος προβολής", "Exit preview"));
        shots(preview, QStringLiteral("preview"));
        RootNavigator::instance().popPage(preview);
        test::runDeferredDeletes();
    }
    // The controller is a single shared instance and other tests compare English texts, so the
    // language is put back.
    LanguageController::instance().setLanguage(QStringLiteral("en"));
}

// First makes the membership lookup fail in two ways, then lets it through. A failure is told in
// the transient bar with the dashboard still on top; success opens the tasks in the view's own
// stack.
TEST_F(SharedBoatViewTest, SharedTasksOpensTheWorkspacesTasksAboveTheDashboardOrSaysWhatWentWrong)
{
    signIn(kViewMember);
    UnifiedSharedBoatScreen* view = openView();
    DashboardScreen* dashboard = dashboardOf(view);
    ASSERT_TRUE(dashboard);
    auto* menu = dashboard->findChild<GoogleProfileMenuButton*>(QStringLiteral("accountMenuButton"));
    ASSERT_TRUE(menu);
    // Builds the menu's entries anew at each call, checks where the entry stands, and starts its
    // action without waiting, so the caller can look at the page while it is open.
    const auto sharedTasks = [&] {
        std::vector<GoogleProfileMenuItem> items = menu->sheetItems();
        QStringList titles;
        for (const GoogleProfileMenuItem& item : items)
            titles << item.title;
        const qsizetype at = titles.indexOf(QStringLiteral("Shared tasks"));
        EXPECT_GE(at, 1) << titles.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(titles.value(at - 1), QStringLiteral("Language"));
        EXPECT_EQ(titles.value(at + 1), QStringLiteral("Refresh shared data"));
        // A missing entry gives -1, which as std::size_t would be a huge index. It is raised to 0
        // here, and the expectations above have already reported the failure.
        return test::startTask(items.at(std::size_t(std::max<qsizetype>(at, 0))).action());
    };

    // The first answer has an object where a list is expected; the second has a proper list
    // without this workspace in it. Each must give its own message.
    const struct {
        const char* name;
        const char* answer;
        const char* shown;
    } failures[] = {
        {"a listing without a list", R"({"result":{"boats":{"id":"x"}}})", "No shared boats returned"},
        {"no entry of this workspace", R"({"result":{"boats":[{"id":"another"}]}})",
         "Shared boat membership not found"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Only the membership lookup: the bell may ask the same function for invitations meanwhile.
        server().service().faults().answerNext(crewFunction(R"("op":"listBoats")"), 200, failure.answer);
        // Started after the faulty answer is queued, so the lookup of this run is the one that
        // receives it.
        auto ran = sharedTasks();
        ASSERT_TRUE(test::waitUntil([&] { return ran->done; }));
        EXPECT_EQ(TransientBar::visibleText(dashboard), QLatin1String(failure.shown));
        EXPECT_EQ(view->pages()->currentPage(), dashboard);
    }

    auto ran = sharedTasks();
    RootNavigator& stack = *view->pages();
    // The dashboard and the tasks page make 2. The page comes after a server answer, so the depth
    // is waited for.
    ASSERT_TRUE(test::waitUntil([&] { return stack.depth() == 2; }));
    auto* tasks = stack.currentPage();
    EXPECT_EQ(tasks->objectName(), QStringLiteral("crewBoatScreen"));
    ASSERT_TRUE(
        test::waitUntil([&] { return tasks->findChild<QWidget*>(QStringLiteral("crewTasksSection")) != nullptr; }));
    // The page is limited to tasks, so the section for the crew's members must not be on it.
    EXPECT_FALSE(tasks->findChild<QWidget*>(QStringLiteral("crewMembersSection")));
    EXPECT_EQ(tasks->findChild<NauticalAppBar*>()->title(), QStringLiteral("Shared tasks"));
    EXPECT_EQ(RootNavigator::instance().currentPage(), view);
    stack.pop();
    // The action lasts as long as its page, so it ends after the pop and not when the page
    // appears.
    EXPECT_TRUE(test::waitUntil([&] { return ran->done; }));
    // Still the first load: visiting the tasks does not refresh the shared data.
    EXPECT_EQ(view->reloadCount(), 1);
}

// The owner looking through a member's eyes gets the member's tasks page, read-only like the rest
// of the preview, and it stays so when it loads again.
TEST_F(SharedBoatViewTest, SharedTasksInAPreviewOpensTheMembersViewReadOnly)
{
    signIn(kViewOwner);
    // Created by the owner beforehand, so that the page has a card at index 0 to look for and to
    // click.
    crew(QStringLiteral("createTask"),
         viewObject(
             {{"boatId", workspaceId},
              {"task",
               viewObject(
                   {{"title", "Λάδια"}, {"notes", ""}, {"status", "open"}, {"dueDate", ""}, {"assigneeUid", ""}})}}));
    UnifiedSharedBoatScreen* view = openView(memberUid, kViewMember);
    ASSERT_TRUE(view);
    DashboardScreen* dashboard = dashboardOf(view);
    ASSERT_TRUE(dashboard);
    // The preview's bar has no menu; the entry itself is what must not open the owner's page.
    auto ran = test::startTask(openSharedTasks(dashboard));
    RootNavigator& stack = *view->pages();
    ASSERT_TRUE(test::waitUntil([&] { return stack.depth() == 2; }));
    QWidget* tasks = stack.currentPage();
    // Waits for the card and not for the page, because the page is there before its tasks have
    // been read.
    const auto loaded = [&] { return tasks->findChild<QWidget*>(QStringLiteral("taskCard0")) != nullptr; };
    // The refresh at the end of the first round leads into the second, which repeats the same
    // checks on the newly loaded page.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first load" : "loaded again");
        ASSERT_TRUE(test::waitUntil(loaded));
        EXPECT_FALSE(tasks->findChild<QWidget*>(QStringLiteral("newTask")));
        EXPECT_FALSE(tasks->findChild<QWidget*>(QStringLiteral("deleteTask0")));
        auto* card = tasks->findChild<QAbstractButton*>(QStringLiteral("taskCard0"));
        ASSERT_TRUE(card);
        // For a reader the click must do nothing; an editor would appear as another page on top of
        // the stack.
        card->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(stack.currentPage(), tasks);
        tasks->findChild<QAbstractButton*>(QStringLiteral("crewBoatRefresh"))->click();
        QCoreApplication::processEvents();
    }
    stack.pop();
    EXPECT_TRUE(test::waitUntil([&] { return ran->done; }));
}
