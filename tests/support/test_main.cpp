#include "app/ui/focus_visibility.h"
#include "app/ui/wheel_policy.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs with an offscreen QApplication so widgets and timers work.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelorin"));
    // Screens meet the wheel as in the program.
    pelorin::WheelPolicy::install();
    // Focus shows after the keyboard moves it, as in the program.
    pelorin::FocusVisibility::install();
    return RUN_ALL_TESTS();
}
