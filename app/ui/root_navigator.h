#pragma once

#include "app/ui/pending_result.h"
#include "app/ui/route_names.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QKeyEvent;
class QStackedLayout;

namespace pelorin {

class AccountDatabase;
class TransientBar;

// A stack of pages. Only the top page is shown. Pushing a page returns a task that completes
// with the value the page is popped with; a page removed any other way (replaced, cleared by
// popUntilRoot or setRoot, deleted) completes with an invalid QVariant. Removed pages are hidden
// at once and deleted later, so a page may pop itself from its own handlers.
//
// The application has one root stack (instance()). A page may hold a nested stack of its own
// (a shared boat keeps its pages under its database scope): screens reach the stack that holds
// them through of(), which also serves the root stack's routes.
//
// A page may belong to a boat of the records gateway above it; when that boat goes
// (RecordsNotifier::boatRemoved), its pages leave every stack, their waiters get nothing, and
// the user is told once the page shown is another. A page made by a route whose arguments
// hold `boatId` (every boat page's argument) belongs to that boat; a page pushed directly
// belongs to the boat of the page it was pushed over, as that page opened it; a page may also
// say its boat itself (setPageBoat). A nested stack whose every page goes takes the page that
// holds it along; the root stack always keeps its first page.
class RootNavigator : public QWidget {
    Q_OBJECT
public:
    using RouteFactory = std::function<QWidget*(const QVariant& arguments)>;

    static RootNavigator& instance();
    // Deletes the process-wide navigator (its pages, routes and waiters complete with nothing).
    static void resetForTesting();

    // The stack whose page holds context (the nearest nested stack), else the root stack.
    static RootNavigator& of(const QWidget* context);

    // The navigator page that holds widget (or is widget), also after it was popped; nullptr
    // for widgets outside every navigator.
    static QWidget* pageContaining(const QWidget* widget);

    // A nested stack inside parent, a page of another stack.
    explicit RootNavigator(QWidget* parent);
    ~RootNavigator() override;

    bool isNested() const { return m_nested; }

    // Shows page on top, taking ownership. ArgumentError for a null page or one already shown.
    QCoro::Task<QVariant> push(QWidget* page);
    // Shows page in place of the top page, whose waiter gets result.
    QCoro::Task<QVariant> pushReplacement(QWidget* page, QVariant result = {});
    // Pushes the page a registered factory makes from arguments; ArgumentError for an unknown name.
    QCoro::Task<QVariant> pushNamed(const QString& name, const QVariant& arguments = {});
    // Pushes the shared boat's view of those arguments.
    QCoro::Task<QVariant> pushSharedBoat(SharedBoatArguments arguments);
    // Shows that page in place of the top page, whose waiter gets result.
    QCoro::Task<QVariant> pushReplacementNamed(const QString& name, const QVariant& arguments = {},
                                               QVariant result = {});

    // Pops the top page with value; the root page is never popped (returns false).
    bool pop(QVariant value = {});
    // Pops page with value only if it is the top page above the root.
    bool popPage(const QWidget* page, QVariant value = {});
    // Pops every page above the root.
    void popUntilRoot();
    // Goes back to the newest page under the top that the named route made, popping the pages
    // above it; false, with nothing popped, when there is none.
    bool returnTo(const QString& route);
    // The user's way back (back arrow, Escape, Alt+Left): pops the top page unless it said no; on
    // a nested stack's first page it leaves the page that holds the nested stack.
    bool goBack();
    // The back arrow of page: pops it when it is on top above the first page, else leaves the
    // nested stack as goBack does.
    bool leave(const QWidget* page, QVariant value = {});
    // A page that must not be left for now (a save under way) says so here.
    static void setBackAllowed(QWidget* page, bool allowed);
    // The page belongs to that boat (0: to none); see the class comment.
    static void setPageBoat(QWidget* page, qint64 boatId);
    // A page whose boat went where no boatRemoved tells of it (a shared boat's workspace deleted
    // on another computer) leaves its stack with what it holds, and the user is told as for a
    // boat removed. False, and nothing changes, for no page of a stack and for a stack's first page.
    static bool closeGonePage(QWidget* page);
    // The page is the one that route makes, also when made without it (returnTo finds it).
    static void setPageRoute(QWidget* page, const QString& route);
    // Replaces the whole stack with page (for example the home page after signing in).
    void setRoot(QWidget* page);

