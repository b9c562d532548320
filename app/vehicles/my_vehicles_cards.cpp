/*
 * Builds and paints the card that stands for one vehicle, and words its detail line. The
 * constructor lays labels and a menu over the button, and paintEvent draws the background,
 * watermark, wave and border beneath them. The full detail text stays in m_detailText, from which
 * resizeEvent cuts what fits the present width. m_type picks the sign both for the small square
 * and for the watermark.
 */
#include "app/vehicles/my_vehicles_cards.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"
#include "app/ui/tile_keys.h"
#include "app/vehicles/vehicle_card_menu.h"
#include "app/vehicles/vehicle_choices.h"
#include "app/vehicles/vehicle_icons.h"
#include "app/vehicles/vehicle_rules.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kVehicleCardsWatermark = 72;
constexpr int kVehicleCardsDetailLines = 3;

} // namespace

QString vehicleBackupFailedText(const QString& language)
{
    return pickText(
        language,
        "Τα στοιχεία αποθηκεύτηκαν στη συσκευή, αλλά δεν ολοκληρώθηκε το backup στο Google Drive. Άνοιξε το "
        "Backup για να δοκιμάσεις ξανά.",
        "The data was saved on this device, but Google Drive backup did not complete. Open Backup to try again.");
}

QString VehicleCard::detailLine(const PersonalVehicle& vehicle, const std::vector<VehicleOwnerCompany>& companies,
                                const QString& language)
{
    // Stands for a vehicle without an owner company, and also when the company's id is not in the
    // list given.
    QString owner = pickText(language, "Προσωπικό", "Personal");
    if (vehicle.ownerCompanyId) {
        for (const VehicleOwnerCompany& company : companies) {
            if (company.id == *vehicle.ownerCompanyId) {
                owner = company.name;
                break;
            }
        }
    }
    const QString meter = vehicleReadingText(vehicle.reading, QStringLiteral("0")) + QLatin1Char(' ')
        + vehicle.unit.value_or(QStringLiteral("km"));
    QStringList parts{owner,
                      vehicleTypeName(vehicle.type.value_or(QStringLiteral("Other")), vehicle.customType, language),
                      vehicle.registration, meter};
    // An empty string equals QString(), so a vehicle without a registration gets three parts and
    // two separators, not a gap between two dots.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

VehicleCard::VehicleCard(const PersonalVehicle& vehicle, const std::vector<VehicleOwnerCompany>& companies,
                         const QString& language, std::function<void()> onEdit, std::function<void()> onDelete,
                         QWidget* parent)
    : QAbstractButton(parent)
{
    const QString id = QString::number(vehicle.id);
    setObjectName(QStringLiteral("vehicleCard_") + id);
    setCursor(Qt::PointingHandCursor);
    tileOpensWithEnter(this);
    m_type = vehicle.type.value_or(QStringLiteral("Other"));
    const AppTheme theme = AppTheme::current();

    auto* row = new QHBoxLayout(this);
    // The foot margin adds the wave's height to the usual 12, so the texts end above the wave that
    // paintEvent draws there.
    row->setContentsMargins(14, 12, 6, 12 + VehicleCardWavePainter::kHeight);
    row->setSpacing(12);
    auto* sign = new QLabel(this);
    sign->setObjectName(QStringLiteral("vehicleCardSign"));
    sign->setFixedSize(44, 44);
    sign->setAlignment(Qt::AlignCenter);
    QColor tint = theme.scheme.primary;
    tint.setAlphaF(0.12);
    // HexArgb writes the alpha too; the plain colour name would drop it and give a solid square.
    sign->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(tint.name(QColor::HexArgb)));
    sign->setPixmap(vehicleSignPixmap(iconForVehicle(m_type), 26, theme.scheme.primary, devicePixelRatioF()));
    row->addWidget(sign, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* title = plainLabel(vehicleName(vehicle), 17, 700, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("vehicleCardTitle"));
    title->setWordWrap(true);
    texts->addWidget(title);
    m_detailText = detailLine(vehicle, companies, language);
    m_detail = plainLabel(m_detailText, 13, 400, theme.scheme.onSurfaceVariant, this);
    m_detail->setObjectName(QStringLiteral("vehicleCardDetail"));
    m_detail->setWordWrap(true);
    // Caps the label at three lines plus 2 pixels: a line spacing of 16 gives 50. resizeEvent
    // shortens the text to suit, and the tooltip keeps it whole.
    m_detail->setMaximumHeight(QFontMetrics(m_detail->font()).lineSpacing() * kVehicleCardsDetailLines + 2);
    m_detail->setToolTip(m_detailText);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);

    row->addWidget(vehicleCardMenu(QStringLiteral("vehicleMenu_") + id, QStringLiteral("vehicle"), language, this,
                                   std::move(onEdit), std::move(onDelete), this),
                   0, Qt::AlignTop);
}

QSize VehicleCard::sizeHint() const
{
    // The constructor sets the layout, so layout() is not null here.
    return layout()->sizeHint();
}

void VehicleCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // At most three lines; a longer text ends in "…". Wrapping breaks at blanks, so a little
    // room is kept on each line.
    const QFontMetrics metrics(m_detail->font());
    // A label 300 wide with characters of 7 on average leaves 300 - 28 = 272 a line, 816 for the
    // three. The lower bound of 1 keeps the room positive on a very narrow card.
    const int room = std::max(1, m_detail->width() - 4 * metrics.averageCharWidth()) * kVehicleCardsDetailLines;
    // Cut from the full text, not from what the label shows, so a card that grows wider gets its
    // words back.
    m_detail->setText(metrics.elidedText(m_detailText, Qt::ElideRight, room));
}

void VehicleCard::paintEvent(QPaintEvent*)
{
    const AppTheme theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide is centred on its path, so the half-pixel inset makes the border fill whole
    // pixels and stay inside the card: the left edge at 0.5 covers 0 to 1.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 14, 14);
    painter.fillPath(outline, palette().base());
    // The clip and the shifted origin below last until restore. The border, drawn after it, needs
    // the card's own origin and its full line width, half of which the clip would cut away.
    painter.save();
    painter.setClipPath(outline);
    QColor faint = theme.scheme.primary;
    faint.setAlphaF(0.07);
    // Leaves 6 pixels at the right: on a card 300 wide the sign starts at 222 and ends at 294.
    painter.drawPixmap(QPointF(width() - kVehicleCardsWatermark - 6, 2),
                       vehicleSignPixmap(iconForVehicle(m_type), kVehicleCardsWatermark, faint, devicePixelRatioF()));
    painter.translate(0, height() - VehicleCardWavePainter::kHeight);
    VehicleCardWavePainter::paint(painter, QSizeF(width(), VehicleCardWavePainter::kHeight));
    painter.restore();
    QColor border = theme.scheme.outline;
    border.setAlphaF(0.4);
    painter.setPen(QPen(border, 1));
    painter.drawPath(outline);
}

} // namespace pelorin
