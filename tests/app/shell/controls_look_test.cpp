/*
 * Puts real screens into the shared RootNavigator and judges their switches and choice box by
 * size, position and drawn pixels, in both themes and in English and Greek. Each pass sets the
 * theme and language first, builds a new screen, shows it until it reports ready, measures it,
 * then resets the navigator for the next pass. Style, palette, style sheet, language and
 * notification channel belong to the whole program, so the fixture sets up the style and channel
 * before a test and replaces them afterwards. Expected colours come from the current theme, not
 * from fixed values.
 */
#include "app/boats/expiry_notification_service.h"
#include "app/companies/company_expense_payment_form.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/dashboard/notification_settings_body.h"
#include "app/dashboard/notification_settings_screen.h"
#include "app/ui/app_theme.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/control_style.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"
#include "app/ui/themed_control_style.h"
#include "tests/app/boats/fake_local_notifications.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The controls as the running program shows them: the themed style under the theme's and the
// controls' style sheets.
class ControlsLookTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ExpiryNotificationService::resetForTesting();
        PlatformChannels::instance().attach(&m_notifications);
        // QApplication takes ownership of the style it is given and deletes the one before, so
        // neither this style nor the one set in TearDown is deleted by hand.
        QApplication::setStyle(new ThemedControlStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }
    void TearDown() override
    {
        // The widgets go first, while the style and the notifications they were shown with still
        // exist.
        closeScreens();
        test::runDeferredDeletes();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // PlatformChannels was given the address of a fixture member, so it has to let go of it
        // before the fixture is destroyed.
        PlatformChannels::instance().attach(nullptr);
        ExpiryNotificationService::resetForTesting();
        ScreenTest::TearDown();
    }
    static void applyTheme(ThemeMode mode)
    {
        // The mode has to be set before AppTheme::current() is read. Palette and style sheets are
        // then taken from that one theme object and cannot disagree.
        ThemeController::instance().setMode(mode);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
        QCoreApplication::processEvents();
        // processEvents() does not by itself promise to carry out deleteLater() requests, so those
        // are run separately.
        test::runDeferredDeletes();
    }
    // Returns the screen it was given, which is why the wait is checked with EXPECT_TRUE:
    // ASSERT_TRUE needs a function that returns nothing. After a timeout the failure is recorded
    // and the test goes on.
    template <typename Screen> Screen* show(Screen* screen, const std::function<bool()>& ready)
    {
        auto& navigator = RootNavigator::instance();
        navigator.resize(1280, 720);
        navigator.setRoot(screen);
        navigator.show();
        EXPECT_TRUE(test::waitUntil(ready));
        QCoreApplication::processEvents();
        test::runDeferredDeletes();
        return screen;
    }
    // The window with the pop-ups open over it, where they stand on the screen.
    static void saveWithPopups(const QString& name)
    {
        QWidget& window = RootNavigator::instance();
        // A pop-up is a top-level window of its own and is missing from this grab, so each visible
        // one is painted in afterwards. Its place is the difference of the two global positions: a
        // window at (100, 50) and a pop-up at (340, 290) give (240, 240).
        QImage image = window.grab().toImage();
        QPainter painter(&image);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &window && top->isVisible() && top->windowType() == Qt::Popup)
                painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)), top->grab());
        // The painter has to finish before the image it draws on is saved.
        painter.end();
        // The picture is written only when this variable names a folder; otherwise it is dropped.
        const QString folder = qEnvironmentVariable("PELORIN_THEME_SHOTS");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    test::FakeLocalNotifications m_notifications;
};

} // namespace

TEST_F(ControlsLookTest, OnOffSettingsAreSwitchesInEveryLanguageAndTheme)
{
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(std::string(language) + (mode == ThemeMode::Dark ? " dark" : " light"));
            applyTheme(mode);
            LanguageController::instance().setLanguage(QLatin1String(language));
            auto* screen = new NotificationSettingsScreen(true, QLatin1String(language));
            // The switches are looked up only once the body has finished loading.
            show(screen, [screen] { return !screen->settingsBody()->isLoading(); });
            const QList<Switch*> switches = screen->findChildren<Switch*>();
            // Without a minimum the loop below would also pass on a screen with no switches. The
            // next check covers subclasses too, since findChildren() matches them, so a Switch
            // must not be a QCheckBox either.
            EXPECT_GE(switches.size(), 2);
            EXPECT_TRUE(screen->findChildren<QCheckBox*>().isEmpty());
            // Off, each switch stands out of the page like a control (3:1), here on both themes.
            for (Switch* each : switches) {
                EXPECT_GE(each->height(), 24) << each->objectName().toStdString();
                if (each->isChecked() || !each->isEnabled())
                    continue;
                const QImage drawn = each->grab().toImage();
                // A pixel near the top right corner stands for the page behind the switch.
                const QColor page = drawn.pixelColor(drawn.width() - 2, 1);
                // 1 is the ratio of a colour to itself, the lowest there is. Only the last 56
                // columns are searched, for example 544 to 599 in a switch 600 wide, so contrast
                // from anything drawn further left does not count.
                double strongest = 1;
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = drawn.width() - 56; x < drawn.width(); ++x)
                        strongest = std::max(strongest, contrastRatio(drawn.pixelColor(x, y), page));
                EXPECT_GE(strongest, 3.0) << each->objectName().toStdString();
            }
            // Keyboard focus is a ring around the track, drawn by the switch itself.
            switches.first()->setFocus(Qt::TabFocusReason);
            test::saveThemeShot(&RootNavigator::instance(),
                                QStringLiteral("settings_switches_%1_%2")
                                    .arg(QLatin1String(language), mode == ThemeMode::Dark ? "dark" : "light"));
            // The finished screen is cleared away before the theme and language change again, so
            // the next pass measures only its own.
            RootNavigator::resetForTesting();
            test::runDeferredDeletes();
        }
    }
}

