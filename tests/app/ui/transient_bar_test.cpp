/*
 * Covers the message bar from three sides: how long a message stays, which window owns the bar,
 * and where it is drawn. The timing test moves the fixture's clock by hand, so the four seconds
 * are checked to the millisecond without waiting. The drawing tests read geometry and grabbed
 * pixels from a navigator of known size.
 */
#include "app/ui/transient_bar.h"
#include "tests/app/ui/ui_test_support.h"

#include <QImage>
#include <QLabel>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

class TransientBarTest : public test::UiTest { };

// A page that paints itself in one flat colour, so a grabbed pixel tells whether the page or the
// bar is on top there.
QWidget* colouredPage(const QColor& colour)
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, colour);
    page->setPalette(palette);
    return page;
}

} // namespace

TEST_F(TransientBarTest, ANewMessageReplacesTheShownOneAndEachHidesAfterFourSeconds)
{
    auto* page = new QWidget;
    auto& navigator = navigatorWithRoot(page);
    // Two levels below the page, so finding the navigator's bar has to climb through more than one
    // parent.
    auto* button = new QWidget(new QWidget(page));

    TransientBar::show(button, QStringLiteral("Saved"));
    TransientBar* bar = TransientBar::find(button);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, navigator.transientBar());
    EXPECT_EQ(bar->objectName(), QStringLiteral("transientBar"));
    EXPECT_EQ(TransientBar::visibleText(page), QStringLiteral("Saved"));

    // Counted from the first message: the second comes at 3 s, the first would have timed out at 4
    // s, the check at 6 s still finds the second, and it goes at 7 s, four seconds after it was
    // shown.
    time().advance(3s);
    TransientBar::show(page, QStringLiteral("Bad state: no boat"));
    EXPECT_EQ(TransientBar::visibleText(page), QStringLiteral("Bad state: no boat"));
    // The first message's time-out no longer counts.
    time().advance(3s);
    EXPECT_EQ(TransientBar::visibleText(page), QStringLiteral("Bad state: no boat"));
    time().advance(999ms);
    EXPECT_TRUE(bar->isShowing());
    time().advance(1ms);
    EXPECT_FALSE(bar->isShowing());
    EXPECT_EQ(TransientBar::visibleText(page), QString());

    // The bar belongs to the navigator, so it outlives the page that asked.
    auto* next = new QWidget;
    auto opened = navigator.push(next);
    // The error's text carries its own prefix, so "no account" is shown as "Bad state: no
    // account".
    TransientBar::showError(next, StateError(QStringLiteral("no account")));
    navigator.pop();
    EXPECT_EQ(TransientBar::visibleText(&navigator), QStringLiteral("Bad state: no account"));
}

TEST_F(TransientBarTest, AWindowOutsideTheNavigatorGetsOneBarOfItsOwn)
{
    QWidget window;
    window.resize(300, 200);
    auto* child = new QWidget(&window);
    // Looking for a bar does not create one: before the first message there is none, and the
    // visible text is empty.
    EXPECT_EQ(TransientBar::find(child), nullptr);
    EXPECT_EQ(TransientBar::visibleText(child), QString());

    TransientBar::show(child, QStringLiteral("one"));
    TransientBar::show(&window, QStringLiteral("two"));
    // The second message, asked for by the window itself, uses the bar that the child's message
    // created.
    EXPECT_EQ(window.findChildren<TransientBar*>().size(), 1);
    EXPECT_EQ(TransientBar::find(child)->parentWidget(), &window);
    EXPECT_EQ(TransientBar::visibleText(child), QStringLiteral("two"));
    EXPECT_THROW(TransientBar::show(nullptr, QStringLiteral("x")), ArgumentError);
}

TEST_F(TransientBarTest, TheBarIsDrawnAlongTheBottomAbovePagesPushedLater)
{
    auto& navigator = navigatorWithRoot(colouredPage(Qt::white), QSize(480, 360));
    TransientBar::show(navigator.currentPage(), QStringLiteral("Backup finished"));
    // A page pushed while the message shows must not cover it.
    auto opened = navigator.push(colouredPage(QColor(0x0a, 0x24, 0x41)));
    QLabel* text = navigator.transientBar()->findChild<QLabel*>(QStringLiteral("transientBarText"));
    ASSERT_NE(text, nullptr);

    const QImage image = navigator.grab().toImage();
    const QRect bar = navigator.transientBar()->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: in a height of 360
    // with a margin of 12 the bar ends on row 347.
    EXPECT_EQ(bar.bottom(), navigator.height() - 1 - 12);
    EXPECT_EQ(bar.center().x(), navigator.rect().center().x());
    EXPECT_GE(bar.height(), text->fontMetrics().height());
    // The bar's own colour near its left end, the page's colour above it.
    EXPECT_EQ(image.pixelColor(bar.left() + 4, bar.center().y()), QColor(0x32, 0x32, 0x32));
    EXPECT_EQ(image.pixelColor(bar.center().x(), bar.top() - 4), QColor(0x0a, 0x24, 0x41));
}

TEST_F(TransientBarTest, TheBarSitsAlongTheBottomOfItsHostsSizeResizedBeforeOrWhileItShows)
{
    auto& navigator = navigatorWithRoot(colouredPage(Qt::white), QSize(480, 360));
    const auto expectAlongTheBottom = [&navigator] {
        const QRect bar = navigator.transientBar()->geometry();
        EXPECT_EQ(bar.bottom(), navigator.height() - 1 - 12);
        EXPECT_EQ(bar.center().x(), navigator.rect().center().x());
        // 12 pixels stay free on each side up to a width of 560: a navigator 900 wide gives 560,
        // one 360 wide gives 336.
        EXPECT_EQ(bar.width(), std::min(navigator.width() - 24, 560));
    };
    // Resized while no message shows: the bar shown next takes the new size.
    navigator.resize(900, 500);
    TransientBar::show(navigator.currentPage(), QStringLiteral("Backup finished"));
    expectAlongTheBottom();
    // Resized while it shows.
    navigator.resize(360, 300);
    // No events are processed after the resize, so the bar has to follow within the resize itself.
    expectAlongTheBottom();
}