    // Replaces any factory registered under name.
    // Routes live on the root stack; a nested stack makes its pages from them.
    void registerRoute(const QString& name, RouteFactory factory);
    bool hasRoute(const QString& name) const { return routeTable().contains(name); }
    QStringList routeNames() const { return routeTable().keys(); }
    // The page a registered factory makes, for callers that place it themselves (a new root, a
    // menu's page); ArgumentError for an unknown name.
    QWidget* makeNamed(const QString& name, const QVariant& arguments = {}) const;

    QWidget* currentPage() const;
    // On top of this stack, and for a nested stack its holding page on top of its own stack.
    bool isCurrent(const QWidget* page) const;
    int depth() const { return int(m_entries.size()); }
    bool canPop() const { return depth() > 1; }
    // The back arrow has somewhere to go: a page to pop, or a nested stack to leave.
    bool canGoBack() const { return canPop() || m_nested; }

    // The message bar shown over this navigator's pages.
    TransientBar* transientBar() const { return m_bar; }

protected:
    // Escape that no widget of the page took goes back.
    void keyPressEvent(QKeyEvent* event) override;
    // On the root stack, for the whole application: Alt+Left inside a navigator acts as Escape.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The top page changed (nullptr when the stack is empty). Pages run their timers only while
    // they are on top.
    void currentPageChanged(QWidget* page);
    // On the root stack only: the top page of this or of any nested stack changed, or the
    // pages under it did (a boat's pages went), so the way back may be another.
    void anyTopChanged();

private:
    struct Entry {
        QPointer<QWidget> page;
        const QObject* identity = nullptr; // still comparable while the page is being destroyed
        std::shared_ptr<PendingResult> result;
        QMetaObject::Connection destroyedConnection;
    };

    RootNavigator();
    void build();

    const QHash<QString, RouteFactory>& routeTable() const;
    // The stack holding this nested stack's page; nullptr for the root stack.
    RootNavigator* outer() const;
    void checkPushable(const QWidget* page) const;
    std::shared_ptr<PendingResult> addOnTop(QWidget* page);
    void removeAt(std::size_t index, QVariant value);
    void pageDestroyed(QObject* page);
    void showTop();
    void announceTop();
    // A page pushed directly takes the boat of the page it comes over, unless it has one.
    void inheritBoat(QWidget* page) const;
    // On the root stack: the pages of the boat leave, and the user is told when the page shown
    // changes.
    void closeBoatPages(const AccountDatabase* database, qint64 boatId);
    // After pages of a boat left: the word is said, now or when the user comes back past the page
    // that was shown before (shownBefore).
    void noteBoatPagesClosed(QWidget* shownBefore);
    enum class BoatPagesDropped {
        None,
        Some,
        All, // every page of the stack belongs to the boat: none was taken, its holder goes
    };
    // Takes the boat's pages off this stack and the stacks its pages hold.
    BoatPagesDropped dropBoatPages(const AccountDatabase* database, qint64 boatId);
    // Tells the user that a boat's pages were closed, once the page they were under is left.
    void tellBoatPagesClosed();
    // The page the user sees: the top page, or the top of the stack it holds.
    QWidget* shownPage() const;
    // Whether page is still one of its stack's pages (not popped or replaced).
    static bool inStack(const QWidget* page);

    QStackedLayout* m_layout = nullptr;
    TransientBar* m_bar = nullptr;
    std::vector<Entry> m_entries;
    QHash<QString, RouteFactory> m_routes;
    QPointer<QWidget> m_shownTop;
    bool m_nested = false;
    // Pages of a boat that went were closed and the user has not been told yet; they were
    // under m_closedUnder, which was shown then.
    bool m_boatPagesClosed = false;
    QPointer<QWidget> m_closedUnder;
};

} // namespace pelorin
