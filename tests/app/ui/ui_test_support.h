#pragma once

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "tests/support/screen_test.h"

#include <QCoreApplication>
#include <memory>

#include <qcoro/qcorotask.h>

namespace pelorin::test {

// The outcome of a task awaited in the background, kept alive by shared ownership so a test
// can look at it whenever it likes.
template <typename T> struct Awaited {
    bool done = false;
    T value{};
    QString error;
};

template <typename T> QCoro::Task<> awaitInto(QCoro::Task<T> task, std::shared_ptr<Awaited<T>> state)
{
    try {
        state->value = co_await std::move(task);
    } catch (const AppError& error) {
        state->error = error.text();
    }
    state->done = true;
}

template <typename T> std::shared_ptr<Awaited<T>> awaitInBackground(QCoro::Task<T> task)
{
    auto state = std::make_shared<Awaited<T>>();
    awaitInto(std::move(task), state);
    return state;
}

// Runs the deletions that deleteLater() asked for; a test has no event loop of its own to do it.
inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Screens need a fresh navigator, no queued dialog answers and nobody signed in.
class UiTest : public ScreenTest<TestEnvironment> {
protected:
    void TearDown() override
    {
        closeScreens();
        CurrentUser::instance().setSignedOut();
        ScreenTest::TearDown();
    }

    // A navigator shown (offscreen) at the given size with a root page.
    RootNavigator& navigatorWithRoot(QWidget* root, QSize size = QSize(480, 360))
    {
        auto& navigator = RootNavigator::instance();
        navigator.resize(size);
        navigator.setRoot(root);
        navigator.show();
        return navigator;
    }
};

} // namespace pelorin::test
