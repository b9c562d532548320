/*
 * Checks the start-up sequence: the order of its steps, which failures end it, and which ones are
 * written as a line and passed over. RecordingStartUp logs each step and then either throws or
 * hands on to the real step, except for the root, which it just logs. runAndRecord() awaits the
 * run and turns its end into a RunOutcome that a test can poll. As the cloud step does its real
 * work, the fixture stores cloud options and answers the cloud core channel before anything
 * starts.
 */
#include "app/core/errors.h"
#include "app/boats/expiry_notification_initializer.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/core/preferences.h"
#include "app/account/cloud_app.h"
#include "app/shell/start_up.h"
#include "app/ui/theme_controller.h"
#include "app/safety/sos_push_service.h"
#include "platform/engine/channel_names.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/test_environment.h"

#include <QMap>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>

using namespace pelorin;

namespace {

// Channels with handlers the test installs; an unknown channel answers "missing-plugin".
class StartUpTestChannels final : public engine::ChannelRegistry {
public:
    void setHandler(const QString& channel, engine::ChannelHandler handler) override
    {
        // An empty handler takes the channel away, which is how the missing plugin test gets its
        // "missing-plugin" answer.
        if (handler)
            m_handlers[channel] = std::move(handler);
        else
            m_handlers.remove(channel);
    }
    bool hasHandler(const QString& channel) const override { return m_handlers.contains(channel); }
    void invoke(const QString& channel, const QString& method, const QVariant& arguments,
                engine::ChannelReply reply) override
    {
        // Checked first because operator[] on a QMap inserts a missing key, after which
        // hasHandler() would report a channel nobody installed.
        if (!m_handlers.contains(channel)) {
            reply(engine::ChannelFailure{QStringLiteral("missing-plugin"), QStringLiteral("No plugin on ") + channel});
            return;
        }
        // The reply is moved into the handler, which may answer at once or keep it for later, as
        // the test with pending replies does.
        m_handlers[channel](method, arguments, std::move(reply));
    }

private:
    QMap<QString, engine::ChannelHandler> m_handlers;
};

class RecordingExpiry final : public ExpiryNotificationInitializer {
public:
    int calls = 0;
    QCoro::Task<> initialize() override
    {
        ++calls;
        // Makes this a coroutine that finishes without suspending, so the awaiting step goes
        // straight on.
        co_return;
    }
};

// Listed in the order start-up runs them. A new step also needs a name in stepName() and a place
// in kAllSteps.
enum class Step { Ui, Sqlite, Library, Cloud, Expiry, Sos, Theme, Language, Root };

const char* stepName(Step step)
{
    switch (step) {
    case Step::Ui:
        return "ui";
    case Step::Sqlite:
        return "sqlite";
    case Step::Library:
        return "library";
    case Step::Cloud:
        return "cloud";
    case Step::Expiry:
        return "expiry";
    case Step::Sos:
        return "sos";
    case Step::Theme:
        return "theme";
    case Step::Language:
        return "language";
    case Step::Root:
        return "root";
    }
    // Reached for a value outside the enum. With no default case, compilers can warn when a new
    // step is left out of the switch.
    return "?";
}

// Records every step; a step in `failing` throws instead of doing its work. Steps not failing
// do their real work, so the defaults run too.
class RecordingStartUp final : public StartUp {
public:
    using StartUp::StartUp;
    // Includes the step that failed, because enter() logs the name before it throws.
    QStringList steps;
    std::optional<Step> failing;
    // A function rather than a stored exception, so each case can choose its type. The default
    // reads "Bad state: boom" once errorText() has put it into words.
    std::function<std::exception_ptr()> failure = [] {
        return std::make_exception_ptr(StateError(QStringLiteral("boom")));
    };

protected:
    void prepareUiBinding() override
    {
        enter(Step::Ui);
        StartUp::prepareUiBinding();
    }
    void initializeSqlite() override
    {
        enter(Step::Sqlite);
        StartUp::initializeSqlite();
    }
    void checkDatabaseLibrary() override
    {
        enter(Step::Library);
        StartUp::checkDatabaseLibrary();
    }
    QCoro::Task<> initializeCloudApp() override
    {
        // Inside a coroutine, an exception from enter() is kept in the task and rethrown where the
        // task is awaited. The steps that are not coroutines throw straight at their caller.
        enter(Step::Cloud);
        co_await StartUp::initializeCloudApp();
    }
    QCoro::Task<> initializeExpiryNotifications() override
    {
        enter(Step::Expiry);
        co_await StartUp::initializeExpiryNotifications();
    }
    QCoro::Task<> initializeSosPush() override
    {
        enter(Step::Sos);
        co_await StartUp::initializeSosPush();
    }
    void loadTheme() override
    {
        enter(Step::Theme);
        StartUp::loadTheme();
    }
    void loadLanguage() override
    {
        enter(Step::Language);
        StartUp::loadLanguage();
    }
    // Does not call the base, so reaching the root is logged without a window being shown.
    void showRoot() override { enter(Step::Root); }

private:
    void enter(Step step)
    {
        steps << QString::fromLatin1(stepName(step));
        // An empty `failing` equals no step, so by default nothing throws.
        if (failing == step)
            std::rethrow_exception(failure());
    }
};

struct RunOutcome {
    bool done = false;
    std::optional<QString> error;
};

// Both arguments are references used after the coroutine has been suspended, so they must outlive
// the returned task.
QCoro::Task<> runAndRecord(StartUp& startUp, RunOutcome& outcome)
{
    try {
        co_await startUp.run();
    } catch (const std::exception& error) {
        outcome.error = errorText(error);
    }
    // Set after the catch, so a failed run also ends the wait of whoever polls `done`.
    outcome.done = true;
}

class StartUpTest : public test::ScreenTest<test::TestEnvironment> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        SosPushService::resetForTesting();
        CloudApp::instance().resetForTesting();
        // Gives every option a value under its own key, for example "cloud/apiKey", before the
        // cloud step runs.
        for (const char* name : {"apiKey", "appId", "messagingSenderId", "projectId", "authDomain", "storageBucket"})
            Preferences::instance().setString(QStringLiteral("cloud/") + QLatin1String(name),
                                              QStringLiteral("test-value"));
        // Logs the method and answers at once with a null value, which counts as success. Tests
        // that need another answer install their own handler over this one.
        m_channels.setHandler(channels::kCloudCore,
                              [this](const QString& method, const QVariant&, engine::ChannelReply reply) {
            cloudCalls << method;
            reply(QVariant());
        });
        PlatformChannels::instance().attach(&m_channels);
    }
    void TearDown() override
    {
        PlatformChannels::instance().attach(nullptr);
        SosPushService::resetForTesting();
        ScreenTest::TearDown();
    }

    RunOutcome run(StartUp& startUp)
    {
        RunOutcome outcome;
        auto task = runAndRecord(startUp, outcome);
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. After a
        // timeout the outcome comes back with `done` still false.
        EXPECT_TRUE(test::waitUntil([&] { return outcome.done; }));
        return outcome;
    }

    StartUpTestChannels m_channels;
    QStringList cloudCalls;
};

