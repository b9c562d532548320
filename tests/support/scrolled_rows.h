#pragma once

#include "tests/support/screen_test.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace pelorin::test {

// For a list that builds its rows as they come into view: scrolls to the end `times` times and
// expects each to bring more of the rows `shown` reads, after those already there. Answers what
// the last scroll shows.
inline QStringList scrollToTheEndGrowing(QScrollArea* scroll, const std::function<QStringList()>& shown, int times)
{
    QStringList before = shown();
    for (int step = 0; step < times; ++step) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        screen_state::settle();
        const QStringList now = shown();
        EXPECT_GT(now.size(), before.size()) << "scroll " << step;
        EXPECT_EQ(now.mid(0, before.size()), before) << "scroll " << step;
        before = now;
    }
    return before;
}

} // namespace pelorin::test
