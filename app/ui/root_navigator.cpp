/*
 * Runs stacks of widgets in which each entry pairs a page with a PendingResult that the pusher can
 * await. A push checks the page, gives it a boat, adds it with addOnTop and ends in showTop;
 * removals go through removeAt, or through pageDestroyed when a page is deleted from outside, and
 * both complete the entry's result. Boat, route and back-block marks sit on the page widgets as
 * dynamic properties. The root stack holds the routes, the application event filter and the
 * closing of a boat's pages.
 */
#include "app/ui/root_navigator.h"

#include "app/core/construction_parent.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/records_notifier.h"
#include "app/ui/transient_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStackedLayout>
#include <algorithm>

namespace pelorin {

namespace {

// Marks a widget as a navigator page for as long as it lives, popped or not.
constexpr char kNavigatorPageProperty[] = "pelorinNavigatorPage";
constexpr char kBackBlockedProperty[] = "pelorinBackBlocked";
// The boat a page belongs to (0: none); absent until the page or its opener says.
constexpr char kPageBoatProperty[] = "pelorinPageBoat";
// The route that made a page, for a way back to it.
constexpr char kPageRouteProperty[] = "pelorinPageRoute";

QPointer<RootNavigator>& rootNavigatorSlot()
{
    // The QPointer turns null when the navigator is deleted, so the next instance() call builds a
    // fresh one.
    static QPointer<RootNavigator> slot;
    return slot;
}

} // namespace

RootNavigator& RootNavigator::instance()
{
    auto& slot = rootNavigatorSlot();
    if (!slot)
        slot = new RootNavigator;
    return *slot;
}

void RootNavigator::resetForTesting()
{
    delete rootNavigatorSlot().data();
}

RootNavigator::RootNavigator()
{
    setObjectName(QStringLiteral("rootNavigator"));
    build();
    // Alt+Left must be seen before the widget that has the keys: buttons and scroll areas take
    // every Left arrow, Alt held or not.
    qApp->installEventFilter(this);
    connect(&RecordsNotifier::instance(), &RecordsNotifier::boatRemoved, this, &RootNavigator::closeBoatPages);
    // Listening to its own signal lets a pending message be tried again at each top change, in
    // whichever stack.
    connect(this, &RootNavigator::anyTopChanged, this, &RootNavigator::tellBoatPagesClosed);
}

RootNavigator::RootNavigator(QWidget* parent) : QWidget(parent), m_nested(true)
{
    setObjectName(QStringLiteral("nestedNavigator"));
    build();
}

void RootNavigator::build()
{
    m_layout = new QStackedLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new TransientBar(this);
}

RootNavigator& RootNavigator::of(const QWidget* context)
{
    // pageContaining returns a widget only when its parent is a RootNavigator, so the cast holds.
    // A popped page keeps that parent until it is deleted, and its late handlers still get their
    // own stack.
    if (QWidget* page = pageContaining(context))
        return *static_cast<RootNavigator*>(page->parentWidget());
    return instance();
}

RootNavigator* RootNavigator::outer() const
{
    if (!m_nested)
        return nullptr;
    QWidget* holder = pageContaining(this);
    return holder ? static_cast<RootNavigator*>(holder->parentWidget()) : nullptr;
}

const QHash<QString, RootNavigator::RouteFactory>& RootNavigator::routeTable() const
{
    return m_nested ? instance().m_routes : m_routes;
}

// For a nested stack the page holding it must be current in turn, and so on up to the root; a
// nested stack outside any page yields false.
bool RootNavigator::isCurrent(const QWidget* page) const
{
    if (!page || page != currentPage())
        return false;
    if (!m_nested)
        return true;
    const RootNavigator* holding = outer();
    return holding && holding->isCurrent(pageContaining(this));
}

RootNavigator::~RootNavigator()
{
    // The pages die with this widget; nobody must hear about it through pageDestroyed.
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (Entry& entry : entries) {
        disconnect(entry.destroyedConnection);
        entry.result->complete(QVariant());
    }
}

QWidget* RootNavigator::pageContaining(const QWidget* widget)
{
    // Pages are never windows: a separate window parented to a page is not part of it.
    for (auto* w = const_cast<QWidget*>(widget); w && !w->isWindow(); w = w->parentWidget()) {
        // The property stays on a page that was given another parent, and callers cast the parent
        // to RootNavigator, so both are tested.
        if (w->property(kNavigatorPageProperty).toBool() && qobject_cast<RootNavigator*>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

void RootNavigator::checkPushable(const QWidget* page) const
{
    if (!page)
        throw ArgumentError(QStringLiteral("No page to show"));
    for (const Entry& entry : m_entries) {
        if (entry.page == page)
            throw ArgumentError(QStringLiteral("The page is already shown"));
    }
}

QCoro::Task<QVariant> RootNavigator::push(QWidget* page)
{
    // A refused page throws here, before the stack has changed. push is no coroutine, so the page
    // is shown even if the returned task is dropped.
    checkPushable(page);
    // Must come before addOnTop, after which currentPage() would be the new page itself.
    inheritBoat(page);
    auto result = addOnTop(page);
    showTop();
    return PendingResult::wait(std::move(result));
}

QCoro::Task<QVariant> RootNavigator::pushReplacement(QWidget* page, QVariant result)
{
    checkPushable(page);
    inheritBoat(page);
    auto pending = addOnTop(page);
    // The new page is added before the old one goes, so the stack is not empty in between. With
    // [home, list] the push gives three entries and index 3 - 2 = 1, list, is removed; on an empty
    // stack nothing is removed and result is dropped.
    if (m_entries.size() > 1)
        removeAt(m_entries.size() - 2, std::move(result));
    showTop();
    return PendingResult::wait(std::move(pending));
}

QWidget* RootNavigator::makeNamed(const QString& name, const QVariant& arguments) const
{
    const auto& routes = routeTable();
    const auto route = routes.constFind(name);
    if (route == routes.cend())
        throw ArgumentError(QStringLiteral("Unknown route: ") + name);
    // A nested stack's page finds what lies above the stack while it is being built.
    const ConstructionParent::Scope placing(m_nested ? this : ConstructionParent::current());
    QWidget* page = (*route)(arguments);
    if (!page)
        throw ArgumentError(QStringLiteral("The route made no page: ") + name);
    // A boat set by the factory wins. Otherwise a missing boatId is stored as 0, which counts as
    // said: such a page pushed over one of boat 7 keeps 0, and inheritBoat does not change it to
    // 7.
    if (!page->property(kPageBoatProperty).isValid())
        setPageBoat(page, arguments.toMap().value(QStringLiteral("boatId")).toLongLong());
    setPageRoute(page, name);
    return page;
}

QCoro::Task<QVariant> RootNavigator::pushNamed(const QString& name, const QVariant& arguments)
{
    return push(makeNamed(name, arguments));
}

QCoro::Task<QVariant> RootNavigator::pushSharedBoat(SharedBoatArguments arguments)
{
    const QVariant map = arguments.toMap();
    QCoro::Task<QVariant> pushed = pushNamed(QLatin1String(routes::kUnifiedSharedBoat), map);
    co_return co_await std::move(pushed);
}

QCoro::Task<QVariant> RootNavigator::pushReplacementNamed(const QString& name, const QVariant& arguments,
                                                          QVariant result)
{
    return pushReplacement(makeNamed(name, arguments), std::move(result));
}

bool RootNavigator::pop(QVariant value)
{
    if (!canPop())
        return false;
    removeAt(m_entries.size() - 1, std::move(value));
    showTop();
    return true;
}

bool RootNavigator::popPage(const QWidget* page, QVariant value)
{
    if (!page || !isCurrent(page))
        return false;
    return pop(std::move(value));
}

void RootNavigator::popUntilRoot()
{
    while (m_entries.size() > 1)
        removeAt(m_entries.size() - 1, QVariant());
    showTop();
}

bool RootNavigator::returnTo(const QString& route)
{
    for (std::size_t i = m_entries.size() - 1; i-- > 0;) {
        const QWidget* page = m_entries[i].page;
        if (!page || page->property(kPageRouteProperty).toString() != route)
            continue;
        // With the match at index 1 of four entries, indices 3 and 2 are removed and two entries
        // stay, the match on top.
        while (m_entries.size() > i + 1)
            removeAt(m_entries.size() - 1, QVariant());
        showTop();
        return true;
    }
    return false;
}

bool RootNavigator::goBack()
{
    QWidget* top = currentPage();
    if (!top || top->property(kBackBlockedProperty).toBool())
        return false;
    if (canPop())
        return pop();
    RootNavigator* holding = outer();
    // The holder must itself be current, or going back from a covered nested stack would pop an
    // unrelated page of the outer one.
    return holding && holding->isCurrent(pageContaining(this)) && holding->goBack();
}

bool RootNavigator::leave(const QWidget* page, QVariant value)
{
    if (!page || !isCurrent(page))
        return false;
    if (canPop())
        return pop(std::move(value));
    RootNavigator* holding = outer();
    return holding && holding->leave(pageContaining(this));
}

void RootNavigator::setBackAllowed(QWidget* page, bool allowed)
{
    if (page)
        page->setProperty(kBackBlockedProperty, !allowed);
}

void RootNavigator::setPageBoat(QWidget* page, qint64 boatId)
{
    // Storing 0 still makes the property valid, which keeps inheritBoat from giving the page its
    // opener's boat. Negative ids become 0.
    if (page)
        page->setProperty(kPageBoatProperty, boatId > 0 ? boatId : 0);
}

void RootNavigator::setPageRoute(QWidget* page, const QString& route)
{
    if (page)
        page->setProperty(kPageRouteProperty, route);
}

void RootNavigator::inheritBoat(QWidget* page) const
{
    const QWidget* opener = currentPage();
    // The boat is copied at the push, so a later setPageBoat on the opener does not reach this
    // page.
    if (opener && !page->property(kPageBoatProperty).isValid())
        page->setProperty(kPageBoatProperty, opener->property(kPageBoatProperty));
}

void RootNavigator::closeBoatPages(const AccountDatabase* database, qint64 boatId)
{
    // Taken before anything is dropped, since noteBoatPagesClosed compares it with the page shown
    // afterwards.
    QWidget* shown = shownPage();
    switch (dropBoatPages(database, boatId)) {
    case BoatPagesDropped::None:
        return;
    case BoatPagesDropped::Some:
        break;
    case BoatPagesDropped::All:
        // The root stack is never empty: its first page stays.
        while (m_entries.size() > 1)
            removeAt(m_entries.size() - 1, QVariant());
        showTop();
        break;
    }
    noteBoatPagesClosed(shown);
}

void RootNavigator::noteBoatPagesClosed(QWidget* shownBefore)
{
    // Pages under the one shown went: the user is told on coming back past it.
    m_closedUnder = shownPage() == shownBefore ? shownBefore : nullptr;
    // Set before the signal because tellBoatPagesClosed is connected to it and reads the flag at
    // once.
    m_boatPagesClosed = true;
    // The way back may have changed under the page shown, as a new top changes it.
    emit anyTopChanged();
}

bool RootNavigator::closeGonePage(QWidget* page)
{
    auto* stack = page ? qobject_cast<RootNavigator*>(page->parentWidget()) : nullptr;
    if (!stack)
        return false;
    const auto found = std::find_if(stack->m_entries.begin(), stack->m_entries.end(),
                                    [page](const Entry& entry) { return entry.page == page; });
    if (found == stack->m_entries.end() || found == stack->m_entries.begin())
        return false;
    RootNavigator& root = instance();
    QWidget* shown = root.shownPage();
    stack->removeAt(std::size_t(found - stack->m_entries.begin()), QVariant());
    stack->showTop();
    root.noteBoatPagesClosed(shown);
    return true;
}

QWidget* RootNavigator::shownPage() const
{
    QWidget* shown = currentPage();
    while (shown) {
        RootNavigator* held = nullptr;
        // findChildren returns navigators at every depth; pageContaining filters out those held by
        // pages further in, which a later turn of the loop reaches. If several stacks match, the
        // last one found is followed.
        for (RootNavigator* nested : shown->findChildren<RootNavigator*>()) {
            if (pageContaining(nested) == shown && nested->currentPage())
                held = nested;
        }
        if (!held)
            break;
        shown = held->currentPage();
    }
    return shown;
}

bool RootNavigator::inStack(const QWidget* page)
{
    const auto* stack = qobject_cast<const RootNavigator*>(page->parentWidget());
    // The parent alone does not tell, because a popped page stays a child of the navigator until
    // deleteLater takes effect.
    return stack && std::any_of(stack->m_entries.begin(), stack->m_entries.end(), [page](const Entry& entry) {
               return entry.page == page;
           });
}

RootNavigator::BoatPagesDropped RootNavigator::dropBoatPages(const AccountDatabase* database, qint64 boatId)
{
    // Indices are gathered first and removed after the loop, so that a stack about to lose every
    // page can report All with its own entries intact.
    std::vector<std::size_t> leaving;
    bool nestedDropped = false;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        QWidget* page = m_entries[i].page;
        if (!page)
            continue;
        // The id counts only together with its database: the same number under another account
        // database is a different boat.
        bool goes = page->property(kPageBoatProperty).toLongLong() == boatId
            && &AccountDatabaseContext::of(page) == database;
        // The stacks this page holds (not those of their pages) lose the boat's pages too.
        for (RootNavigator* nested : page->findChildren<RootNavigator*>()) {
            if (goes || pageContaining(nested) != page)
                continue;
            const BoatPagesDropped dropped = nested->dropBoatPages(database, boatId);
            // All from a nested stack makes the holding page go even if its own boat is another or
            // none.
            goes = dropped == BoatPagesDropped::All;
            nestedDropped = nestedDropped || dropped == BoatPagesDropped::Some;
        }
        if (goes)
            leaving.push_back(i);
    }
    if (!leaving.empty() && leaving.size() == m_entries.size())
        return BoatPagesDropped::All;
    // Highest index first, as an erase shifts the later entries: for 1 and 3, removing 3 leaves
    // index 1 valid.
    for (auto index = leaving.rbegin(); index != leaving.rend(); ++index)
        removeAt(*index, QVariant());
    if (!leaving.empty())
        showTop();
    return leaving.empty() && !nestedDropped ? BoatPagesDropped::None : BoatPagesDropped::Some;
}

void RootNavigator::tellBoatPagesClosed()
{
    // Say a boat's pages went under P while P was shown. Pushing another page over P keeps P in
    // its stack and nothing is said; once P is popped, the message appears. With no current page
    // it stays pending.
    if (!m_boatPagesClosed || !currentPage() || (m_closedUnder && inStack(m_closedUnder)))
        return;
    m_boatPagesClosed = false;
    m_closedUnder = nullptr;
    const QString language = LanguageController::instance().language();
    TransientBar::show(currentPage(),
                       pickText(language, "Το σκάφος δεν είναι πια διαθέσιμο· οι σελίδες του έκλεισαν.",
                                "The boat is no longer available; its pages were closed."));
}

bool RootNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    // The modifiers must be exactly Alt, so Alt+Shift+Left passes. The navigator itself is tested
    // too because showTop may give it the focus.
    if (key->key() != Qt::Key_Left || key->modifiers() != Qt::AltModifier
        || !(qobject_cast<RootNavigator*>(widget) || pageContaining(widget)))
        return false;
    // The other key of the way back goes where Escape goes: an open dialog closes, a page that
    // handles Escape itself does so, else the navigator goes back.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // This Escape comes through the same filter but is no Left key, so it is let through and
    // travels up the parents until a widget accepts it.
    QCoreApplication::sendEvent(widget, &escape);
    return true;
}

void RootNavigator::keyPressEvent(QKeyEvent* event)
{
    const bool back = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    // A nested stack on its first page lets the key through to the stack that holds it.
    if (back && canPop()) {
        // Accepted even when goBack() refuses because the top page is blocked; otherwise the key
        // would climb to the outer stack and could pop the page that holds this one.
        goBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RootNavigator::setRoot(QWidget* page)
{
    checkPushable(page);
    // The new page goes on first and the old ones leave from index size - 2 down, so the stack is
    // not empty on the way.
    addOnTop(page);
    while (m_entries.size() > 1)
        removeAt(m_entries.size() - 2, QVariant());
    showTop();
}

void RootNavigator::registerRoute(const QString& name, RouteFactory factory)
{
    if (name.isEmpty() || !factory)
        throw ArgumentError(QStringLiteral("A route needs a name and a factory"));
    if (m_nested) {
        instance().registerRoute(name, std::move(factory));
        return;
    }
    m_routes.insert(name, std::move(factory));
}

QWidget* RootNavigator::currentPage() const
{
    return m_entries.empty() ? nullptr : m_entries.back().page.data();
}

std::shared_ptr<PendingResult> RootNavigator::addOnTop(QWidget* page)
{
    Entry entry;
    entry.page = page;
    // By the time destroyed is emitted the QPointer reads null, so pageDestroyed matches on this
    // plain address.
    entry.identity = page;
    entry.result = std::make_shared<PendingResult>();
    page->setProperty(kNavigatorPageProperty, true);
    // The layout makes the navigator the page's parent, which gives it ownership and is what
    // pageContaining and inStack look for.
    m_layout->addWidget(page);
    entry.destroyedConnection = connect(page, &QObject::destroyed, this, &RootNavigator::pageDestroyed);
    m_entries.push_back(entry);
    return entry.result;
}

void RootNavigator::removeAt(std::size_t index, QVariant value)
{
    Entry entry = m_entries[index];
    // The entry leaves the stack before its result is completed, so code resumed by complete()
    // sees the stack without it. Disconnecting keeps the later deletion from reaching
    // pageDestroyed. The caller must run showTop once it has finished removing.
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
    disconnect(entry.destroyedConnection);
    if (QWidget* page = entry.page) {
        m_layout->removeWidget(page);
        page->hide();
        page->deleteLater();
    }
    entry.result->complete(std::move(value));
}

void RootNavigator::pageDestroyed(QObject* page)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].identity == page) {
            Entry entry = m_entries[i];
            m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
            entry.result->complete(QVariant());
            break;
        }
    }
    // The dying page is still in the layout until its QObject part is gone: announce the new top
    // now, show it once the layout has let go.
    announceTop();
    QMetaObject::invokeMethod(this, &RootNavigator::showTop, Qt::QueuedConnection);
}

void RootNavigator::showTop()
{
    if (QWidget* top = currentPage()) {
        m_layout->setCurrentWidget(top);
        // Keys must reach the navigator even when the new page has nothing focused.
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !top->isAncestorOf(focused))
            setFocus(Qt::OtherFocusReason);
    }
    announceTop();
}

void RootNavigator::announceTop()
{
    QWidget* top = currentPage();
    if (top != m_shownTop) {
        // Stored before the signals, so a slot that leads back here finds no change and does not
        // announce twice.
        m_shownTop = top;
        emit currentPageChanged(top);
        emit(m_nested ? instance() : *this).anyTopChanged();
    }
}

} // namespace pelorin
