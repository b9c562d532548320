#include "tests/support/screen_test.h"

#include "app/core/language_controller.h"
#include "app/core/timer_source.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/system_theme.h"
#include "app/ui/theme_controller.h"
#include "tests/support/fake_time.h"

#include <QApplication>
#include <QPalette>
#include <chrono>
#include <stdexcept>

namespace pelorin::test::screen_state {

namespace {

// Counts the events the application delivers, to tell when a turn of the loop found nothing.
class EventCounter final : public QObject {
public:
    EventCounter() { qApp->installEventFilter(this); }
    ~EventCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++count;
        return false;
    }
};

bool fakeTimerDueNow()
{
    auto* fake = dynamic_cast<FakeTime*>(&TimerSource::instance());
    if (!fake)
        return false;
    const std::optional<std::chrono::milliseconds> next = fake->untilNextSingleShot();
    return next && next->count() <= 0;
}

// Every object of that name and type, direct children before grandchildren, as findChild.
void collectNamed(const QObject* parent, const QString& name, const QMetaObject& type, QList<QObject*>& found)
{
    for (QObject* child : parent->children()) {
        if (child->objectName() == name && child->metaObject()->inherits(&type))
            found << child;
    }
    for (QObject* child : parent->children())
        collectNamed(child, name, type, found);
}

} // namespace

void reset()
{
    Dialogs::resetForTesting();
    LanguageController::resetForTesting();
    ThemeController::resetForTesting();
    SystemTheme::resetForTesting();
    QApplication::setPalette(QPalette());
    qApp->setStyleSheet(QString());
}

void prepareNavigator()
{
    RootNavigator::instance().resize(1280, 720);
}

QList<QPointer<QWidget>> parentlessWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget())
            windows << window;
    }
    return windows;
}

void closeNavigator()
{
    RootNavigator::resetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeScreens(const QList<QPointer<QWidget>>& kept)
{
    closeNavigator();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !kept.contains(window))
            window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void deleteLeftoverWindows(const QList<QPointer<QWidget>>& kept)
{
    QList<QPointer<QWidget>> leftovers;
    for (const QPointer<QWidget>& window : parentlessWindows()) {
        if (!kept.contains(window))
            leftovers << window;
    }
    // A window's deletion may take others it owns with it.
    for (const QPointer<QWidget>& window : leftovers)
        delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void settle()
{
    // Enough turns for any chain of posted work a screen starts; only an animation posts for longer.
    constexpr int kMaxTurns = 100;
    EventCounter counter;
    for (int turn = 0; turn < kMaxTurns; ++turn) {
        counter.count = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const bool timerDue = fakeTimerDueNow();
        fireDueTimers();
        if (counter.count == 0 && !timerDue)
            return;
    }
}

QObject* childOfScreens(const QString& name, const QMetaObject& type)
{
    QList<QObject*> found;
    collectNamed(&RootNavigator::instance(), name, type, found);
    // Windows with a parent were met under it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == &RootNavigator::instance() || window->parentWidget())
            continue;
        if (window->objectName() == name && window->metaObject()->inherits(&type))
            found << window;
        collectNamed(window, name, type, found);
    }
    if (found.isEmpty())
        throw std::runtime_error("no widget \"" + name.toStdString() + "\" of type " + type.className()
                                 + " on any open screen");
    // A page under the top one, or a rebuilt part waiting for deletion, keeps its widgets hidden.
    for (QObject* object : found) {
        if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isVisible())
            return object;
    }
    return found.first();
}

} // namespace pelorin::test::screen_state
