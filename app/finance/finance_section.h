#pragma once

#include "app/finance/boat_finances_icons.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QVBoxLayout;
class QToolButton;

namespace pelorin {

// The painted header band of a finance section: a deep blue to teal gradient with a translucent
// wave and a wave line along its lower part. It depends only on its size and takes no input.
class FinanceNauticalBackground : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 66;
    explicit FinanceNauticalBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An expandable card of the finance page: the painted band with the section's sign and title,
// a chevron at its end pointing down while closed and up while open, and below it the content
// while expanded. Its owner keeps the expanded state, so the section
// opens as it was left after the page is built again.
class FinanceSection : public QFrame {
    Q_OBJECT
public:
    FinanceSection(const QString& key, FinanceSign sign, const QString& title, bool expanded,
                   QWidget* parent = nullptr);

    // The column the content goes into.
    QVBoxLayout* content() const { return m_contentColumn; }
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

signals:
    void expandedChanged(bool expanded);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showChevron();

    FinanceNauticalBackground* m_band = nullptr;
    QToolButton* m_header = nullptr;
    QLabel* m_chevron = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentColumn = nullptr;
    bool m_expanded = false;
};

} // namespace pelorin