// The expected log of a run that reaches the root, whether or not a guarded step failed on the
// way.
const QStringList kAllSteps{"ui", "sqlite", "library", "cloud", "expiry", "sos", "theme", "language", "root"};

} // namespace

TEST_F(StartUpTest, RunsEveryStepInOrderAndLoadsTheStoredChoices)
{
    Preferences::instance().setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    Preferences::instance().setString(QStringLiteral("app_language"), QStringLiteral("el"));
    RecordingExpiry expiry;
    RecordingStartUp startUp(&expiry);
    // Created just before the run, so it holds the lines of start-up and not those of the set-up.
    test::DebugCapture debug;

    const RunOutcome outcome = run(startUp);

    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(startUp.steps, kAllSteps);
    EXPECT_EQ(cloudCalls, (QStringList{QStringLiteral("initializeCore"), QStringLiteral("initializeApp")}));
    EXPECT_EQ(expiry.calls, 1);
    EXPECT_TRUE(SosPushService::instance().isInitialized());
    EXPECT_EQ(ThemeController::instance().mode(), ThemeMode::Dark);
    EXPECT_EQ(LanguageController::instance().language(), QStringLiteral("el"));
    EXPECT_TRUE(debug.lines().isEmpty()) << debug.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(StartUpTest, EachStepWaitsForTheCloudAppToAnswer)
{
    std::vector<engine::ChannelReply> pending;
    // Keeps the replies instead of calling them, so the cloud step stays suspended until the test
    // answers.
    m_channels.setHandler(channels::kCloudCore, [&](const QString&, const QVariant&, engine::ChannelReply reply) {
        pending.push_back(std::move(reply));
    });
    RecordingStartUp startUp;
    RunOutcome outcome;
    // Started without run(), which would wait for an end that cannot come yet. The task runs up to
    // its first suspension, so the first four steps are logged when this call returns.
    auto task = runAndRecord(startUp, outcome);

    EXPECT_EQ(startUp.steps, (QStringList{"ui", "sqlite", "library", "cloud"}));
    // Just one call is waiting: the second is made after the first has been answered.
    ASSERT_EQ(pending.size(), 1u);
    // The cloud app's calls are answered one by one as they come.
    ASSERT_TRUE(test::waitUntil([&] {
        while (!pending.empty()) {
            // The reply is taken out of the vector before it is called, because answering resumes
            // start-up, which can push the next reply into the same vector.
            engine::ChannelReply reply = std::move(pending.front());
            pending.erase(pending.begin());
            reply(QVariant());
        }
        return outcome.done;
    }));
    EXPECT_FALSE(outcome.error.has_value());
    // No expiry reminders service is registered: its step is left out without a line.
    EXPECT_EQ(startUp.steps, kAllSteps);
}

TEST_F(StartUpTest, AnUnguardedFailureEndsStartUpBeforeTheRoot)
{
    // Cloud, expiry and SOS are absent because their failures do not end start-up. A failing theme
    // step, for example, leaves seven names with "theme" last, and neither "language" nor "root"
    // after it.
    const struct {
        Step step;
        QStringList ran;
    } cases[] = {
        {Step::Ui, {"ui"}},
        {Step::Sqlite, {"ui", "sqlite"}},
        {Step::Library, {"ui", "sqlite", "library"}},
        {Step::Theme, {"ui", "sqlite", "library", "cloud", "expiry", "sos", "theme"}},
        {Step::Language, {"ui", "sqlite", "library", "cloud", "expiry", "sos", "theme", "language"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(stepName(c.step));
        RecordingStartUp startUp;
        startUp.failing = c.step;
        test::DebugCapture debug;
        const RunOutcome outcome = run(startUp);
        EXPECT_EQ(outcome.error, QStringLiteral("Bad state: boom"));
        EXPECT_EQ(startUp.steps, c.ran);
        // The error goes to whoever awaits run(); no line is written for it as well.
        EXPECT_TRUE(debug.lines().isEmpty());
    }
}

TEST_F(StartUpTest, AGuardedFailureWritesItsLineAndStartUpGoesOn)
{
    // The wording differs by step and type: a PlatformError shows its message without its code,
    // and a StateError shows "Bad state: " and its message.
    const struct {
        Step step;
        std::function<std::exception_ptr()> failure;
        QString line;
    } cases[] = {
        {Step::Cloud,
         [] { return std::make_exception_ptr(PlatformError(QStringLiteral("no-app"), QStringLiteral("core missing"))); },
         QStringLiteral("Firebase init failed: core missing")},
        {Step::Expiry, [] { return std::make_exception_ptr(StateError(QStringLiteral("no zones"))); },
         QStringLiteral("ExpiryNotificationService init failed: Bad state: no zones")},
        // The type name, not the message.
        {Step::Sos, [] { return std::make_exception_ptr(StateError(QStringLiteral("secret detail"))); },
         QStringLiteral("SOS notifications initialization failed: StateError")},
        {Step::Sos, [] { return std::make_exception_ptr(std::runtime_error("x")); },
         QStringLiteral("SOS notifications initialization failed: runtime_error")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        RecordingExpiry expiry;
        RecordingStartUp startUp(&expiry);
        startUp.failing = c.step;
        startUp.failure = c.failure;
        test::DebugCapture debug;
        const RunOutcome outcome = run(startUp);
        EXPECT_FALSE(outcome.error.has_value());
        // The failed step is in the log too, and every later one follows it.
        EXPECT_EQ(startUp.steps, kAllSteps);
        // Exactly one line, so the steps that did their work must have written nothing.
        EXPECT_EQ(debug.lines(), QStringList{c.line});
    }
}

TEST_F(StartUpTest, AMissingCloudCorePluginIsReportedAndStartUpGoesOn)
{
    // The empty handler removes the one installed by SetUp().
    m_channels.setHandler(channels::kCloudCore, {});
    RecordingStartUp startUp;
    test::DebugCapture debug;
    const RunOutcome outcome = run(startUp);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(startUp.steps, kAllSteps);
    // The second half is the failure message built in StartUpTestChannels::invoke(), so the two
    // texts have to change together.
    EXPECT_EQ(debug.lines(), QStringList{QStringLiteral("Firebase init failed: No plugin on ") + channels::kCloudCore});
}
