#include "app/shell/pelorin_app.h"

#include "app/shell/app_routes.h"
#include "app/ui/app_theme.h"
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/core/language_controller.h"
#include "app/core/qt_greek_texts.h"
#include "app/ui/system_theme.h"
#include "app/ui/theme_controller.h"
#include "app/shell/welcome_screen.h"
#include "app/dashboard/notification_settings_screen.h"
#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_urgent_overlay.h"
#include "app/safety/sos_push_service.h"
#include "app/ui/control_style.h"
#include "app/ui/foreground_watch.h"
#include "app/ui/nautical_footer.h"
#include "app/ui/own_face_font.h"
#include "app/ui/root_navigator.h"
#include "app/ui/themed_control_style.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QInputMethod>
#include <QLocale>
#include <QPointer>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace pelorin {

PelorinApp::PelorinApp(QWidget* parent)
    : QWidget(parent),
      m_notificationCentre([](const QString& language) { return new NotificationSettingsScreen(false, language); })
{
    setObjectName(QStringLiteral("pelorinApp"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pelorin"));
    // The screens pick Greek or English themselves; formats follow the one supported locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Qt's own dialogs, buttons and edit menus speak the screens' language too.
    new QtGreekTexts(this);
    // Names may hold colour emoji; the text font has none, so the emoji font comes after it. The
    // text font goes first by the name it resolves to: behind a generic name ("Sans Serif") the
    // emoji font would come first and draw every space and digit with its own wide glyphs. The
    // name is asked of a face the first page draws anyway; the weight does not change it.
    QFont font = QApplication::font();
    font.setFamilies({QFontInfo(textlessFont(font)).family(), QStringLiteral("Noto Color Emoji")});
    QApplication::setFont(font);
    // A style that honours the theme's palette on every platform.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new ThemedControlStyle(fusion));
    // The start page styles every widget of its first frame itself, so the application's style
    // sheet (parsed and matched against every widget) comes once that frame is out, or before
    // any other page shows.
    applyPalette();

    auto& navigator = RootNavigator::instance();
    m_navigator = &navigator;
    registerAppRoutes();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_overlay = new MarivoUrgentOverlay(LanguageController::instance().language(), &navigator, this);
    column->addWidget(m_overlay, 1);
    m_footer = new NauticalFooter(this);
    column->addWidget(m_footer);
    // Built in its place under the navigator: moving a built page under new parents restyles
    // every widget of it again.
    if (navigator.depth() == 0) {
        auto* welcome = new WelcomeScreen(&navigator);
        navigator.setRoot(welcome);
        welcome->installEventFilter(this);
    } else {
        applyStyleSheet();
    }
    connect(&navigator, &RootNavigator::currentPageChanged, this, &PelorinApp::applyStyleSheet);

    connect(&ThemeController::instance(), &ThemeController::changed, this, &PelorinApp::applyFrame);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &PelorinApp::applyFrame);
    // Every screen built in the theme's colours restyles too, not the frame alone.
    connect(&SystemTheme::instance(), &SystemTheme::changed, &ThemeController::instance(),
            &ThemeController::systemPreferenceChanged);
    if (QInputMethod* input = QGuiApplication::inputMethod()) {
        connect(input, &QInputMethod::keyboardRectangleChanged, this, &PelorinApp::updateFooter);
        connect(input, &QInputMethod::visibleChanged, this, &PelorinApp::updateFooter);
    }
    applyFrameControls();

    auto* foreground = new ForegroundWatch(this);
    connect(foreground, &ForegroundWatch::changed, &AppForeground::instance(), &AppForeground::setForeground);
    MarivoAlerts::instance().start();
    connect(&SosPushService::instance(), &SosPushService::pendingNavigationChanged, this, &PelorinApp::openSos);
    connect(&CurrentUser::instance(), &CurrentUser::changed, this, [this] {
        updateFooter();
        openSos();
    });
    openSos();
}

PelorinApp::~PelorinApp()
{
    // The navigator goes down with the root, but first and whole: its pages end with no value
    // while this object is still intact for whatever awaited them. Taking it out of the window
    // instead would restyle every page once more on the way out.
    if (m_navigator && isAncestorOf(m_navigator))
        delete m_navigator.data();
}

void PelorinApp::setNotificationCentreFactoryForTesting(NotificationCentreFactory factory)
{
    m_notificationCentre = std::move(factory);
}

void PelorinApp::setKeyboardInsetForTesting(std::optional<qreal> inset)
{
    m_keyboardInsetOverride = inset;
    updateFooter();
}

void PelorinApp::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ThemeChange && !m_applyingFrame
        && ThemeController::instance().mode() == ThemeMode::System)
        applyFrame();
}

void PelorinApp::applyFrame()
{
    applyTheme();
    applyFrameControls();
}

bool PelorinApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // Queued ahead of the work the start page itself leaves for after its first frame.
        QMetaObject::invokeMethod(this, &PelorinApp::applyStyleSheet, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void PelorinApp::applyTheme()
{
    applyPalette();
    m_styleSheetSet = false;
    applyStyleSheet();
}

void PelorinApp::applyPalette()
{
    m_applyingFrame = true;
    if (ThemeController::instance().mode() == ThemeMode::System) {
        // The platform's own palette must be in place while the system's preference is read.
        QApplication::setPalette(QPalette());
    }
    QApplication::setPalette(AppTheme::current().palette());
    m_applyingFrame = false;
}

void PelorinApp::applyStyleSheet()
{
    if (m_styleSheetSet)
        return;
    m_styleSheetSet = true;
    m_applyingFrame = true;
    const AppTheme theme = AppTheme::current();
    qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
    m_applyingFrame = false;
}

void PelorinApp::applyFrameControls()
{
    m_overlay->setLanguage(LanguageController::instance().language());
    updateFooter();
}

qreal PelorinApp::keyboardInset() const
{
    if (m_keyboardInsetOverride)
        return *m_keyboardInsetOverride;
    const QInputMethod* input = QGuiApplication::inputMethod();
    return input && input->isVisible() ? input->keyboardRectangle().height() : 0;
}

void PelorinApp::updateFooter()
{
    m_footer->setVisible(CurrentUser::instance().isSignedIn() && keyboardInset() == 0);
}

void PelorinApp::openSos()
{
    if (m_openingSos)
        return;
    auto& push = SosPushService::instance();
    if (!push.navigationReady())
        return;
    if (!CurrentUser::instance().isSignedIn() || !push.pendingNavigation())
        return;
    m_openingSos = true;
    QMetaObject::invokeMethod(this, &PelorinApp::openSosAfterFrame, Qt::QueuedConnection);
}

void PelorinApp::openSosAfterFrame()
{
    auto& push = SosPushService::instance();
    if (!push.pendingNavigation() || !CurrentUser::instance().isSignedIn()) {
        m_openingSos = false;
        return;
    }
    // Our own listener hears this and returns at once: an opening is under way.
    push.setPendingNavigation(std::nullopt);
    showNotificationCentre();
}

QCoro::Task<> PelorinApp::showNotificationCentre()
{
    QPointer<PelorinApp> self(this);
    co_await RootNavigator::instance().push(m_notificationCentre(LanguageController::instance().language()));
    if (!self)
        co_return;
    m_openingSos = false;
    // A payload that arrived meanwhile opens the centre once more.
    openSos();
}

} // namespace pelorin
