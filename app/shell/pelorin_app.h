#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace pelorin {

class MarivoUrgentOverlay;
class NauticalFooter;
class RootNavigator;

// The application's root: it holds the root navigator, restyles the whole frame when the
// theme or the language changes, wraps the pages in the urgent overlay with the footer below
// while someone is signed in, and opens the notification centre for a waiting SOS payload.
class PelorinApp : public QWidget {
    Q_OBJECT
public:
    // Makes the page that the notification centre shows in; the language is the one current
    // when it opens.
    using NotificationCentreFactory = std::function<QWidget*(const QString& language)>;

    explicit PelorinApp(QWidget* parent = nullptr);
    ~PelorinApp() override;

    // Tests count the openings through their own page.
    void setNotificationCentreFactoryForTesting(NotificationCentreFactory factory);
    // Stands in for the on-screen keyboard's height; nullopt reads the input method again.
    void setKeyboardInsetForTesting(std::optional<qreal> inset);

    // True from scheduling the notification centre until it is closed or the attempt dropped.
    bool isOpeningSos() const { return m_openingSos; }
    MarivoUrgentOverlay* urgentOverlay() const { return m_overlay; }
    NauticalFooter* footer() const { return m_footer; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFrame();
    // The application's palette and style sheet for the current theme.
    void applyTheme();
    void applyPalette();
    // The current theme's style sheet, unless it is already set.
    void applyStyleSheet();
    // The overlay's language and the footer.
    void applyFrameControls();
    void updateFooter();
    qreal keyboardInset() const;
    // Opens the notification centre after the current frame when a payload waits, navigation
    // is ready and someone is signed in; at most one is scheduled or open at a time.
    void openSos();
    void openSosAfterFrame();
    QCoro::Task<> showNotificationCentre();

    QPointer<RootNavigator> m_navigator;
    MarivoUrgentOverlay* m_overlay = nullptr;
    NauticalFooter* m_footer = nullptr;
    NotificationCentreFactory m_notificationCentre;
    std::optional<qreal> m_keyboardInsetOverride;
    bool m_openingSos = false;
    bool m_applyingFrame = false;
    bool m_styleSheetSet = false;
};

} // namespace pelorin
