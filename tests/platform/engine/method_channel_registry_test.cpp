/*
 * Checks how a call on a named channel gets its answer. A registry finds the handler by channel
 * name and passes it the method, the arguments and a reply object, of which the first use counts,
 * be it a value or a failure. The plain tests call the registry directly and inspect the recorded
 * call. The fixture's tests go through the process-wide PlatformChannels attached to a registry,
 * where a reply resumes a coroutine and a failure is thrown into it.
 */
#include "app/core/platform_channels.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/platform/plugins/plugin_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/test_environment.h"

#include <QTimer>
#include <qcoro/qcorotask.h>
#include <stdexcept>

using namespace pelorin;
using engine::ChannelFailure;
using engine::ChannelReply;
using engine::MethodChannelRegistry;
using test::callChannel;

// No events are processed between the call and the checks, so the failure has to be delivered
// during the call itself.
TEST(MethodChannelRegistry, AnUnknownChannelAnswersMissingPluginAtOnce)
{
    MethodChannelRegistry registry;
    auto call = callChannel(registry, QStringLiteral("pelorin/nothing"), QStringLiteral("open"));
    ASSERT_TRUE(call->failed());
    EXPECT_EQ(call->code(), QStringLiteral("missing-plugin"));
    EXPECT_EQ(call->message(), QStringLiteral("No implementation found for method open on channel pelorin/nothing"));
}

TEST(MethodChannelRegistry, TheHandlerGetsMethodAndArgumentsAndItsAnswerComesBack)
{
    MethodChannelRegistry registry;
    QString seenMethod;
    QVariant seenArguments;
    // The handler replies before it returns, so the captured locals are filled by the time
    // callChannel comes back.
    registry.setHandler(QStringLiteral("c"), [&](const QString& method, const QVariant& arguments, ChannelReply reply) {
        seenMethod = method;
        seenArguments = arguments;
        reply(QVariant(QStringLiteral("answer")));
    });
    const QVariantMap arguments{{QStringLiteral("page"), 2}};
    auto call = callChannel(registry, QStringLiteral("c"), QStringLiteral("render"), arguments);
    EXPECT_EQ(seenMethod, QStringLiteral("render"));
    EXPECT_EQ(seenArguments.toMap(), arguments);
    EXPECT_EQ(call->value(), QVariant(QStringLiteral("answer")));
}

TEST(MethodChannelRegistry, ALaterReplyArrivesOnceAndASecondIsDropped)
{
    test::DebugCapture debug;
    MethodChannelRegistry registry;
    // Empty until the handler stores its reply here, which lets the test answer after the handler
    // has returned.
    ChannelReply kept;
    registry.setHandler(QStringLiteral("c"),
                        [&](const QString&, const QVariant&, ChannelReply reply) { kept = reply; });
    auto call = callChannel(registry, QStringLiteral("c"), QStringLiteral("wait"));
    EXPECT_FALSE(call->answered());

    // Copies of a reply share one answered state. The value 1 sent through the first uses up both,
    // so the failure sent through the copy is dropped: one reply is counted, its value stays 1,
    // and the debug line names channel and method.
    ChannelReply copy = kept;
    kept(QVariant(1));
    copy(ChannelFailure{QStringLiteral("late"), QStringLiteral("too late")});
    EXPECT_EQ(call->replies, 1);
    EXPECT_EQ(call->value(), QVariant(1));
    EXPECT_TRUE(debug.contains(QStringLiteral("Channel c: second reply to wait dropped")));
}

TEST(MethodChannelRegistry, AHandlerThatThrowsAnswersErrorUnlessItAlreadyReplied)
{
    test::DebugCapture debug;
    MethodChannelRegistry registry;
    registry.setHandler(QStringLiteral("throws"), [](const QString&, const QVariant&, ChannelReply) {
        throw std::runtime_error("disk on fire");
    });
    // The answer true is already out when this one throws, so the exception must not become a
    // second answer.
    registry.setHandler(QStringLiteral("repliesThenThrows"), [](const QString&, const QVariant&, ChannelReply reply) {
        reply(QVariant(true));
        throw std::runtime_error("after the fact");
    });

    auto thrown = callChannel(registry, QStringLiteral("throws"), QStringLiteral("burn"));
    EXPECT_EQ(thrown->code(), QStringLiteral("error"));
    // The developer detail goes to the debug line, not into the answer.
    EXPECT_FALSE(thrown->message().contains(QStringLiteral("disk on fire")));
    EXPECT_TRUE(debug.contains(QStringLiteral("disk on fire")));

    auto replied = callChannel(registry, QStringLiteral("repliesThenThrows"), QStringLiteral("go"));
    EXPECT_EQ(replied->replies, 1);
    EXPECT_EQ(replied->value(), QVariant(true));
}

