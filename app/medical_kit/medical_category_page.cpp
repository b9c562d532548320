/*
 * Fills a screen with a title and a grid of category tiles, each opening the same list route with
 * its own index. The order of tiles therefore decides which index the list page receives.
 */
#include "app/medical_kit/medical_category_page.h"

#include "app/medical_kit/medical_kit_route_names.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/root_navigator.h"

#include <QPointer>
#include <QVBoxLayout>

namespace pelorin {

void buildMedicalCategoryPage(QWidget* screen, const QString& title, const std::vector<MedicalCategoryTileEntry>& tiles,
                              const QString& language, qint64 boatId, const char* listRoute, int tileHeight,
                              qreal widthToHeight)
{
    const PageFrame frame = addPageFrame(screen, 820, QMargins(16, 16, 16, 32));
    frame.bar->setTitle(title);
    // The tap handler checks this pointer, which turns null once the screen is destroyed.
    const QPointer<QWidget> page(screen);
    auto* grid = new MedicalCategoryGrid(
        tiles, language,
        [page, language, boatId, listRoute](int index) {
        if (page)
            RootNavigator::of(page).pushNamed(QLatin1String(listRoute),
                                              MedicalKitListArguments{language, boatId, index}.toMap());
        },
        tileHeight, widthToHeight, frame.list->widget());
    frame.list->column()->addWidget(grid);
    frame.list->column()->addStretch(1);
}

} // namespace pelorin
