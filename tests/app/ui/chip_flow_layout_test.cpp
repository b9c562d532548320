#include "app/ui/chip_flow_layout.h"
#include "tests/app/ui/ui_test_support.h"

#include <QVBoxLayout>
#include <vector>

using namespace pelorin;

namespace {

class ChipFlowLayoutTest : public test::UiTest { };

// A chip that asks for 100 by 30 and may be made narrower, as a text chip may.
class HintedChip : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {100, 30}; }
};

// Four chips of 100 by 30 in holder with a gap of 8, the second hidden when asked.
struct ChipRow {
    ChipRow(QWidget* holder, bool hideSecond)
    {
        flow = new ChipFlowLayout(holder, 8);
        for (int i = 0; i < 4; ++i) {
            auto* chip = new HintedChip(holder);
            chip->setHidden(hideSecond && i == 1);
            flow->addWidget(chip);
            chips.push_back(chip);
        }
    }

    ChipFlowLayout* flow = nullptr;
    std::vector<QWidget*> chips;
};

struct FlowCase {
    const char* name;
    int width;
    bool hideSecond;
    int height;
    // The shown chips' places, in order.
    std::vector<QRect> places;
};

} // namespace

TEST_F(ChipFlowLayoutTest, ChipsWrapWhenTheWidthRunsOutAndHiddenOnesTakeNoPlace)
{
    const FlowCase cases[] = {
        {"one row", 1000, false, 30, {{0, 0, 100, 30}, {108, 0, 100, 30}, {216, 0, 100, 30}, {324, 0, 100, 30}}},
        {"two a row", 230, false, 68, {{0, 0, 100, 30}, {108, 0, 100, 30}, {0, 38, 100, 30}, {108, 38, 100, 30}}},
        // The gap after the last chip of a row needs no room.
        {"exactly two", 208, false, 68, {{0, 0, 100, 30}, {108, 0, 100, 30}, {0, 38, 100, 30}, {108, 38, 100, 30}}},
        {"one short of two", 207, false, 144, {{0, 0, 100, 30}, {0, 38, 100, 30}, {0, 76, 100, 30}, {0, 114, 100, 30}}},
        // A chip wider than the row is cut to it rather than drawn past the edge.
        {"narrower than a chip", 60, false, 144, {{0, 0, 60, 30}, {0, 38, 60, 30}, {0, 76, 60, 30}, {0, 114, 60, 30}}},
        {"second hidden", 230, true, 68, {{0, 0, 100, 30}, {108, 0, 100, 30}, {0, 38, 100, 30}}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget holder;
        const ChipRow row(&holder, c.hideSecond);
        EXPECT_EQ(row.flow->heightForWidth(c.width), c.height);
        row.flow->setGeometry(QRect(0, 0, c.width, c.height));
        std::vector<QRect> places;
        for (QWidget* chip : row.chips) {
            if (!chip->isHidden())
                places.push_back(chip->geometry());
        }
        EXPECT_EQ(places, c.places);
    }
}

TEST_F(ChipFlowLayoutTest, AHolderInAColumnGrowsWithItsRows)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* holder = new QWidget(&page);
    const ChipRow row(holder, false);
    column->addWidget(holder);
    column->addStretch(1);
    page.show();
    const auto holderHeight = [&](int width) {
        page.resize(width, 400);
        return holder->height();
    };

    EXPECT_EQ(holderHeight(1000), 30);
    EXPECT_EQ(holderHeight(230), 68);
    EXPECT_EQ(holderHeight(150), 144);
    EXPECT_EQ(row.chips[3]->geometry(), QRect(0, 114, 100, 30));
}
