#include "app/ui/discard_later.h"
#include "tests/app/ui/ui_test_support.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace pelorin;

namespace {

class DiscardLaterTest : public test::UiTest { };

} // namespace

// A rebuild may run inside a signal of the widget it drops: the widget leaves the screen at
// once but is deleted only once the event loop runs its deferred deletes.
TEST_F(DiscardLaterTest, AWidgetOrALayoutsWidgetsLeaveAtOnceAndAreDeletedLater)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    QPointer<QLabel> body = new QLabel(QStringLiteral("body"), &page);
    QPointer<QLabel> row = new QLabel(QStringLiteral("row"), &page);
    column->addWidget(row);
    column->addStretch(1);
    page.show();

    discardLater(nullptr);
    discardLater(body);
    clearLayoutLater(column);

    EXPECT_EQ(column->count(), 0);
    ASSERT_FALSE(body.isNull());
    ASSERT_FALSE(row.isNull());
    EXPECT_TRUE(body->isHidden());
    EXPECT_TRUE(row->isHidden());
    test::runDeferredDeletes();
    EXPECT_TRUE(body.isNull());
    EXPECT_TRUE(row.isNull());
}
