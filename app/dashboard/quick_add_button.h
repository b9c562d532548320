#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QPropertyAnimation;
class QToolButton;
class QVariantAnimation;

namespace pelorin {

// The dashboard's round "+" at the lower right and the menu of quick-add shortcuts above it.
// The shortcuts are the rows of QuickAddTable that the rights allow, asked once per build.
// It places itself in its page's lower right corner; the page calls place() on resize.
class QuickAddButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 200;
    static constexpr int kGrowMs = 220;

    QuickAddButton(const QString& language, QWidget* page);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    void place();

signals:
    // The id of the shortcut taken; the menu has closed.
    void shortcutChosen(const QString& id);

private:
    void drawPlus(qreal turn);

    bool m_open = false;
    QToolButton* m_button = nullptr;
    QFrame* m_panel = nullptr;
    QVariantAnimation* m_turn = nullptr;
    QVariantAnimation* m_grow = nullptr;
};

} // namespace pelorin
