/*
 * Exercises the navigator as a stack of pages, where each push gives a task that ends with the
 * value its page was closed with. Cases start these tasks in the background, change the stack by
 * pops, routes, key presses, deletions or notices of removed boats, and check the new top page at
 * once. Openers resume from the event loop and closed pages are deleted later still, so results
 * are waited for and deferred deletes run by hand. The later cases nest one navigator inside a
 * page of another, where going back and removing a boat's pages reach from the inner stack to the
 * outer one.
 */
#include "app/shell/app_main.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/records_notifier.h"
#include "app/ui/back_button.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/task_result.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

using namespace pelorin;

namespace {

class RootNavigatorTest : public test::UiTest { };

QWidget* namedPage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

// The names of the pages that came on top, in order.
void recordTopPages(RootNavigator& navigator, QStringList& names)
{
    QObject::connect(&navigator, &RootNavigator::currentPageChanged, &navigator,
                     [&names](QWidget* page) { names << (page ? page->objectName() : QStringLiteral("-")); });
}

// A screen that opens a page and, once it is closed, writes the result on itself.
QCoro::Task<> openDetailsFrom(QWidget* screen, QStringList& log)
{
    // The guard has to be made before the wait, while the screen surely exists. After it, the
    // screen may be touched only if the guard still holds.
    ScreenGuard guard(screen);
    const QVariant result = co_await RootNavigator::instance().push(namedPage(QStringLiteral("details")));
    if (!guard.ok()) {
        log << QStringLiteral("screen gone");
        co_return;
    }
    screen->setWindowTitle(result.toString());
    log << QStringLiteral("titled ") + result.toString();
}

} // namespace

TEST_F(RootNavigatorTest, PushedPageGivesItsPopValueAfterThePopCallReturns)
{
    QWidget* root = namedPage(QStringLiteral("root"));
    auto& navigator = navigatorWithRoot(root);
    QStringList topChanges;
    recordTopPages(navigator, topChanges);

    // The QPointer turns null when the page is deleted, which is checked further down.
    QPointer<QWidget> page = namedPage(QStringLiteral("boat"));
    auto result = test::awaitInBackground(navigator.push(page));
    // The root page counts towards the depth.
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_TRUE(navigator.isCurrent(page));
    EXPECT_FALSE(root->isVisibleTo(&navigator));
    EXPECT_TRUE(page->isVisibleTo(&navigator));

    EXPECT_TRUE(navigator.pop(QStringLiteral("saved")));
    // The page is off screen at once; its opener resumes from the event loop, and only then
    // is the page deleted.
    EXPECT_FALSE(result->done);
    EXPECT_TRUE(page->isHidden());
    EXPECT_EQ(navigator.currentPage(), root);
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    // The closed page is deleted through a deferred delete, which runs here and not in the wait
    // above.
    test::runDeferredDeletes();
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(result->value, QVariant(QStringLiteral("saved")));
    EXPECT_EQ(topChanges, (QStringList{"boat", "root"}));

    // The root page stays, whoever asks.
    EXPECT_FALSE(navigator.pop(QStringLiteral("x")));
    EXPECT_FALSE(navigator.popPage(root));
    EXPECT_EQ(navigator.currentPage(), root);
    EXPECT_EQ(topChanges.size(), 2);
}

TEST_F(RootNavigatorTest, APageOnlyPopsItselfWhileOnTop)
{
    auto& navigator = navigatorWithRoot(namedPage(QStringLiteral("root")));
    QWidget* list = namedPage(QStringLiteral("list"));
    auto listResult = test::awaitInBackground(navigator.push(list));
    QWidget* editor = namedPage(QStringLiteral("editor"));
    auto editorResult = test::awaitInBackground(navigator.push(editor));

    // A late handler of the list page must not close the editor above it.
    EXPECT_FALSE(navigator.popPage(list, 1));
    EXPECT_TRUE(navigator.isCurrent(editor));
    EXPECT_TRUE(navigator.popPage(editor, 2));
    EXPECT_TRUE(navigator.popPage(list, 1));
    ASSERT_TRUE(test::waitUntil([&] { return listResult->done && editorResult->done; }));
    EXPECT_EQ(listResult->value, QVariant(1));
    EXPECT_EQ(editorResult->value, QVariant(2));
}

