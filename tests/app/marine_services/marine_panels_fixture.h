/*
 * Gives the panel tests a signed-in cloud setting and a real root page to work on. Settings name
 * the administrator, place puts a panel on a new page and shows it, and the remaining helpers find
 * widgets by object name or wait for a message in the transient bar.
 */
#pragma once

#include "app/core/language_controller.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

namespace pelorin::test {

// The marine directory's panels on a plain root page against pelorin-cloud, with
// admiral@example.com as its administrator.
class MarinePanelsTest : public ScreenTest<CloudFixture> {
protected:
    static constexpr const char* kAdmiral = "admiral@example.com";
    static constexpr const char* kSailor = "sailor@example.com";

    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        settings.adminEmails = {QString::fromLatin1(kAdmiral)};
        return settings;
    }
    void TearDown() override
    {
        // Widgets queued for deletion go first, before the base class takes down what they may
        // still use.
        runDeferredDeletes();
        ScreenTest::TearDown();
    }

    // A fresh root page holding panel in a centred column.
    template <typename Panel> Panel* place(Panel* panel)
    {
        // The layout makes the page the panel's parent, so the returned pointer is valid only as
        // long as the page is.
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("marinePanelsPage"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(240, 24, 240, 24);
        column->addWidget(panel);
        column->addStretch(1);
        RootNavigator::instance().setRoot(page);
        RootNavigator::instance().show();
        return panel;
    }
    // Gives null when nothing has that name, which the tests also use to prove that a button is
    // absent.
    template <typename T> static T* find(QObject* in, const QString& name) { return in->findChild<T*>(name); }
    static bool messageShown(const QString& message)
    {
        return waitUntil([&] { return TransientBar::visibleText(&RootNavigator::instance()) == message; });
    }
};

} // namespace pelorin::test