TEST(MethodChannelRegistry, AHandlerIsReplacedAndAnEmptyOneRemovesTheChannel)
{
    MethodChannelRegistry registry;
    registry.setHandler(QStringLiteral("c"),
                        [](const QString&, const QVariant&, ChannelReply reply) { reply(QVariant(1)); });
    registry.setHandler(QStringLiteral("c"),
                        [](const QString&, const QVariant&, ChannelReply reply) { reply(QVariant(2)); });
    EXPECT_EQ(callChannel(registry, QStringLiteral("c"), QStringLiteral("m"))->value(), QVariant(2));

    // An empty function takes the channel away, and a call then fails just as on a channel that
    // never had a handler.
    registry.setHandler(QStringLiteral("c"), {});
    EXPECT_FALSE(registry.hasHandler(QStringLiteral("c")));
    EXPECT_EQ(callChannel(registry, QStringLiteral("c"), QStringLiteral("m"))->code(),
              QStringLiteral("missing-plugin"));
}

// The application's side awaits the same registry: a reply from the event loop resumes it,
// a failure becomes a PlatformError with the plugin's code.
class PlatformChannelsOverRegistry : public test::TestEnvironment {
protected:
    // PlatformChannels outlives the test, while the registry it was attached to is a local of the
    // test body. Detaching keeps the next test from starting with that pointer.
    void TearDown() override
    {
        PlatformChannels::instance().attach(nullptr);
        TestEnvironment::TearDown();
    }
};

TEST_F(PlatformChannelsOverRegistry, AwaitsLaterRepliesAndRaisesFailures)
{
    MethodChannelRegistry registry;
    registry.setHandler(QStringLiteral("later"), [](const QString&, const QVariant& arguments, ChannelReply reply) {
        // Reply and arguments are captured by value, because the timer fires after the handler has
        // returned and its parameters are gone.
        QTimer::singleShot(0, [reply, arguments] { reply(QVariant(arguments.toInt() * 2)); });
    });
    PlatformChannels::instance().attach(&registry);

    std::optional<QVariant> doubled;
    std::optional<QString> failureCode;
    // A coroutine lambda reaches its captures through the closure object, so the closure is a
    // named variable that lives until the coroutine has finished. Calling a temporary lambda would
    // leave the captures dangling at the first suspension.
    auto run = [&]() -> QCoro::Task<> {
        doubled = co_await PlatformChannels::instance().invoke(QStringLiteral("later"), QStringLiteral("double"), 21);
        try {
            co_await PlatformChannels::instance().invoke(QStringLiteral("absent"), QStringLiteral("m"));
        } catch (const PlatformError& error) {
            failureCode = error.code();
        }
    };
    auto task = run();
    // The failure code is the last thing the coroutine sets, so waiting for it covers the doubled
    // value too: 21 * 2 = 42.
    ASSERT_TRUE(test::waitUntil([&] { return failureCode.has_value(); }));
    EXPECT_EQ(doubled, QVariant(42));
    EXPECT_EQ(*failureCode, QStringLiteral("missing-plugin"));
}

// A plugin that never answers: a bounded call fails with "timeout" after the reply time-out and
// ignores a later answer; a call that waits on the user keeps waiting.
TEST_F(PlatformChannelsOverRegistry, BoundedCallsTimeOutAndCallsForTheUserWait)
{
    MethodChannelRegistry registry;
    // Replies are kept in call order: index 0 belongs to the bounded call and index 1 to the one
    // waiting on the user.
    std::vector<ChannelReply> pending;
    registry.setHandler(QStringLiteral("silent"), [&](const QString&, const QVariant&, ChannelReply reply) {
        pending.push_back(std::move(reply));
    });
    PlatformChannels::instance().attach(&registry);

    std::optional<QString> boundedFailure;
    std::optional<QVariant> userAnswer;
    auto bounded = [&]() -> QCoro::Task<> {
        try {
            co_await PlatformChannels::instance().invoke(QStringLiteral("silent"), QStringLiteral("m"));
        } catch (const PlatformError& error) {
            boundedFailure = error.code();
        }
    };
    auto forUser = [&]() -> QCoro::Task<> {
        userAnswer = co_await PlatformChannels::instance().invoke(QStringLiteral("silent"), QStringLiteral("pick"), {},
                                                                  PlatformChannels::Wait::ForUser);
    };
    // Each coroutine runs up to its first wait as soon as it is called, so both handlers have been
    // reached without processing events.
    auto boundedTask = bounded();
    auto userTask = forUser();
    ASSERT_EQ(pending.size(), 2u);

    // The clock is moved by the test, which pins the limit exactly: one millisecond short of it
    // the call is still waiting, and at the limit itself it has failed.
    time().advance(PlatformChannels::kReplyTimeout - std::chrono::milliseconds(1));
    EXPECT_FALSE(boundedFailure.has_value());
    time().advance(std::chrono::milliseconds(1));
    EXPECT_EQ(boundedFailure, QStringLiteral("timeout"));

    pending[0](QVariant(1)); // too late: dropped
    // The clock goes on by an hour to show that the user's call is not merely given a somewhat
    // longer limit.
    time().advance(std::chrono::hours(1));
    EXPECT_FALSE(userAnswer.has_value());
    // The check follows with no events in between, so the reply itself must resume the waiting
    // coroutine.
    pending[1](QVariant(QStringLiteral("/home/a.pdf")));
    EXPECT_EQ(userAnswer, QVariant(QStringLiteral("/home/a.pdf")));
}
