#pragma once

#include <QAbstractButton>

class QHBoxLayout;
class QLabel;

namespace pelorin {

// One row of a list: an optional leading sign, a title, an optional subtitle and an optional
// trailing sign. It is a button: click, Space and Enter activate it.
class ListTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit ListTile(QWidget* parent = nullptr);

    void setLeading(const QPixmap& pixmap);
    void setLeadingWidget(QWidget* widget);
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setTrailing(const QPixmap& pixmap);
    void setTitleColor(const QColor& color);
    void setSubtitleColor(const QColor& color);
    void setTitleFont(const QFont& font);

    QString title() const;
    QString subtitle() const;

    // QAbstractButton has none of its own; the row's layout decides.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    QHBoxLayout* row() const { return m_row; }
    bool hovered() const { return m_hovered; }

private:
    QHBoxLayout* m_row = nullptr;
    QLabel* m_leading = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_trailing = nullptr;
    bool m_hovered = false;
};

} // namespace pelorin
