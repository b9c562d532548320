#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace pelorin {

class NauticalAppBarBackground;

// The app bar most screens carry: the nautical background, a back button while the screen can
// be popped from the root navigator, the title in white and optional actions at the end.
class NauticalAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit NauticalAppBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // Adds a widget (usually a tool button) at the end of the bar.
    void addAction(QWidget* action);
    // False hides the back button while the screen must not be left (it is shown again, when
    // the screen can be popped, once allowed).
    void setBackAllowed(bool allowed);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void goBack();
    void updateBackButton();
    void applyTheme();

    NauticalAppBarBackground* m_background = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_actions = nullptr;
    bool m_backAllowed = true;
};

} // namespace pelorin
