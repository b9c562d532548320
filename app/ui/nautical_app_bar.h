#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace pelorin {

class BackButton;
class ElidedLabel;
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
    // A line in small type above the title (a code, a kind); empty hides it.
    void setOverline(const QString& text);
    // Adds a widget (usually a tool button) at the end of the bar.
    void addAction(QWidget* action);
    // False hides the back button while the screen must not be left (it is shown again, when
    // the screen can be popped, once allowed).
    void setBackAllowed(bool allowed);
    // The value the back arrow pops the screen with (the system's way back gives none).
    void setBackValue(std::function<QVariant()> value);
    // What the back arrow does instead of popping (see BackButton::setClickAction).
    void setBackAction(std::function<void()> action);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyTheme();

    NauticalAppBarBackground* m_background = nullptr;
    BackButton* m_back = nullptr;
    ElidedLabel* m_title = nullptr;
    ElidedLabel* m_overline = nullptr;
    QHBoxLayout* m_actions = nullptr;
};

} // namespace pelorin
