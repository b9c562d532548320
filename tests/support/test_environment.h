#pragma once

#include "tests/support/fake_time.h"
#include "tests/support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace pelorin::test {

// Points every folder of the program (paths seam, HOME, XDG_DATA_HOME, XDG_CONFIG_HOME) at a
// fresh temporary folder and installs fake time; everything is undone on tear-down.
class TestEnvironment : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString root() const { return m_dir->path(); }
    FakeTime& time() { return *m_time; }

    // Local time in Europe/Athens for this test, so summer-time rules run.
    static void pinTimeZone(const char* zone = "Europe/Athens");

private:
    // Runs what is still waiting when a test ends (a page left on the navigator, a timer, a
    // request to a stopped server) to its end, so no coroutine outlives its test.
    void settleWaitingWork();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeTime> m_time;
    QByteArray m_oldTz;
};

// Fires the fake timers due at this moment, as a turn of the event loop would (a page's reload
// after a records notice); time itself does not move.
void fireDueTimers();

// Runs the event loop until the predicate holds or the wall-clock limit passes. The limit is
// multiplied by PELORIN_TEST_WAIT_SCALE when set: sanitized builds run several times slower.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000);
// The same with the fake timers due now firing on each turn, as they do in the program: for a
// page that reads again on a records notice.
bool waitFollowing(const std::function<bool()>& predicate, int timeoutMs = 5000);

} // namespace pelorin::test