TEST_F(RootNavigatorTest, ReplacementPopUntilRootAndSetRootCompleteTheRemovedPages)
{
    QPointer<QWidget> root = namedPage(QStringLiteral("root"));
    auto& navigator = navigatorWithRoot(root);
    auto a = test::awaitInBackground(navigator.push(namedPage(QStringLiteral("a"))));
    // The value passed to pushReplacement goes to the opener of the page it removes, a, while the
    // task it returns waits for the new page b. The depth stays at 2.
    auto b = test::awaitInBackground(
        navigator.pushReplacement(namedPage(QStringLiteral("b")), QStringLiteral("replaced")));
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("b"));
    auto c = test::awaitInBackground(navigator.push(namedPage(QStringLiteral("c"))));
    EXPECT_EQ(navigator.depth(), 3);

    QStringList topChanges;
    recordTopPages(navigator, topChanges);
    navigator.popUntilRoot();
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentPage(), root);
    // Two pages go, but the top changes once: b is not reported on the way down to the root.
    EXPECT_EQ(topChanges, QStringList{"root"});
    ASSERT_TRUE(test::waitUntil([&] { return a->done && b->done && c->done; }));
    EXPECT_EQ(a->value, QVariant(QStringLiteral("replaced")));
    // Pages removed without a value complete their tasks with an invalid QVariant, so an opener
    // can tell this from a result.
    EXPECT_FALSE(b->value.isValid());
    EXPECT_FALSE(c->value.isValid());

    // A new root (the home page after signing in) replaces everything, the old root included.
    auto d = test::awaitInBackground(navigator.push(namedPage(QStringLiteral("d"))));
    // Page d goes along with the old root, and its opener is woken although nobody popped the
    // page.
    navigator.setRoot(namedPage(QStringLiteral("home")));
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("home"));
    ASSERT_TRUE(test::waitUntil([&] { return d->done; }));
    test::runDeferredDeletes();
    EXPECT_TRUE(root.isNull());
    EXPECT_FALSE(d->value.isValid());
}

TEST_F(RootNavigatorTest, NamedRoutesBuildTheirPagesAndUnknownNamesAreRefused)
{
    auto& navigator = navigatorWithRoot(namedPage(QStringLiteral("root")));
    navigator.registerRoute(QStringLiteral("boat"), [](const QVariant& arguments) -> QWidget* {
        auto* page = new QLabel(arguments.toString());
        page->setObjectName(QStringLiteral("boatPage"));
        return page;
    });
    // A registered route may still fail to make a page; it is refused below with a message of its
    // own.
    navigator.registerRoute(QStringLiteral("broken"), [](const QVariant&) -> QWidget* { return nullptr; });
    EXPECT_TRUE(navigator.hasRoute(QStringLiteral("boat")));

    auto result = test::awaitInBackground(navigator.pushNamed(QStringLiteral("boat"), QStringLiteral("Aura")));
    // The builder gets the arguments of pushNamed, here the text shown by the label.
    auto* page = qobject_cast<QLabel*>(navigator.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), QStringLiteral("Aura"));
    navigator.pop(7);
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    EXPECT_EQ(result->value, QVariant(7));

    const struct {
        const char* name;
        const char* text;
    } refused[] = {
        {"settings", "Unknown route: settings"},
        {"", "Unknown route: "},
        {"broken", "The route made no page: broken"},
    };
    for (const auto& c : refused) {
        // The error comes out of the call itself, not out of awaiting the task, so the task is
        // never awaited here.
        try {
            auto task = navigator.pushNamed(QString::fromUtf8(c.name));
            ADD_FAILURE() << "pushed " << c.name;
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.text(), QString::fromUtf8(c.text));
        }
    }
    // None of the refused names left a page behind.
    EXPECT_EQ(navigator.depth(), 1);
    // A route without a function to build its page is refused on registration.
    EXPECT_THROW(navigator.registerRoute(QStringLiteral("x"), {}), ArgumentError);
}

