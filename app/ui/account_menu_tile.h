#pragma once

#include <QColor>
#include <QStringList>
#include <QToolButton>

namespace pelorin {

// One entry of the account sheet's grid: the icon in a tinted square and the title on up to
// two lines, cut with an ellipsis only when two lines cannot hold it; framed in its accent.
class AccountMenuTile : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    AccountMenuTile(const QIcon& icon, const QString& title, const QColor& accent, QWidget* parent);

    const QString& title() const { return m_title; }
    // The lines drawn at the current width.
    QStringList shownLines() const;
    // The width that shows the whole title on one line; narrower, it takes two.
    int naturalWidth() const;

    // title broken into at most two lines of width pixels, the second cut with "…" when needed.
    static QStringList twoLines(const QString& title, const QFont& font, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect textRect() const;
    QFont titleFont() const;

    QString m_title;
    QColor m_accent;
    bool m_hovered = false;
};

} // namespace pelorin
