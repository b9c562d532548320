#pragma once

#include "app/ui/nautical_icons.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <vector>

namespace pelorin {

// One counter: value, title and caption over the card gradient and waves; a selected card
// gets the cyan border and a chevron.
class DashboardCounterCard : public QAbstractButton {
public:
    DashboardCounterCard(QString value, QString title, QString caption, NauticalIcon icon, bool selected,
                         QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_value, m_title, m_caption;
    NauticalIcon m_icon;
    bool m_selected;
};

// The counter cards in one or two columns of equal width.
class DashboardCounterGrid : public QWidget {
public:
    static constexpr int kGap = 12;
    static constexpr int kCardHeight = 168;

    explicit DashboardCounterGrid(QWidget* parent);

    // Counter columns for an available width.
    static int columns(int width);

    void addCard(QWidget* card) { m_cards.push_back(card); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QWidget*> m_cards;
};

} // namespace pelorin