TEST_F(RootNavigatorTest, ReturnToGoesBackToTheNewestPageOfItsRouteUnderTheTop)
{
    auto& navigator = navigatorWithRoot(namedPage(QStringLiteral("root")));
    navigator.registerRoute(QStringLiteral("fleet"),
                            [](const QVariant&) { return namedPage(QStringLiteral("fleet")); });
    navigator.registerRoute(QStringLiteral("boat"), [](const QVariant&) { return namedPage(QStringLiteral("boat")); });
    // Only the top, or nothing of the route: nothing moves.
    EXPECT_FALSE(navigator.returnTo(QStringLiteral("fleet")));
    auto first = test::awaitInBackground(navigator.pushNamed(QStringLiteral("fleet")));
    // The page on top does not count as a place to return to, even though it is of the wanted
    // route.
    EXPECT_FALSE(navigator.returnTo(QStringLiteral("fleet")));
    EXPECT_EQ(navigator.depth(), 2);

    // root, fleet, boat, fleet (pushed directly: not the route's), boat, page.
    auto boat = test::awaitInBackground(navigator.pushNamed(QStringLiteral("boat")));
    QWidget* kept = navigator.currentPage();
    // The page has the route's name as its object name, but it was not opened through the route,
    // so returnTo must pass over it.
    navigator.push(namedPage(QStringLiteral("fleet")));
    auto above = test::awaitInBackground(navigator.pushNamed(QStringLiteral("boat")));
    navigator.push(namedPage(QStringLiteral("page")));
    ASSERT_EQ(navigator.depth(), 6);

    // Only the unnamed top goes: from depth 6 to the boat page at 5.
    EXPECT_TRUE(navigator.returnTo(QStringLiteral("boat")));
    EXPECT_EQ(navigator.depth(), 5);
    EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("boat"));
    // From the boat at depth 5 the search passes the directly pushed fleet at 4 and the other boat
    // at 3, and stops at the routed fleet at 2.
    EXPECT_TRUE(navigator.returnTo(QStringLiteral("fleet")));
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("fleet"));
    EXPECT_NE(navigator.currentPage(), kept);
    ASSERT_TRUE(test::waitUntil([&] { return boat->done && above->done; }));
    // The page returned to is still open, so its opener goes on waiting.
    EXPECT_FALSE(first->done);
}

TEST_F(RootNavigatorTest, APageIsNeverShownTwiceAndNothingIsNoPage)
{
    QWidget* root = namedPage(QStringLiteral("root"));
    auto& navigator = navigatorWithRoot(root);
    // The page already in the stack and the null page are refused by an exception before anything
    // changes, as the depth and the top show afterwards.
    EXPECT_THROW(navigator.push(root), ArgumentError);
    EXPECT_THROW(navigator.push(nullptr), ArgumentError);
    EXPECT_THROW(navigator.setRoot(root), ArgumentError);
    EXPECT_THROW(navigator.pushReplacement(nullptr), ArgumentError);
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentPage(), root);
}

