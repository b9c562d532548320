#pragma once

#include "app/ui/floating_layer.h"

#include <QColor>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

class QLabel;

namespace pelorin {

class Timer;

// A short message over the bottom of the current page. A new message replaces the one shown;
// each hides on its own after kShowFor on the TimerSource. It lets clicks through to the page.
class TransientBar : public FloatingLayer {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kShowFor{4000};

    explicit TransientBar(QWidget* host);
    ~TransientBar() override;

    // Shows text on the bar that serves `anywhere`: the navigator's bar for its pages and their
    // dialogs, else a bar made on demand over anywhere's window. Without a background the bar
    // is the usual dark grey. showFor: how long it stays.
    static void show(QWidget* anywhere, const QString& text, std::optional<QColor> background = std::nullopt,
                     std::chrono::milliseconds showFor = kShowFor);
    // Shows the error's user text unchanged, in Greek where the screens are and it has a wording.
    static void showError(QWidget* anywhere, const std::exception& error);
    // A refusal (RefusalError, such as a crew preview's) tells its own reason; any other
    // failure shows the screen's message otherwise.
    static void showRefusalOr(QWidget* anywhere, const std::exception& error, const QString& otherwise);
    // The bar that serves anywhere, or nullptr when none was made yet.
    static TransientBar* find(const QWidget* anywhere);
    // The text on that bar while it shows, else an empty text.
    static QString visibleText(const QWidget* anywhere);

    using QWidget::show;

    void showMessage(const QString& text, std::optional<QColor> background = std::nullopt,
                     std::chrono::milliseconds showFor = kShowFor);
    void dismiss();
    QString text() const;
    QColor background() const { return m_background; }
    // Shown by this bar itself, whether or not its window is on screen.
    bool isShowing() const { return !isHidden(); }

protected:
    void placeInHost() override;
    void paintEvent(QPaintEvent* event) override;

private:
    static TransientBar* barFor(QWidget* anywhere);
    void buildText();

    QLabel* m_label = nullptr;
    QColor m_background;
    std::unique_ptr<Timer> m_hideTimer;
};

} // namespace pelorin
