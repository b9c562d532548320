/*
 * Checks where a floating layer lands among its host's children as layers and plain widgets are
 * added in turn. Each step adds to the same host and compares the whole stack, bottom first, so
 * the expected lists build on one another and the steps cannot be reordered.
 */
#include "app/ui/floating_layer.h"
#include "tests/app/ui/ui_test_support.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class NamedTestLayer : public FloatingLayer {
public:
    NamedTestLayer(QWidget* host, const char* name, Stacking stacking = Stacking::InOrder)
        : FloatingLayer(host, stacking)
    {
        setObjectName(QString::fromLatin1(name));
    }

protected:
    void placeInHost() override { setGeometry(host()->rect()); }
};

// The host's widgets from the bottom up, by name.
QStringList floatingTestStack(const QWidget& host)
{
    QStringList names;
    // The order of children() is the stacking order, as Qt moves a widget within its parent's list
    // when it is raised or lowered; the last name is the topmost.
    for (QObject* child : host.children())
        if (child->isWidgetType())
            names << child->objectName();
    return names;
}

} // namespace

TEST(FloatingLayerTest, LayersStackNewestOnTopBelowTheOnesThatStayOnTopAndAboveEveryOtherChild)
{
    QWidget host;
    auto* page = new QWidget(&host);
    page->setObjectName(QStringLiteral("page"));
    new NamedTestLayer(&host, "first");
    new NamedTestLayer(&host, "alarm", FloatingLayer::Stacking::OnTop);
    EXPECT_EQ(floatingTestStack(host), (QStringList{"page", "first", "alarm"}));

    new NamedTestLayer(&host, "second");
    EXPECT_EQ(floatingTestStack(host), (QStringList{"page", "first", "second", "alarm"}));

    // A page added later goes below every layer.
    auto* later = new QWidget(&host);
    later->setObjectName(QStringLiteral("later"));
    later->show();
    EXPECT_EQ(floatingTestStack(host), (QStringList{"page", "later", "first", "second", "alarm"}));

    new NamedTestLayer(&host, "third");
    EXPECT_EQ(floatingTestStack(host), (QStringList{"page", "later", "first", "second", "third", "alarm"}));
}