TEST_F(RootNavigatorTest, APopAfterTheOpeningScreenWasDeletedDoesNotTouchIt)
{
    auto& navigator = navigatorWithRoot(namedPage(QStringLiteral("root")));
    QStringList log;

    // The opener is a page of its own that disappears while its details page is open.
    auto* screen = namedPage(QStringLiteral("screen"));
    auto screenResult = test::awaitInBackground(navigator.push(screen));
    // The coroutine runs up to its wait within this call, so the details page is already on top.
    // The returned task is dropped, and the coroutine goes on without it.
    openDetailsFrom(screen, log);
    ASSERT_EQ(navigator.currentPage()->objectName(), QStringLiteral("details"));
    // Deleting a page below the top takes it out of the stack, from depth 3 to 2, and leaves the
    // page above in place.
    delete screen;
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("details"));
    navigator.pop(QStringLiteral("late"));
    ASSERT_TRUE(test::waitUntil([&] { return !log.isEmpty() && screenResult->done; }));
    // The opener resumes although its screen is gone, finds that out through its guard and leaves
    // the screen alone.
    EXPECT_EQ(log, QStringList{"screen gone"});
    // The deleted screen's own opener is woken as well, with no value.
    EXPECT_FALSE(screenResult->value.isValid());

    // The same screen kept alive gets the value.
    auto* kept = namedPage(QStringLiteral("kept"));
    auto keptResult = test::awaitInBackground(navigator.push(kept));
    log.clear();
    openDetailsFrom(kept, log);
    navigator.pop(QStringLiteral("done"));
    ASSERT_TRUE(test::waitUntil([&] { return !log.isEmpty(); }));
    EXPECT_EQ(log, QStringList{"titled done"});
    EXPECT_EQ(kept->windowTitle(), QStringLiteral("done"));
}

TEST_F(RootNavigatorTest, TheTopPageDeletedElsewhereLeavesTheStackAndWakesItsOpener)
{
    QWidget* root = namedPage(QStringLiteral("root"));
    auto& navigator = navigatorWithRoot(root);
    QStringList topChanges;
    recordTopPages(navigator, topChanges);
    auto* page = namedPage(QStringLiteral("page"));
    auto result = test::awaitInBackground(navigator.push(page));
    // The stack drops a deleted page at once, and the page below becomes the current one without a
    // pop.
    delete page;
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentPage(), root);
    EXPECT_EQ(topChanges, (QStringList{"page", "root"}));
    // The waiting opener and the showing of the page below are both left to the event loop.
    ASSERT_TRUE(test::waitUntil([&] { return result->done && root->isVisibleTo(&navigator); }));
    EXPECT_FALSE(result->value.isValid());

    // Tearing the navigator down wakes whoever still waits.
    auto last = test::awaitInBackground(navigator.push(namedPage(QStringLiteral("last"))));
    RootNavigator::resetForTesting();
    ASSERT_TRUE(test::waitUntil([&] { return last->done; }));
    EXPECT_FALSE(last->value.isValid());
    // After the reset, instance() gives a navigator with no pages, not even a root.
    EXPECT_EQ(RootNavigator::instance().depth(), 0);
}

TEST_F(RootNavigatorTest, PageContainingFindsThePageOfAnyChild)
{
    auto* root = namedPage(QStringLiteral("root"));
    navigatorWithRoot(root);
    // The label is two levels below the page, so the search has to climb through a plain widget.
    auto* inner = new QLabel(new QWidget(root));
    EXPECT_EQ(RootNavigator::pageContaining(inner), root);
    EXPECT_EQ(RootNavigator::pageContaining(root), root);
    QWidget outside;
    // A widget in no page, and the navigator itself, which holds pages but is none, both give
    // null.
    EXPECT_EQ(RootNavigator::pageContaining(&outside), nullptr);
    EXPECT_EQ(RootNavigator::pageContaining(&RootNavigator::instance()), nullptr);
}

TEST_F(RootNavigatorTest, TheApplicationShowsTheNavigatorAsItsRoot)
{
    // A view that does nothing but record the root widget it is given, so that start-up can run
    // without a real engine.
    struct RecordingView final : engine::EngineView {
        QWidget* root = nullptr;
        void setRootWidget(QWidget* widget) override { root = widget; }
    } view;
    engine::EngineContext context;
    context.view = &view;

    // Start-up finishes on the event loop; the root it shows holds the navigator.
    ASSERT_EQ(appMain(context), 0);
    ASSERT_TRUE(test::waitUntil([&] { return view.root != nullptr; }));
    auto& navigator = RootNavigator::instance();
    EXPECT_TRUE(view.root->isAncestorOf(&navigator));
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("welcomeScreen"));
    // The navigator is a descendant of this widget and is deleted with it.
    delete view.root;
}

