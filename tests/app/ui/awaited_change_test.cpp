/*
 * Checks awaitCallThenReload with a call whose end the test decides: a shared PendingResult keeps
 * the call suspended until complete() gives it a value. A number makes the call return and a text
 * makes it throw, after which the helper must reload once, report the failure, or do neither when
 * the page is gone. Each case starts the run first, may then destroy the page, and only then
 * completes the result and waits for the run to end.
 */
#include "app/ui/awaited_change.h"
#include "app/ui/pending_result.h"
#include "tests/app/ui/ui_test_support.h"

#include <QWidget>
#include <memory>

using namespace pelorin;

namespace {

class AwaitedChangeTest : public test::UiTest { };

// A call that ends when the test completes its result: with a failure when the value is a text.
QCoro::Task<int> awaitedChangeCall(std::shared_ptr<PendingResult> result)
{
    const QVariant value = co_await PendingResult::wait(std::move(result));
    // The outcomes are an int or a QString, so the stored type alone picks between returning and
    // throwing.
    if (value.typeId() == QMetaType::QString)
        throw StateError(value.toString());
    co_return value.toInt();
}

QCoro::Task<> awaitedChangeRun(QCoro::Task<> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

} // namespace

TEST_F(AwaitedChangeTest, ACallThatEndsShowsItsFailureOrLoadsAgainWhileThePageStands)
{
    const struct {
        const char* name;
        QVariant outcome;
        bool pageClosesFirst;
        QString failure; // what the page is given; none when it is empty
        int reloads;
    } cases[] = {
        {"succeeded", 7, false, QString(), 1},
        {"failed", QStringLiteral("The crew is full."), false, QStringLiteral("Bad state: The crew is full."), 0},
        {"succeeded after the page closed", 7, true, QString(), 0},
        {"failed after the page closed", QStringLiteral("The crew is full."), true, QString(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_unique<QWidget>();
        auto result = std::make_shared<PendingResult>();
        auto failures = std::make_shared<QStringList>();
        auto reloads = std::make_shared<int>(0);
        auto done = std::make_shared<bool>(false);
        awaitedChangeRun(awaitCallThenReload(
                             page.get(), awaitedChangeCall(result),
                             [failures](const QString& failure) { *failures << failure; },
                             [reloads]() -> QCoro::Task<> {
                                 ++*reloads;
                                 co_return;
                             }),
                         done);
        // The result is not complete yet, so a flag set here would mean that the run had not
        // waited for the call.
        EXPECT_FALSE(*done);
        if (c.pageClosesFirst)
            page.reset();
        result->complete(c.outcome);
        ASSERT_TRUE(test::waitUntil([&] { return *done; }));
        EXPECT_EQ(*failures, c.failure.isEmpty() ? QStringList() : QStringList{c.failure});
        EXPECT_EQ(*reloads, c.reloads);
    }
}
