#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class QVBoxLayout;

namespace pelorin {

class BrowserSignInControl;
enum class NauticalIcon;

// The application's first page and the page sign-out returns to: the language choice and the
// browser sign-in. Its sign-in road makes sure this machine holds the account's database
// (restored from the drive when needed) before it opens the account's boats.
class WelcomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeScreen(QWidget* parent = nullptr);

    QString language() const { return m_language; }
    bool isBusy() const { return m_busy; }

    // The sign-in road, run by the sign-in button; a second press while it runs does nothing.
    QCoro::Task<> continueWithGoogle();
    // While the browser is out: calls the sign-in off and returns to the ready state.
    void cancelSignIn();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    QWidget* buildSignInCard(QWidget* parent);
    // Once the card's first frame is out: what that frame did not need.
    void afterFirstFrame();
    // Built after the card's first frame, or at once when sign-in needs it first.
    void buildBrowserWait();
    QWidget* loginFeature(NauticalIcon icon, const QString& label, QWidget* parent);
    void chooseLanguage(const QString& code);
    void setBusy(bool busy);
    void updateSignInButton();
    QCoro::Task<> signInRoad();
    QCoro::Task<> openFirstPage();

    QString m_language;
    bool m_busy = false;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_signIn = nullptr;
    // Under the button, in room kept for the larger of them so the card never moves: progress
    // and "Cancel" while the browser is out, else the last problem until the next action.
    QStackedWidget* m_signInStatus = nullptr;
    QWidget* m_signInReady = nullptr;
    QWidget* m_browserWait = nullptr;
    bool m_browserWaitQueued = false;
    QScrollBar* m_scrollBar = nullptr;
    QLabel* m_signInProblem = nullptr;
    QString m_problem;
    BrowserSignInControl* m_signInControl = nullptr;
};

} // namespace pelorin