// A page holding a stack of its own, as a shared boat's view does.
struct NestedStack {
    QWidget* holder = nullptr;
    RootNavigator* pages = nullptr;
    QWidget* first = nullptr;
};

// Puts a page with a navigator inside onto the given stack. The inner navigator is a child of the
// holder and lives as long as it does; its first page is set before the holder is shown.
NestedStack nestedStackOn(RootNavigator& navigator)
{
    NestedStack stack;
    stack.holder = namedPage(QStringLiteral("holder"));
    stack.pages = new RootNavigator(stack.holder);
    stack.first = namedPage(QStringLiteral("first"));
    stack.pages->setRoot(stack.first);
    navigator.push(stack.holder);
    return stack;
}

TEST_F(RootNavigatorTest, ANestedStackServesItsOwnPagesAndTheRootsRoutes)
{
    auto& root = navigatorWithRoot(namedPage(QStringLiteral("fleet")));
    root.registerRoute(QStringLiteral("details"), [](const QVariant&) { return namedPage(QStringLiteral("details")); });
    const NestedStack stack = nestedStackOn(root);

    auto* inside = new QLabel(stack.first);
    // The lookup gives the innermost navigator around a widget. The holder is a page of the outer
    // stack and so belongs to that one, and a widget in no stack gets the root navigator.
    EXPECT_EQ(&RootNavigator::of(inside), stack.pages);
    EXPECT_EQ(&RootNavigator::of(stack.holder), &root);
    QWidget outside;
    EXPECT_EQ(&RootNavigator::of(&outside), &root);

    // A page pushed from inside stays inside, built from the root stack's route.
    auto opened = test::awaitInBackground(RootNavigator::of(inside).pushNamed(QStringLiteral("details")));
    QWidget* details = stack.pages->currentPage();
    ASSERT_EQ(details->objectName(), QStringLiteral("details"));
    EXPECT_EQ(RootNavigator::pageContaining(new QLabel(details)), details);
    EXPECT_EQ(root.depth(), 2);
    EXPECT_TRUE(stack.pages->isCurrent(details));

    // Under another page of the root stack, the nested top is not the page shown.
    auto covering = test::awaitInBackground(root.push(namedPage(QStringLiteral("cover"))));
    // Being current takes both: on top of the inner stack, and the holder on top of the outer one.
    EXPECT_FALSE(stack.pages->isCurrent(details));
    // A page that is covered this way cannot be left either, which protects the page above from a
    // late call.
    EXPECT_FALSE(stack.pages->leave(details));
    root.pop();
    EXPECT_TRUE(stack.pages->isCurrent(details));
}

