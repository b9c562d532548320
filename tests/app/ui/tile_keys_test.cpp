/*
 * Checks that each kind of tile can be opened from the keyboard. A table of makers builds the
 * tiles, a table of keys says how many openings each key should cause, and every pairing gets a
 * new tile with the focus and one key press. Both the clicked signal and the expense tile's open
 * action add to the same counter, so one comparison serves all kinds.
 */
#include "app/companies/company_expense_tile.h"
#include "app/dashboard/dashboard_counters.h"
#include "app/dashboard/inbox_category_tile.h"
#include "app/ui/account_menu_tile.h"
#include "app/ui/list_tile.h"
#include "app/vehicles/my_vehicles_cards.h"
#include "tests/app/ui/ui_test_support.h"

#include <QIcon>
#include <QTest>

#include <functional>

using namespace pelorin;

namespace {

class TileKeysTest : public test::UiTest { };

// Builds one kind of tile on the page, as its screen builds it; the tile counts into opened
// whenever it opens what it stands for.
using TileMaker = std::function<QWidget*(QWidget* page, int& opened)>;

// Gives the same tile back, so a maker can build, connect and return in one expression. The
// connection holds a reference to opened, which therefore has to live as long as the tile can be
// clicked.
template <typename Button> Button* countClicks(Button* tile, int& opened)
{
    QObject::connect(tile, &QAbstractButton::clicked, tile, [&opened] { ++opened; });
    return tile;
}

} // namespace

TEST_F(TileKeysTest, EveryTileOpensWithReturnEnterAndSpaceAndWithNoOtherKey)
{
    const struct {
        const char* name;
        TileMaker make;
    } tiles[] = {
        {"list tile", [](QWidget* page, int& opened) { return countClicks(new ListTile(page), opened); }},
        {"account menu tile",
         [](QWidget* page, int& opened) { return countClicks(new AccountMenuTile(QIcon(), "Boats", Qt::blue, page), opened); }},
        {"dashboard counter",
         [](QWidget* page, int& opened) {
             return countClicks(new DashboardCounterCard("3", "Tasks", "due this week", NauticalIcon::Sailing, false, page), opened);
         }},
        {"notification category",
         [](QWidget* page, int& opened) { return countClicks(new InboxCategoryTile(CentreIcon::Sos, "Marivo", "Assistance", page), opened); }},
        {"vehicle card",
         [](QWidget* page, int& opened) {
             PersonalVehicle van;
             van.id = 7;
             van.type = QStringLiteral("Car");
             return countClicks(new VehicleCard(van, {}, "en", {}, {}, page), opened);
         }},
        {"company expense tile",
         [](QWidget* page, int& opened) {
             CompanyExpenseTileActions actions;
             // This tile reports through its open action, not through clicked, so the action does
             // the counting itself.
             actions.open = [&opened](const CompanyExpenseRecord&) { ++opened; };
             CompanyExpenseRecord dues;
             dues.uuid = QStringLiteral("e-1");
             dues.title = QStringLiteral("Harbour dues");
             dues.amountCents = 1200;
             return new CompanyExpenseTile(dues, 0, "en", actions, page);
         }},
    };
    const struct {
        Qt::Key key;
        // An exact count, so a key that opened the tile twice would fail as well as one that did
        // nothing.
        int opens;
    } keys[] = {{Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_Space, 1}, {Qt::Key_A, 0}, {Qt::Key_Tab, 0}};

    auto* page = new QWidget;
    navigatorWithRoot(page);
    for (const auto& t : tiles) {
        for (const auto& k : keys) {
            SCOPED_TRACE(testing::Message() << t.name << " key " << int(k.key));
            // Tile and counter are new for each pair, 6 tiles by 5 keys, so no press can carry
            // over into the next count.
            int opened = 0;
            QWidget* tile = t.make(page, opened);
            tile->show();
            tile->setFocus();
            QTest::keyClick(tile, k.key);
            // The company tiles open after the key's event.
            QCoreApplication::processEvents();
            EXPECT_EQ(opened, k.opens);
            // Deleted while opened still exists, since the tile's handlers refer to it.
            delete tile;
        }
    }
}
