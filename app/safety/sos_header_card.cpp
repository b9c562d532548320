/*
 * Lays out three labels over a background that the card paints itself. The texts are chosen once,
 * at construction, so another language needs a new card, while the background colour is read from
 * the theme at each paint. Qt paints child widgets after their parent, which keeps the labels
 * above the waves.
 */
#include "app/safety/sos_header_card.h"

#include "app/core/texts.h"
#include "app/safety/sos_wave_painters.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace pelorin {

namespace {

const QColor kSosHeaderCyan(0x00, 0xB8, 0xD4);

} // namespace

SosHeaderCard::SosHeaderCard(const QString& language, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sosHeaderCard"));
    auto* column = new QVBoxLayout(this);
    // The bottom margin is larger than the top one, 34 against 20, which leaves room under the
    // text for the waves.
    column->setContentsMargins(22, 20, 22, 34);
    column->setSpacing(6);
    QLabel* title = plainLabel(pickText(language, "SOS & Βοήθεια στη θάλασσα", "SOS & Marivo"), 24, 800,
                               &ColorScheme::onPrimaryContainer, this);
    title->setObjectName(QStringLiteral("sosHeaderTitle"));
    // Two lines at most, however narrow the window.
    title->setMaximumHeight(2 * QFontMetrics(title->font()).lineSpacing() + 2);
    column->addWidget(title);
    QLabel* network = plainLabel(
        pickText(language, "Δίκτυο έκτακτης ανάγκης και θαλάσσιας βοήθειας", "Emergency & Marine Help Network"), 15,
        600, &ColorScheme::onPrimaryContainer, this);
    network->setObjectName(QStringLiteral("sosHeaderNetwork"));
    column->addWidget(network);
    QLabel* guidance = plainLabel(
        pickText(language, "Άμεση βοήθεια και υποστήριξη στη θάλασσα", "Emergency guidance and assistance at sea"), 13,
        400, &ColorScheme::onPrimaryContainer, this);
    guidance->setObjectName(QStringLiteral("sosHeaderGuidance"));
    column->addWidget(guidance);
}

void SosHeaderCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 22, 22);
    painter.fillPath(card, AppTheme::current().scheme.primaryContainer);
    // The waves painter is given the full rectangular size, so this clip is what keeps the corners
    // round. No restore is needed because the painter ends with the method.
    painter.setClipPath(card);
    SosOceanWavesPainter::paint(painter, size(), kSosHeaderCyan);
}

} // namespace pelorin
