/*
 * Checks who gets the wheel: the page while a value control is unclicked, the control once it was
 * clicked, and the page again after the focus moves away. The fixture puts four kinds of control
 * on a long page, and one table gives each its value reader, so all go through the same steps.
 */
#include "app/ui/wheel_policy.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/app/ui/wheel_check.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class WheelPolicyTest : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        WheelPolicy::install();
        WheelPolicy::install(); // a second install adds no second filter
        m_page = new QScrollArea;
        m_page->setWidgetResizable(true);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        // With 400 pixels above the controls and 1200 below them in a view 360 high, the page has
        // room to scroll both ways when a control is in sight.
        layout->addSpacing(400);
        m_combo = new QComboBox(column);
        m_combo->setObjectName(QStringLiteral("vatRate"));
        m_combo->addItems({QStringLiteral("24 %"), QStringLiteral("13 %"), QStringLiteral("0 %")});
        // Like the other start values this one lies inside its range, index 1 of 0 to 2, so a turn
        // in either direction would show.
        m_combo->setCurrentIndex(1);
        m_spin = new QSpinBox(column);
        m_spin->setObjectName(QStringLiteral("nights"));
        m_spin->setValue(5);
        m_real = new QDoubleSpinBox(column);
        m_real->setObjectName(QStringLiteral("share"));
        m_real->setValue(50);
        m_date = new QDateEdit(QDate(2026, 12, 18), column);
        m_date->setObjectName(QStringLiteral("startDate"));
        for (QWidget* control : {static_cast<QWidget*>(m_combo), static_cast<QWidget*>(m_spin),
                                 static_cast<QWidget*>(m_real), static_cast<QWidget*>(m_date)})
            layout->addWidget(control);
        layout->addSpacing(1200);
        m_page->setWidget(column);
        RootNavigator& navigator = navigatorWithRoot(m_page, QSize(480, 360));
        navigator.activateWindow();
        // Only an active window gives its widgets the real keyboard focus, and the tests depend on
        // that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&navigator));
    }

    QScrollArea* m_page = nullptr;
    QComboBox* m_combo = nullptr;
    QSpinBox* m_spin = nullptr;
    QDoubleSpinBox* m_real = nullptr;
    QDateEdit* m_date = nullptr;
};

} // namespace

TEST_F(WheelPolicyTest, AnUnclickedValueLetsThePageScrollAndAClickedOneTakesTheWheel)
{
    struct WheelCase {
        const char* what;
        QWidget* control;
        std::function<QString()> value;
        // A click on a choice box opens its list, which this offscreen run cannot close as a user
        // does; its clicked turn is left to the running program.
        bool clickable;
    };
    const std::vector<WheelCase> cases{
        {"choice box", m_combo, [this] { return m_combo->currentText(); }, false},
        {"spin box", m_spin, [this] { return m_spin->text(); }, true},
        {"decimal spin box", m_real, [this] { return m_real->text(); }, true},
        {"date field", m_date, [this] { return m_date->text(); }, true},
    };
    // Exactly the four controls of the fixture. A lower count would mean that one was not visible
    // and so went unchecked.
    EXPECT_EQ(test::expectWheelPassesOverValues(m_page->widget()), 4);
    for (const WheelCase& c : cases) {
        m_page->ensureWidgetVisible(c.control);
        QCoreApplication::processEvents();
        const QString before = c.value();
        // Focus alone, from the keyboard, is not enough.
        c.control->setFocus(Qt::TabFocusReason);
        test::turnWheelOver(c.control);
        EXPECT_EQ(c.value(), before) << c.what << " turned with focus but no click";
        if (!c.clickable)
            continue;
        // Near the left edge, away from the step buttons on the right, so the click itself does
        // not change the value.
        QTest::mouseClick(c.control, Qt::LeftButton, Qt::NoModifier, QPoint(4, c.control->height() / 2));
        QCoreApplication::processEvents();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        c.control->setFocus(Qt::MouseFocusReason);
        // Read after the click, so the comparison below covers the wheel turn alone.
        const int scrolled = m_page->verticalScrollBar()->value();
        test::turnWheelOver(c.control);
        EXPECT_NE(c.value(), before) << c.what << " ignored the wheel after a click";
        EXPECT_EQ(m_page->verticalScrollBar()->value(), scrolled) << c.what;
        // Leaving it ends the click: the next turn over it scrolls again.
        m_page->setFocus();
        // The clicked turn has moved the value, the spin box from 5 to 4, so the last check needs
        // a new starting point.
        const QString after = c.value();
        test::turnWheelOver(c.control);
        EXPECT_EQ(c.value(), after) << c.what << " turned after it lost focus";
    }
}