TEST_F(ControlsLookTest, AnOpenChoiceBoxShowsItsArrowAndAThemedList)
{
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(std::string(language) + (mode == ThemeMode::Dark ? " dark" : " light"));
            applyTheme(mode);
            LanguageController::instance().setLanguage(QLatin1String(language));
            auto* form = new CompanyExpensePaymentForm(QLatin1String(language), QStringLiteral("expense-1"), 50000);
            show(form, [] { return true; });
            auto* combo = form->findChild<QComboBox*>(QStringLiteral("paymentMethodField"));
            ASSERT_TRUE(combo);

            // The arrow: the right end of the closed box holds the chevron's ink.
            const QImage closed = combo->grab().toImage();
            const QColor ink = AppTheme::current().scheme.onSurfaceVariant;
            // Counts pixels whose red, green and blue differences from the ink add up to less than
            // 60. Differences of 10, 15 and 10 make 35 and count; 30 in each channel makes 90 and
            // does not, which leaves out faint edge pixels. In a box 300 wide the columns are 270
            // to 295, so the outline at the far right is not taken for ink.
            int inked = 0;
            for (int y = 0; y < closed.height(); ++y)
                for (int x = closed.width() - 30; x < closed.width() - 4; ++x) {
                    const QColor pixel = closed.pixelColor(x, y);
                    inked += std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green())
                            + std::abs(pixel.blue() - ink.blue())
                        < 60;
                }
            EXPECT_GE(inked, 4);
            // No raised square behind it: nothing but the chevron's few rows stands out of the
            // field's fill there (a button's edge runs the field's height).
            const QColor fill = closed.pixelColor(4, closed.height() / 2);
            // Looks down each column for the longest unbroken stretch that differs from the fill.
            // The top and bottom three rows are skipped to keep the outline out of it.
            for (int x = closed.width() - 34; x < closed.width() - 3; ++x) {
                int run = 0;
                int longest = 0;
                for (int y = 3; y < closed.height() - 3; ++y) {
                    const QColor pixel = closed.pixelColor(x, y);
                    const bool apart = std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green())
                            + std::abs(pixel.blue() - fill.blue())
                        > 24;
                    // One pixel of fill starts the count again: 4 rows apart, 1 of fill and 6
                    // apart give a longest run of 6, which passes, while an unbroken edge of 20
                    // rows fails.
                    run = apart ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
                EXPECT_LE(longest, 10) << "column " << x;
            }

            combo->showPopup();
            QCoreApplication::processEvents();
            ASSERT_TRUE(combo->view()->isVisible());
            // The list drops from the field: as wide as it, its left edge under the field's as
            // far as the screen allows (the offscreen screen is narrower than the window).
            QWidget* popup = combo->view()->window();
            // The list must be a separate window, or the geometry and the grab below would be
            // those of the form.
            ASSERT_NE(popup, combo->window());
            const QPoint field = combo->mapToGlobal(QPoint(0, 0));
            const QRect screen = combo->screen()->availableGeometry();
            EXPECT_EQ(popup->width(), combo->width());
            // QRect::right() is the last column inside, hence the + 1. On a screen 800 wide, a
            // field at x 900 with a list 300 wide gives min(900, 799 + 1 - 300), so the list
            // starts at 500.
            EXPECT_EQ(popup->mapToGlobal(QPoint(0, 0)).x(), std::min(field.x(), screen.right() + 1 - popup->width()));
            // The list may overlap the lower half of the field but not start above its middle.
            EXPECT_GE(popup->mapToGlobal(QPoint(0, 0)).y(), field.y() + combo->height() / 2);
            // Rounded corners over nothing: the corner is clear, the edge is the theme's line and
            // the list is the theme's surface.
            const QImage list = popup->grab().toImage();
            const ColorScheme& scheme = AppTheme::current().scheme;
            EXPECT_EQ(list.pixelColor(0, 0).alpha(), 0);
            EXPECT_EQ(list.pixelColor(list.width() - 1, list.height() - 1).alpha(), 0);
            // Allows for slight blending: 10 off in each channel adds up to 30 and is near, 15 off
            // adds up to 45 and is not.
            const auto near = [](const QColor& a, const QColor& b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())
                    < 40;
            };
            // Halfway down the first column is the left edge line, away from the rounded corners.
            // The check after it reads two pixels below the top edge, inside that line.
            EXPECT_TRUE(near(list.pixelColor(0, list.height() / 2), scheme.outlineVariant))
                << list.pixelColor(0, list.height() / 2).name().toStdString();
            EXPECT_TRUE(near(list.pixelColor(list.width() / 2, 2), scheme.surface))
                << list.pixelColor(list.width() / 2, 2).name().toStdString();
            // Has to come before hidePopup(), because only visible pop-ups are painted into the
            // picture.
            saveWithPopups(QStringLiteral("choice_box_open_%1_%2")
                               .arg(QLatin1String(language), mode == ThemeMode::Dark ? "dark" : "light"));
            combo->hidePopup();
            RootNavigator::resetForTesting();
            test::runDeferredDeletes();
        }
    }
}
