#pragma once

#include "app/ui/pending_result.h"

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

class TransientBar;

// The application's one stack of pages. Only the top page is shown. Pushing a page returns a
// task that completes with the value the page is popped with; a page removed any other way
// (replaced, cleared by popUntilRoot or setRoot, deleted) completes with an invalid QVariant.
// Removed pages are hidden at once and deleted later, so a page may pop itself from its own
// handlers.
class RootNavigator : public QWidget {
    Q_OBJECT
public:
    using RouteFactory = std::function<QWidget*(const QVariant& arguments)>;

    static RootNavigator& instance();
    // Deletes the process-wide navigator (its pages, routes and waiters complete with nothing).
    static void resetForTesting();

    // The navigator page that holds widget (or is widget), also after it was popped; nullptr
    // for widgets outside every navigator.
    static QWidget* pageContaining(const QWidget* widget);

    ~RootNavigator() override;

    // Shows page on top, taking ownership. ArgumentError for a null page or one already shown.
    QCoro::Task<QVariant> push(QWidget* page);
    // Shows page in place of the top page, whose waiter gets result.
    QCoro::Task<QVariant> pushReplacement(QWidget* page, QVariant result = {});
    // Pushes the page a registered factory makes from arguments; ArgumentError for an unknown name.
    QCoro::Task<QVariant> pushNamed(const QString& name, const QVariant& arguments = {});
    // Shows that page in place of the top page, whose waiter gets result.
    QCoro::Task<QVariant> pushReplacementNamed(const QString& name, const QVariant& arguments = {}, QVariant result = {});

    // Pops the top page with value; the root page is never popped (returns false).
    bool pop(QVariant value = {});
    // Pops page with value only if it is the top page above the root.
    bool popPage(const QWidget* page, QVariant value = {});
    // Pops every page above the root.
    void popUntilRoot();
    // The user's way back (back arrow, Escape, Alt+Left): pops the top page unless it said no.
    bool goBack();
    // A page that must not be left for now (a save under way) says so here.
    static void setBackAllowed(QWidget* page, bool allowed);
    // Replaces the whole stack with page (for example the home page after signing in).
    void setRoot(QWidget* page);

    // Replaces any factory registered under name.
    void registerRoute(const QString& name, RouteFactory factory);
    bool hasRoute(const QString& name) const { return m_routes.contains(name); }
    QStringList routeNames() const { return m_routes.keys(); }
    // The page a registered factory makes, for callers that place it themselves (a new root, a
    // menu's page); ArgumentError for an unknown name.
    QWidget* makeNamed(const QString& name, const QVariant& arguments = {}) const;

    QWidget* currentPage() const;
    bool isCurrent(const QWidget* page) const { return page && page == currentPage(); }
    int depth() const { return int(m_entries.size()); }
    bool canPop() const { return depth() > 1; }

    // The message bar shown over this navigator's pages.
    TransientBar* transientBar() const { return m_bar; }

protected:
    // Escape and Alt+Left that no widget of the page took go back.
    void keyPressEvent(QKeyEvent* event) override;

signals:
    // The top page changed (nullptr when the stack is empty). Pages run their timers only while
    // they are on top.
    void currentPageChanged(QWidget* page);

private:
    struct Entry {
        QPointer<QWidget> page;
        const QObject* identity = nullptr; // still comparable while the page is being destroyed
        std::shared_ptr<PendingResult> result;
        QMetaObject::Connection destroyedConnection;
    };

    RootNavigator();

    void checkPushable(const QWidget* page) const;
    std::shared_ptr<PendingResult> addOnTop(QWidget* page);
    void removeAt(std::size_t index, QVariant value);
    void pageDestroyed(QObject* page);
    void showTop();
    void announceTop();

    QStackedLayout* m_layout = nullptr;
    TransientBar* m_bar = nullptr;
    std::vector<Entry> m_entries;
    QHash<QString, RouteFactory> m_routes;
    QPointer<QWidget> m_shownTop;
};

} // namespace pelorin
