/*
 * Shows one advertisement card at a time and slides the next one in. A single animation from 0 to
 * 1 drives place(), with m_current coming in and m_leaving going out. finishSlide() ends a slide,
 * whether it ran out or another showCard() cut it short.
 */
#include "app/marine_services/marine_ad_carousel.h"

#include "app/marine_services/marine_ad_card.h"
#include "app/ui/discard_later.h"

#include <QEasingCurve>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace pelorin {

MarineAdCarousel::MarineAdCarousel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("marineAdCarousel"));
    setFixedHeight(MarineAdCard::kBannerHeight + MarineAdCard::kTextHeight);
    m_slide = new QVariantAnimation(this);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { place(value.toReal()); });
    connect(m_slide, &QVariantAnimation::finished, this, &MarineAdCarousel::finishSlide);
}

// Takes the card over as its child. A card with the same ad id replaces the old one without a
// slide; null empties the carousel.
void MarineAdCarousel::showCard(MarineAdCard* card, Direction direction)
{
    m_slide->stop();
    // Stopping midway emits no finished(), so the leaving card is cleared here.
    finishSlide();
    const bool slides = card && m_current && m_current->adId() != card->adId();
    if (m_current && !slides) {
        m_current->hide();
        m_current->deleteLater();
    } else if (m_current)
        m_leaving = m_current;
    m_current = card;
    if (!card)
        return;
    card->setParent(this);
    card->resize(width(), height());
    card->show();
    m_direction = direction;
    if (!slides) {
        place(1.0);
        return;
    }
    // Puts the new card outside the view before the first animation step.
    place(0.0);
    m_slide->start();
}

bool MarineAdCarousel::isSliding() const
{
    return m_slide->state() == QAbstractAnimation::Running || m_leaving;
}

void MarineAdCarousel::holdSlideAtForTesting(int elapsedMs)
{
    m_slide->pause();
    m_slide->setCurrentTime(elapsedMs);
}

QSize MarineAdCarousel::sizeHint() const
{
    return QSize(480, MarineAdCard::kBannerHeight + MarineAdCard::kTextHeight);
}

void MarineAdCarousel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (MarineAdCard* card : {m_current.data(), m_leaving.data()}) {
        if (card)
            card->resize(width(), height());
    }
    place(m_leaving ? m_slide->currentValue().toReal() : 1.0);
}

void MarineAdCarousel::place(qreal progress)
{
    // Forward: the new card comes from the right and the old one leaves to the left.
    const int sign = m_direction == Direction::Forward ? 1 : -1;
    // Forward at width 400 and progress 0.25, the offset is 300: the new card stands at 300, the
    // old one at -100.
    const int offset = qRound((1.0 - progress) * width());
    if (m_current)
        m_current->move(sign * offset, 0);
    if (m_leaving)
        m_leaving->move(sign * (offset - width()), 0);
}

void MarineAdCarousel::finishSlide()
{
    discardLater(m_leaving);
    m_leaving = nullptr;
    place(1.0);
}

} // namespace pelorin
