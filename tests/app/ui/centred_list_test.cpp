/*
 * Fills a CentredList's column with a label, a row holding a label and a further layout, and a
 * stretch, then checks that clear() empties the column and destroys the labels at every depth.
 */
#include "app/ui/centred_list.h"
#include "tests/app/ui/ui_test_support.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace pelorin;

namespace {

class CentredListTest : public test::UiTest { };

} // namespace

TEST_F(CentredListTest, ClearRemovesWidgetsNestedLayoutsAndTheirWidgets)
{
    CentredList list(600, QMargins(8, 8, 8, 8));
    QPointer<QLabel> direct = new QLabel(QStringLiteral("direct"));
    list.column()->addWidget(direct);
    auto* row = new QHBoxLayout;
    QPointer<QLabel> nested = new QLabel(QStringLiteral("nested"));
    row->addWidget(nested);
    auto* inner = new QVBoxLayout;
    QPointer<QLabel> deeper = new QLabel(QStringLiteral("deeper"));
    inner->addWidget(deeper);
    row->addLayout(inner);
    list.column()->addLayout(row);
    list.column()->addStretch();

    list.clear();
    // A widget given to deleteLater dies only when its DeferredDelete event is delivered, and no
    // event loop runs here. The QPointers turn null at that moment.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(list.column()->count(), 0);
    EXPECT_TRUE(direct.isNull());
    EXPECT_TRUE(nested.isNull());
    EXPECT_TRUE(deeper.isNull());
    // The column takes new content after a clear.
    list.column()->addWidget(new QLabel(QStringLiteral("again")));
    EXPECT_EQ(list.column()->count(), 1);
}