TEST_F(RootNavigatorTest, BackClosesTheNestedTopPageAndOnTheFirstPageLeavesTheHolder)
{
    // Each way back is written as a function of the stack and its top page, so that all four go
    // through the same two steps: close the inner page, then leave the holder.
    const struct {
        const char* way;
        std::function<void(const NestedStack&, QWidget* top)> back;
    } ways[] = {
        {"back arrow", [](const NestedStack& stack, QWidget* top) { stack.pages->leave(top); }},
        {"goBack", [](const NestedStack& stack, QWidget*) { stack.pages->goBack(); }},
        {"Escape", [](const NestedStack&, QWidget* top) { QTest::keyClick(top, Qt::Key_Escape); }},
        {"Alt+Left", [](const NestedStack&, QWidget* top) { QTest::keyClick(top, Qt::Key_Left, Qt::AltModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Each round starts with a new root page, so nothing of the round before is left in the
        // stack.
        auto& root = navigatorWithRoot(namedPage(QStringLiteral("fleet")));
        const NestedStack stack = nestedStackOn(root);
        QWidget* details = namedPage(QStringLiteral("details"));
        auto opened = test::awaitInBackground(stack.pages->push(details));

        way.back(stack, details);
        EXPECT_TRUE(test::waitUntil([&] { return opened->done; }));
        // The first step back stays within the inner stack; the holder is still on top of the
        // outer one.
        EXPECT_EQ(stack.pages->currentPage(), stack.first);
        EXPECT_EQ(root.currentPage(), stack.holder);

        // On the inner stack's first page there is nothing left to close inside, so the same way
        // back now takes the holder off the outer stack.
        way.back(stack, stack.first);
        EXPECT_EQ(root.currentPage()->objectName(), QStringLiteral("fleet"));
        test::runDeferredDeletes();
    }
}

TEST_F(RootNavigatorTest, APageThatSaysNoIsNotLeftThroughItsNestedStack)
{
    auto& root = navigatorWithRoot(namedPage(QStringLiteral("fleet")));
    const NestedStack stack = nestedStackOn(root);
    // Going back from the first page would leave the holder, yet the first page's own refusal is
    // asked as well.
    RootNavigator::setBackAllowed(stack.first, false);
    EXPECT_FALSE(stack.pages->goBack());
    RootNavigator::setBackAllowed(stack.first, true);
    // Now the inner page agrees and the holder refuses, which is enough to keep both where they
    // are.
    RootNavigator::setBackAllowed(stack.holder, false);
    EXPECT_FALSE(stack.pages->goBack());
    EXPECT_EQ(root.currentPage(), stack.holder);
}

TEST_F(RootNavigatorTest, AltLeftGoesBackWhereEscapeDoesWhateverWidgetHasTheKeys)
{
    // Buttons move focus with the arrow keys and scroll areas scroll with them, Alt held or not.
    const struct {
        const char* widget;
        std::function<QWidget*(QWidget* page)> make;
    } widgets[] = {
        {"button", [](QWidget* page) { return new QPushButton(QStringLiteral("Save"), page); }},
        {"scroll area", [](QWidget* page) { return new QScrollArea(page); }},
        {"text field", [](QWidget* page) { return new QLineEdit(page); }},
    };
    const struct {
        const char* key;
        Qt::Key code;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier},
    };
    // Each widget is tried with each key, six rounds in all, and the trace names the pair that
    // failed.
    for (const auto& widget : widgets) {
        for (const auto& key : keys) {
            SCOPED_TRACE(std::string(widget.widget) + " " + key.key);
            auto& root = navigatorWithRoot(namedPage(QStringLiteral("fleet")));
            QWidget* page = namedPage(QStringLiteral("details"));
            new QVBoxLayout(page);
            QWidget* focused = widget.make(page);
            page->layout()->addWidget(focused);
            auto opened = test::awaitInBackground(root.push(page));

            // Under an open dialog the key closes the dialog, and only the dialog.
            auto dialog = test::awaitInBackground(ModalOverlay::present(page, new QPushButton(QStringLiteral("OK"))));
            // The key goes to the dialog's content, as if that had the focus. The page below must
            // still be current once the dialog has closed.
            QTest::keyClick(ModalOverlay::topmost(page)->content(), key.code, key.modifiers);
            ASSERT_TRUE(test::waitUntil([&] { return dialog->done; }));
            EXPECT_EQ(root.currentPage(), page);

            // The same key, sent to the widget itself with no dialog open, now has to reach the
            // navigator and close the page.
            QTest::keyClick(focused, key.code, key.modifiers);
            EXPECT_TRUE(test::waitUntil([&] { return opened->done; }));
            EXPECT_EQ(root.currentPage()->objectName(), QStringLiteral("fleet"));
            test::runDeferredDeletes();
        }
    }
    // On the first page there is nowhere to go: the scroll area keeps its arrow key.
    auto* scroll = new QScrollArea;
    auto& root = navigatorWithRoot(scroll);
    // With one page in the stack the key must not remove the root.
    QTest::keyClick(scroll, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(root.currentPage(), scroll);
}

TEST_F(RootNavigatorTest, ABoatThatGoesTakesItsPagesAlongAndTheUserIsToldOnComingBack)
{
    const QString word = QStringLiteral("The boat is no longer available; its pages were closed.");
    auto& root = navigatorWithRoot(namedPage(QStringLiteral("fleet")));
    // The page's name carries the boat id from the arguments, which lets the checks below tell the
    // dashboards apart.
    root.registerRoute(QStringLiteral("dashboard"), [](const QVariant& arguments) {
        return namedPage(QStringLiteral("dashboard ") + arguments.toMap().value(QStringLiteral("boatId")).toString());
    });
    root.registerRoute(QStringLiteral("myBoats"), [](const QVariant&) { return namedPage(QStringLiteral("fleet 2")); });
    // A page opened by a named route is tied to the boat whose boatId is in its arguments.
    const auto boatPage = [](qint64 boat) { return QVariantMap{{QStringLiteral("boatId"), boat}}; };
    auto dashboard = test::awaitInBackground(root.pushNamed(QStringLiteral("dashboard"), boatPage(7)));
    // Opened by the dashboard itself: a page of its boat.
    auto editor = test::awaitInBackground(root.push(namedPage(QStringLiteral("expense editor"))));
    // This route is given no boatId, and its page does not count as one of boat 7 although it lies
    // over that boat's pages: it stays when they go.
    auto fleet = test::awaitInBackground(root.pushNamed(QStringLiteral("myBoats")));
    auto other = test::awaitInBackground(root.pushNamed(QStringLiteral("dashboard"), boatPage(8)));
    // A page that says its boat itself, over another boat's page.
    QWidget* marked = namedPage(QStringLiteral("report"));
    RootNavigator::setPageBoat(marked, 7);
    auto report = test::awaitInBackground(root.push(marked));
    // The depth and the top page.
    const auto stack = [&root] { return QString::number(root.depth()) + " " + root.currentPage()->objectName(); };

    // The same id in a shared boat's gateway is another boat.
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    SharedBoatHooks hooks;
    // The projection's hooks need a transaction function; nothing in this case depends on what it
    // does.
    hooks.transaction = [](std::function<QCoro::Task<>(Database&)>) -> QCoro::Task<> { co_return; };
    const auto shared = AccountDatabase::forProjection(*projection, std::move(hooks));
    // The notice names the database as well as the id. Boat 7 of another database must leave all
    // six pages in place.
    RecordsNotifier::instance().announceBoatRemoved(shared.get(), 7);
    EXPECT_EQ(stack(), QStringLiteral("6 report"));

    // The page shown goes: the word comes at once.
    RecordsNotifier::instance().announceBoatRemoved(&AccountDatabase::instance(), 7);
    // Dashboard 7, its expense editor and the marked report go, wherever they lie in the stack: 6
    // - 3 = 3. Fleet, fleet 2 and dashboard 8 remain.
    EXPECT_EQ(stack(), QStringLiteral("3 dashboard 8"));
    ASSERT_TRUE(test::waitUntil([&] { return dashboard->done && editor->done && report->done; }));
    EXPECT_FALSE(dashboard->value.isValid());
    // Pages that stay keep their openers waiting.
    EXPECT_FALSE(fleet->done || other->done);
    EXPECT_EQ(TransientBar::visibleText(root.currentPage()), word);
    // The bar is taken away so that the checks below cannot mistake it for a new one.
    TransientBar::find(root.currentPage())->dismiss();

    // Pages under the one shown go: the word waits for the way back past it.
    auto dashboard9 = test::awaitInBackground(root.pushNamed(QStringLiteral("dashboard"), boatPage(9)));
    auto fleet3 = test::awaitInBackground(root.pushNamed(QStringLiteral("myBoats")));
    RecordsNotifier::instance().announceBoatRemoved(&AccountDatabase::instance(), 9);
    // Dashboard 9 went from between dashboard 8 and the second fleet 2, so the depth falls from 5
    // to 4 and the page shown is the same.
    EXPECT_EQ(stack(), QStringLiteral("4 fleet 2"));
    EXPECT_EQ(TransientBar::visibleText(root.currentPage()), QString());
    // Opening another page and coming back to fleet 2 does not pass the gap, so the word stays
    // away.
    auto elsewhere = test::awaitInBackground(root.pushNamed(QStringLiteral("dashboard"), boatPage(8)));
    root.pop();
    EXPECT_EQ(TransientBar::visibleText(root.currentPage()), QString());
    // This pop crosses the place where dashboard 9 was, and the word appears on the page below it.
    root.pop();
    EXPECT_EQ(stack(), QStringLiteral("3 dashboard 8"));
    EXPECT_EQ(TransientBar::visibleText(root.currentPage()), word);
    test::runDeferredDeletes();
}

TEST_F(RootNavigatorTest, ANestedStackLosesTheBoatsPagesAndGoesWithTheLastOfThem)
{
    auto& root = navigatorWithRoot(namedPage(QStringLiteral("fleet")));
    const NestedStack stack = nestedStackOn(root);
    RootNavigator::setPageBoat(stack.first, 1);
    // Pushed over a page of boat 1 without a mark of its own, so it counts as boat 1's too.
    auto tasks = test::awaitInBackground(stack.pages->push(namedPage(QStringLiteral("tasks"))));
    QWidget* other = namedPage(QStringLiteral("other boat's page"));
    RootNavigator::setPageBoat(other, 2);
    auto otherResult = test::awaitInBackground(stack.pages->push(other));

    RecordsNotifier::instance().announceBoatRemoved(&AccountDatabase::instance(), 1);
    // The first page and the tasks page go. The page of boat 2 is left as the inner stack's one
    // page, and the holder stays.
    EXPECT_EQ(stack.pages->depth(), 1);
    EXPECT_EQ(stack.pages->currentPage(), other);
    EXPECT_EQ(root.currentPage(), stack.holder);
    ASSERT_TRUE(test::waitUntil([&] { return tasks->done; }));

    // Taken before the notice, to see later that the holder was really deleted.
    QPointer<QWidget> holder = stack.holder;
    RecordsNotifier::instance().announceBoatRemoved(&AccountDatabase::instance(), 2);
    // With its last page gone the inner stack has nothing to show, so the holder leaves the outer
    // stack and the user is told on the page below.
    EXPECT_EQ(root.currentPage()->objectName(), QStringLiteral("fleet"));
    EXPECT_EQ(TransientBar::visibleText(root.currentPage()),
              QStringLiteral("The boat is no longer available; its pages were closed."));
    // The holder's stack completes its waiters as it goes with the holder.
    test::runDeferredDeletes();
    EXPECT_TRUE(holder.isNull());
    EXPECT_TRUE(test::waitUntil([&] { return otherResult->done; }));
}

TEST_F(RootNavigatorTest, APageLeftAloneByTheBoatsPagesHasNoWayBackLeft)
{
    QWidget* dashboard = namedPage(QStringLiteral("dashboard"));
    RootNavigator::setPageBoat(dashboard, 7);
    auto& root = navigatorWithRoot(dashboard);
    QWidget* fleet = namedPage(QStringLiteral("fleet"));
    // The mark 0 ties the page to no boat. Without a mark, a page opened over the dashboard would
    // count as one of boat 7's and go with it.
    RootNavigator::setPageBoat(fleet, 0);
    auto* back = new BackButton(fleet);
    auto opened = test::awaitInBackground(root.push(fleet));
    // There is a page to go back to at first, so the back button shows.
    EXPECT_TRUE(back->isVisibleTo(fleet));

    RecordsNotifier::instance().announceBoatRemoved(&AccountDatabase::instance(), 7);
    // Even the root page goes when its boat does, and the page above takes its place as the one
    // page of the stack.
    EXPECT_EQ(root.depth(), 1);
    EXPECT_EQ(root.currentPage(), fleet);
    // The back button follows the stack: with nothing below its page, it hides.
    EXPECT_FALSE(back->isVisibleTo(fleet));
    EXPECT_FALSE(root.goBack());
    // No way leads back past the page shown: the deletion it told of says it all.
    EXPECT_EQ(TransientBar::visibleText(fleet), QString());
    test::runDeferredDeletes();
}
