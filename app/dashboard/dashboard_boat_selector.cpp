/*
 * Builds the whole boat selector in its constructor and keeps no state of its own. The boats, the
 * current id and the open state all come from the caller, and a closed selector ends after the
 * header. Presses go out as signals: the header emits toggled, and the card of a boat other than
 * the current one emits boatChosen. Nothing here reacts by changing the widget, so opening the
 * strip or moving the mark takes a new selector built with the new values.
 */
#include "app/dashboard/dashboard_boat_selector.h"

#include "app/boats/boat.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

DashboardBoatSelector::DashboardBoatSelector(const std::vector<Boat>& boats, qint64 currentBoatId, bool expanded,
                                             QWidget* parent)
    : QWidget(parent)
{
    const QString lang = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    QWidget* block = this;
    block->setObjectName(QStringLiteral("boatSelector"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QPushButton(block);
    header->setObjectName(QStringLiteral("boatSelectorHeader"));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setIcon(fleetIcon(FleetIcon::BoatOutlined, 22, theme.scheme.primary));
    // With three boats and the strip open, the English header reads "My boats  (3)  ▲"; closed,
    // the same header ends in ▼. The count is that of the vector passed in.
    header->setText(buttonText(QStringLiteral("  ") + pickText(lang, "Τα σκάφη μου", "My boats") + QStringLiteral("  (")
                               + QString::number(boats.size()) + QStringLiteral(")  ")
                               + (expanded ? QStringLiteral("▲") : QStringLiteral("▼"))));
    header->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; font-weight: 600; padding: 8px; border: none; }"));
    connect(header, &QPushButton::clicked, this, &DashboardBoatSelector::toggled);
    column->addWidget(header);
    // A closed selector has no strip at all, not a hidden one, so code that looks up a boatCard_
    // child by name finds none in this state.
    if (!expanded)
        return;
    auto* strip = new QScrollArea(block);
    // The cards are 120 high and the row adds margins of 4 above and below, 128 together. The
    // remaining 16 pixels leave room for a horizontal scroll bar. A taller card needs a larger
    // height here, because the vertical bar is switched off and the overflow would be cut.
    strip->setFixedHeight(144);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cards = new QWidget(strip);
    auto* row = new QHBoxLayout(cards);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    for (const Boat& boat : boats) {
        // The id is optional, and an empty optional is unequal to any number, so a boat without an
        // id is not taken for the current one. Its object name below falls back to boatCard_0.
        const bool current = boat.id() == currentBoatId;
        auto* card = new QPushButton(cards);
        card->setObjectName(QStringLiteral("boatCard_%1").arg(boat.id().value_or(0)));
        card->setFixedSize(210, 120);
        card->setCursor(current ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // The current card has fixed colours in every theme, which is why its text is plain white
        // below. The other cards take background, border and text from the theme, so the two sets
        // have to be changed together.
        card->setStyleSheet(
            current
                ? QStringLiteral("QPushButton { background: #0A1D42; border: 2px solid #4DE8F4; border-radius: 14px; }")
                : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 14px; }")
                      .arg(theme.scheme.surfaceContainer.name(), theme.scheme.outlineVariant.name()));
        const QColor text = current ? QColor(Qt::white) : theme.scheme.onSurface;
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 10, 12, 10);
        auto* top = new QHBoxLayout;
        auto* icon = new QLabel(card);
        icon->setPixmap(fleetPixmap(_getBoatIcon(boat.vesselType()), 30,
                                    current ? QColor(0x4D, 0xE8, 0xF4) : theme.scheme.primary, devicePixelRatioF()));
        top->addWidget(icon);
        top->addStretch(1);
        auto* mark = new QLabel(card);
        mark->setPixmap(
            current
                ? nauticalPixmap(NauticalIcon::CheckCircle, 20, QColor(0x4D, 0xE8, 0xF4), devicePixelRatioF())
                : nauticalPixmap(NauticalIcon::ArrowForward, 18, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
        top->addWidget(mark, 0, Qt::AlignTop);
        lines->addLayout(top);
        // The label starts empty because the elided text has to be measured with the font the
        // finished label carries. The 186 used for both texts is the card width of 210 less the
        // side margins of 12 each, so a change to either must be carried over.
        QLabel* name = plainLabel(QString(), 16, 700, text, card);
        name->setWordWrap(false);
        name->setText(QFontMetrics(name->font()).elidedText(boat.name(), Qt::ElideRight, 186));
        lines->addWidget(name);
        // Type and port are gathered in a list so that a missing one leaves no stray bullet: both
        // give "type • port", one stands alone, and neither gives an empty line.
        QStringList details;
        if (boat.vesselType() && !boat.vesselType()->isEmpty())
            details << *boat.vesselType();
        if (!boat.portOfRegistry().isEmpty())
            details << boat.portOfRegistry();
        QLabel* detail = plainLabel(QString(), 12, 400,
                                    current ? QColor(255, 255, 255, 200) : theme.scheme.onSurfaceVariant, card);
        detail->setWordWrap(false);
        detail->setText(
            QFontMetrics(detail->font()).elidedText(details.join(QStringLiteral(" • ")), Qt::ElideRight, 186));
        lines->addWidget(detail);
        // The labels lie on top of the button. Letting mouse events pass through them makes the
        // whole card react to hover and press, not just the gaps between the labels. This has to
        // come after the last label is created.
        for (QLabel* child : card->findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (!current) {
            // The handler keeps its own copy of the boat, since the vector is the caller's and may
            // be gone by the time of the click. The current card gets no handler, so pressing it
            // emits nothing.
            const Boat target = boat;
            connect(card, &QPushButton::clicked, this, [this, target] { emit boatChosen(target); });
        }
        row->addWidget(card);
    }
    row->addStretch(1);
    // The scroll area sizes a widget it does not resize itself from the size hint at this moment,
    // so the row must already hold its cards. Handing over an unfilled row would leave the cards
    // squeezed into too small a widget.
    strip->setWidget(cards);
    column->addWidget(strip);
}

} // namespace pelorin
