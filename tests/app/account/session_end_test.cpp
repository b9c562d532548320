/*
 * Checks how SessionEnd works through its steps when a session ends, and which steps the program
 * itself connects. The first test replaces the steps with fakes whose run and undo parts write to
 * one shared log, so comparing the whole log proves both what ran and in which order. The second
 * test leaves the steps as the test set-up connected them and reads their names and failure
 * settings.
 */
#include "app/account/session_end.h"
#include "app/core/errors.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"
#include "tests/support/test_environment.h"

using namespace pelorin;

namespace {

// Fail and FailLogged throw the same error. They differ only in the loggedFailure prefix the test
// gives the step, which turns the failure into a debug line and lets the run go on.
enum class StepOutcome { GoOn, Stay, Fail, FailLogged };

struct FakeStep {
    const char* name;
    StepOutcome outcome = StepOutcome::GoOn;
};

// The name is taken by value so that the coroutine frame owns it; the log is only pointed at and
// must outlive the task.
QCoro::Task<SessionEnd::Next> fakeSessionStep(QStringList* log, QString name, StepOutcome outcome, bool withFinalBackup)
{
    log->append(QStringLiteral("run ") + name + (withFinalBackup ? QString() : QStringLiteral(" (no backup)")));
    // Thrown inside a coroutine, so it surfaces where the task is awaited and not at the call.
    if (outcome == StepOutcome::Fail || outcome == StepOutcome::FailLogged)
        throw StateError(name + QStringLiteral(" broke"));
    co_return outcome == StepOutcome::Stay ? SessionEnd::Next::StaySignedIn : SessionEnd::Next::GoOn;
}

struct SessionEndCase {
    const char* what;
    std::vector<FakeStep> steps;
    bool withFinalBackup = true;
    QStringList calls = {};
    // Set: the error the caller gets; else whether the session ended.
    std::optional<QString> error = std::nullopt;
    // Not looked at when error is set.
    bool ended = true;
    // Empty means the debug output is not checked.
    QString debugLine = QString();
};

class SessionEndTest : public test::TestEnvironment { };

} // namespace

TEST_F(SessionEndTest, StepsRunInTheirOrderAndAKeptSessionOrAFailureUndoesWhatTheyPaused)
{
    // An undo must cope with a step that never ran. When backup answers Stay, sos and tokens are
    // undone without having run, and when tokens fails, so is drive. A run that ends the session
    // calls no undo, even after a logged failure.
    const SessionEndCase cases[] = {
        {"every step runs, in the listed order",
         {{"backup"}, {"sos"}, {"tokens"}},
         true,
         {"run backup", "run sos", "run tokens"}},
        {"the request reaches every step",
         {{"backup"}, {"tokens"}},
         false,
         {"run backup (no backup)", "run tokens (no backup)"}},
        {"a step that keeps the user signed in ends the run; every step's undo runs",
         {{"backup", StepOutcome::Stay}, {"sos"}, {"tokens"}},
         true,
         {"run backup", "kept backup", "kept sos", "kept tokens"},
         std::nullopt,
         false},
        {"a failure the step only writes down lets the next steps run",
         {{"backup"}, {"sos", StepOutcome::FailLogged}, {"tokens"}},
         true,
         {"run backup", "run sos", "run tokens"},
         std::nullopt,
         true,
         "sos cleanup failed: Bad state: sos broke"},
        {"any other failure stops the rest and reaches the caller after every undo",
         {{"backup"}, {"sos"}, {"tokens", StepOutcome::Fail}, {"drive"}},
         true,
         {"run backup", "run sos", "run tokens", "kept backup", "kept sos", "kept tokens", "kept drive"},
         QStringLiteral("Bad state: tokens broke")},
        {"no steps: the session ends", {}, true, {}},
    };
    for (const SessionEndCase& c : cases) {
        QStringList log;
        std::vector<SessionEnd::Step> steps;
        for (const FakeStep& fake : c.steps) {
            const QString name = QString::fromLatin1(fake.name);
            const StepOutcome outcome = fake.outcome;
            // The steps stay in the singleton after this pass, while log does not. They may
            // therefore run only within it; the next pass installs its own.
            steps.push_back(
                {name,
                 [&log, name, outcome](const SessionEndRequest& request) {
                return fakeSessionStep(&log, name, outcome, request.withFinalBackup);
                 },
                 outcome == StepOutcome::FailLogged ? name + QStringLiteral(" cleanup failed: ") : QString(),
                 [&log, name] { log.append(QStringLiteral("kept ") + name); }});
        }
        SessionEnd::instance().setSteps(std::move(steps));
        SessionEndRequest request;
        request.withFinalBackup = c.withFinalBackup;
        // Created before the run so that it catches the line a logged failure writes.
        test::DebugCapture debug;
        if (c.error) {
            try {
                test::taskResult(SessionEnd::instance().run(std::move(request)));
                ADD_FAILURE() << c.what << ": no failure reached the caller";
            } catch (const std::exception& error) {
                EXPECT_EQ(errorText(error), *c.error) << c.what;
            }
        } else {
            EXPECT_EQ(test::taskResult(SessionEnd::instance().run(std::move(request))), c.ended) << c.what;
        }
        EXPECT_EQ(log, c.calls) << c.what;
        if (!c.debugLine.isEmpty()) {
            EXPECT_TRUE(debug.contains(c.debugLine))
                << c.what << ": " << debug.lines().join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(SessionEndTest, TheShellListsTheStepsOfASignOutInTheirOrder)
{
    // The test set-up connects the areas as the start does.
    QStringList names;
    // Steps whose failure is written down without stopping the sign-out. Only "SOS device" may be
    // one: a failure in any other step has to reach the caller.
    QStringList logged;
    for (const SessionEnd::Step& step : SessionEnd::instance().steps()) {
        names << step.name;
        if (!step.loggedFailure.isEmpty())
            logged << step.name;
    }
    EXPECT_EQ(
        names,
        (QStringList{"final backup", "SOS device", "SOS push", "cloud sign-out", "token store", "drive account"}));
    EXPECT_EQ(logged, QStringList{"SOS device"});
}
