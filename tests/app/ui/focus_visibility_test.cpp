/*
 * Checks when a focused control draws its focus ring: after Tab or Shift+Tab it does, after a
 * mouse click it does not. The fixture puts two buttons and a switch in a row in an active window.
 * Each step moves the focus by mouse or key, asks FocusVisibility::shows(), then compares a
 * picture of the control with one taken without focus. The steps share one window, and each key
 * press starts from where the step before left the focus.
 */
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/focus_visibility.h"
#include "app/ui/switch.h"
#include "app/ui/themed_control_style.h"
#include "tests/app/ui/ui_test_support.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

QImage look(QWidget* widget)
{
    return widget->grab().toImage();
}

// What `widget` looks like, the same in every other way, without focus.
QImage lookUnfocused(QWidget* widget)
{
    // The focus is handed back once the picture is taken, because the next Tab is sent to
    // QApplication::focusWidget(), which is null while nothing has focus.
    QWidget* focused = widget->window()->focusWidget();
    widget->clearFocus();
    const QImage image = look(widget);
    if (focused)
        focused->setFocus();
    return image;
}

class FocusVisibilityTest : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        FocusVisibility::install();
        FocusVisibility::install(); // a second install adds no second filter
        // The controls as the running program draws them: the themed style under the style sheets.
        QApplication::setStyle(new ThemedControlStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
        m_page = new QWidget;
        auto* row = new QHBoxLayout(m_page);
        m_first = new QPushButton(QStringLiteral("Boat Reports"), m_page);
        m_toggle = new Switch(QStringLiteral("No expiry"), m_page);
        m_last = new QPushButton(QStringLiteral("Save"), m_page);
        for (QWidget* control :
             {static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_toggle), static_cast<QWidget*>(m_last)})
            row->addWidget(control);
        RootNavigator& navigator = navigatorWithRoot(m_page, QSize(480, 120));
        // hasFocus() is true only in the active window, so the window must be active before the
        // first click.
        navigator.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&navigator));
    }

    void TearDown() override
    {
        UiTest::TearDown();
        // setStyle() replaces the style for the whole application, so plain Fusion is put back for
        // the tests that run after this one.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    QWidget* m_page = nullptr;
    QPushButton* m_first = nullptr;
    Switch* m_toggle = nullptr;
    QPushButton* m_last = nullptr;
};

} // namespace

TEST_F(FocusVisibilityTest, AClickLeavesNoRingAndTheKeyboardShowsItUntilTheNextClick)
{
    QTest::mouseClick(m_first, Qt::LeftButton);
    ASSERT_TRUE(m_first->hasFocus());
    EXPECT_FALSE(FocusVisibility::shows(*m_first));
    EXPECT_EQ(look(m_first), lookUnfocused(m_first)) << "a clicked button draws no ring";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(m_toggle->hasFocus());
    EXPECT_TRUE(FocusVisibility::shows(*m_toggle));
    EXPECT_NE(look(m_toggle), lookUnfocused(m_toggle)) << "a switch reached by Tab shows its ring";

    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(m_first->hasFocus());
    EXPECT_TRUE(FocusVisibility::shows(*m_first));
    EXPECT_NE(look(m_first), lookUnfocused(m_first)) << "a button reached by Shift+Tab shows its ring";

    QTest::mouseClick(m_toggle, Qt::LeftButton);
    ASSERT_TRUE(m_toggle->hasFocus());
    EXPECT_FALSE(FocusVisibility::shows(*m_toggle));
    EXPECT_EQ(look(m_toggle), lookUnfocused(m_toggle)) << "a click hides the rings again";
}
