#pragma once

#include "tests/support/test_environment.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace pelorin::test {

// What every screen test starts from and leaves behind, whatever fixture it builds on.
namespace screen_state {

// The light theme, the toolkit's own palette and style sheet, English and no queued dialog
// answers.
void reset();
// The root navigator at 1280x720, not yet shown.
void prepareNavigator();
// The root navigator and the pages on it deleted, and the deletions this asked for run.
void closeNavigator();
// The same, and visible windows other than those in kept closed.
void closeScreens(const QList<QPointer<QWidget>>& kept);
// The windows without a parent now open, to tell a test's own from those already there.
QList<QPointer<QWidget>> parentlessWindows();
// Deletes the windows without a parent that a test left (those not in kept).
void deleteLeftoverWindows(const QList<QPointer<QWidget>>& kept);
// Runs the event loop until no posted event, deferred deletion or timer due at this moment
// (fake or real) is left, with a bound for screens whose animations keep posting.
void settle();
// The named widget under the root navigator or any open window, a shown one before a hidden
// one; throws naming it when there is none.
QObject* childOfScreens(const QString& name, const QMetaObject& type);

} // namespace screen_state

// The base of a screen test, over the fixture it needs (TestEnvironment unless told): set up
// and torn down in the state above, so no test inherits a theme, a language, a dialog or a
// window from another.
template <class Base = TestEnvironment> class ScreenTest : public Base {
protected:
    ~ScreenTest() override
    {
        // Only now are the fixture's own widgets gone; what is still open was left behind.
        screen_state::deleteLeftoverWindows(m_windowsBefore);
    }

    void SetUp() override
    {
        Base::SetUp();
        m_windowsBefore = screen_state::parentlessWindows();
        screen_state::reset();
        screen_state::prepareNavigator();
    }

    void TearDown() override
    {
        closeScreens();
        screen_state::reset();
        Base::TearDown();
    }

    // Pages and windows closed before the fixture drops what they use (a database, a service).
    void closeScreens() { screen_state::closeScreens(m_windowsBefore); }

    // The pages gone and a new navigator at 1280x720, for the next case of a table.
    static void freshNavigator()
    {
        screen_state::closeNavigator();
        screen_state::prepareNavigator();
    }

    static void settle() { screen_state::settle(); }

    // A widget the test goes on to use, looked for under every open screen; a missing one ends
    // the test with its name.
    template <class T = QWidget> static T* child(const QString& name)
    {
        return static_cast<T*>(screen_state::childOfScreens(name, T::staticMetaObject));
    }

private:
    QList<QPointer<QWidget>> m_windowsBefore;
};

} // namespace pelorin::test
