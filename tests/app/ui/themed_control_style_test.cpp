/*
 * Paints a check box with ThemedControlStyle on a dark page and judges it by the pixels it really
 * gets, first unticked and then ticked.
 */
#include "app/ui/app_theme.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/theme_controller.h"
#include "app/ui/themed_control_style.h"

#include "tests/support/screen_test.h"

#include <QCheckBox>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <gtest/gtest.h>
#include <memory>

using namespace pelorin;

namespace {

// The strongest contrast inside the box's indicator against a colour.
double indicatorContrast(QWidget* page, QCheckBox* box, const QColor& against)
{
    // The page is grabbed rather than the box, so the indicator's rectangle is moved from the
    // box's coordinates to the page's. That needs the box to be a direct child of the page, and a
    // device pixel ratio of 1.
    const QImage image = page->grab().toImage();
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator
        = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
    // A colour against itself gives 1, the lowest ratio, so an empty indicator rectangle fails the
    // 3:1 checks.
    double best = 1;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y)
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            best = std::max(best, contrastRatio(QColor::fromRgb(image.pixel(x, y)), against));
    return best;
}

class ThemedControlStyleTest : public test::ScreenTest<> { };

} // namespace

TEST_F(ThemedControlStyleTest, ACheckBoxStandsOutOfADarkPageTickedOrNot)
{
    ThemeController::instance().setMode(ThemeMode::Dark);
    const AppTheme theme = AppTheme::current();
    // Declared before the page because setStyle does not take ownership: the style has to outlive
    // the box that uses it.
    ThemedControlStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget page;
    page.setPalette(theme.palette());
    page.setAutoFillBackground(true);
    page.resize(240, 48);
    auto* box = new QCheckBox(QStringLiteral("No expiry"), &page);
    box->setStyle(&style);
    box->move(12, 12);
    box->resize(box->sizeHint());
    const QColor background = theme.palette().color(QPalette::Window);

    // Controls need 3:1 against what is around them to be seen as controls.
    EXPECT_GE(indicatorContrast(&page, box, background), 3.0);
    box->setChecked(true);
    EXPECT_GE(indicatorContrast(&page, box, background), 3.0);
    EXPECT_GE(indicatorContrast(&page, box, theme.scheme.primary), 3.0); // the tick on its fill
}
