#pragma once

#include "app/marine_services/marine_ad_card.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace pelorin {

// Holds the shown advertisement card. A card of another advertisement slides in by one card
// width over 500 ms (ease-in-out cubic) while the old one slides out the other way, both
// clipped to the carousel; forward comes in from the right.
class MarineAdCarousel : public QWidget {
    Q_OBJECT
public:
    enum class Direction { Forward, Backward };
    static constexpr int kSlideMs = 500;

    explicit MarineAdCarousel(QWidget* parent = nullptr);

    // Takes card; slides when it shows another advertisement than the current card, else
    // swaps at once. A null card empties the carousel.
    void showCard(MarineAdCard* card, Direction direction);

    MarineAdCard* currentCard() const { return m_current; }
    MarineAdCard* leavingCard() const { return m_leaving; }
    bool isSliding() const;
    // Stops a running slide at this many milliseconds into it, for a picture of that frame.
    void holdSlideAtForTesting(int elapsedMs);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(qreal progress);
    void finishSlide();

    QPointer<MarineAdCard> m_current;
    QPointer<MarineAdCard> m_leaving;
    Direction m_direction = Direction::Forward;
    QVariantAnimation* m_slide = nullptr;
};

} // namespace pelorin
