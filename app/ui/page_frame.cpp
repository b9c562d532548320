/*
 * Builds a page's bar and list in one call; the screen owns both through Qt parenting, and the
 * returned struct only points to them.
 */
#include "app/ui/page_frame.h"

#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"

#include <QVBoxLayout>

namespace pelorin {

PageFrame addPageFrame(QWidget* screen, int maxWidth, QMargins margins)
{
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PageFrame frame;
    frame.bar = new NauticalAppBar(screen);
    layout->addWidget(frame.bar);
    frame.list = new CentredList(maxWidth, margins, screen);
    // Stretch 1 gives the list the spare height.
    layout->addWidget(frame.list, 1);
    return frame;
}

} // namespace pelorin
