/*
 * Builds the card of one refuelling entirely in the constructor, from top to bottom: date and
 * delete button, amounts, price per litre, then a divider and the detail lines. Values that are
 * absent get no widget, so a sparse record gives a shorter card. The card keeps no copy of the
 * record and deletes nothing itself; a click only emits the record id, and the owner has to act on
 * it. Colours are read from the current theme once, while building.
 */
#include "app/maintenance/fuel_record_card.h"

#include "app/core/texts.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The same width for each detail label, so the values line up in one column.
constexpr int kFuelInfoLabelWidth = 90;

} // namespace

FuelRecordCard::FuelRecordCard(const FuelRecord& record, bool deletable, const QString& language, QWidget* parent)
    : QFrame(parent)
{
    // Copied because the click handler outlives the constructor, while record is only a reference
    // to the caller's object.
    const qint64 id = record.id;
    setObjectName(QStringLiteral("fuelCard_") + QString::number(id));
    setProperty("card", true);
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    QLabel* date = plainLabel(EquipmentLabels::formatDate(record.fuelDate), 13, 500, theme.scheme.onSurfaceVariant,
                              this);
    date->setObjectName(QStringLiteral("fuelDate"));
    // The stretch of 1 gives the date the spare width and keeps the delete button at the right
    // edge.
    top->addWidget(date, 1);
    if (deletable) {
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("deleteFuel"));
        remove->setText(QStringLiteral("🗑"));
        remove->setToolTip(pickText(language, "Διαγραφή ανεφοδιασμού", "Delete fuel"));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; font-size: 18px; }").arg(theme.scheme.error.name()));
        connect(remove, &QToolButton::clicked, this, [this, id] { emit deleteRequested(id); });
        top->addWidget(remove);
    }
    column->addLayout(top);

    auto* amounts = new QHBoxLayout;
    // One decimal is shown, so 45.26 reads "45.3 L".
    QLabel* liters = plainLabel(QString::number(record.liters, 'f', 1) + QStringLiteral(" L"), 22, 700,
                                theme.scheme.onSurface, this);
    liters->setObjectName(QStringLiteral("fuelLiters"));
    amounts->addWidget(liters, 1);
    const double total = record.totalCost;
    // A missing total arrives as 0 from FuelRecord::fromRow, so it is left out rather than shown
    // as €0.00.
    if (total > 0) {
        QLabel* cost = plainLabel(QStringLiteral("€") + QString::number(total, 'f', 2), 18, 700, theme.scheme.tertiary,
                                  this);
        cost->setObjectName(QStringLiteral("fuelTotal"));
        amounts->addWidget(cost);
    }
    column->addLayout(amounts);
    const double price = record.pricePerLiter;
    // Tested on its own and not worked out from total and litres, so a record may show either
    // amount without the other.
    if (price > 0) {
        QLabel* perLiter = plainLabel(QStringLiteral("€") + QString::number(price, 'f', 2) + QStringLiteral(" / L"), 13,
                                      400, theme.scheme.onSurfaceVariant, this);
        perLiter->setObjectName(QStringLiteral("fuelPrice"));
        column->addWidget(perLiter);
    }

    // Pairs a text field of the record with its icon and labels, so one loop can build the lines.
    // A new text detail needs only a new entry, and the order of entries is the order on the card.
    struct Detail {
        QString FuelRecord::*field;
        const char* icon;
        const char* greek;
        const char* english;
    };
    static const Detail details[] = {
        {&FuelRecord::location, "📍", "Τοποθεσία", "Location"},
        {&FuelRecord::supplierName, "👤", "Προμηθευτής", "Supplier"},
        {&FuelRecord::supplierPhone, "📞", "Τηλέφωνο", "Phone"},
        {&FuelRecord::notes, "📝", "Σημειώσεις", "Notes"},
    };
    // Lines are gathered first because the divider comes above them and is wanted only when there
    // is at least one.
    std::vector<QWidget*> rows;
    // Presence is tested, not the value, so a noted reading of 0 still shows as "0 h".
    if (record.engineHours)
        rows.push_back(infoRow(QStringLiteral("⏱"), pickText(language, "Ωρόμετρο", "Engine hours"),
                               QString::number(*record.engineHours) + QStringLiteral(" h")));
    for (const Detail& detail : details) {
        const QString& value = record.*detail.field;
        if (!value.isEmpty())
            rows.push_back(
                infoRow(QString::fromUtf8(detail.icon), pickText(language, detail.greek, detail.english), value));
    }
    if (!rows.empty()) {
        auto* divider = new QFrame(this);
        divider->setObjectName(QStringLiteral("fuelDivider"));
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.outlineVariant.name()));
        column->addWidget(divider);
        for (QWidget* row : rows)
            column->addWidget(row);
    }
}

// Makes one icon, label and value line as a child of the card, but leaves it to the caller to
// place it in the layout.
QWidget* FuelRecordCard::infoRow(const QString& icon, const QString& label, const QString& value)
{
    const AppTheme theme = AppTheme::current();
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("fuelInfoRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(plainLabel(icon, 13, 400, theme.scheme.onSurfaceVariant, row));
    QLabel* name = plainLabel(label, 13, 400, theme.scheme.onSurfaceVariant, row);
    name->setFixedWidth(kFuelInfoLabelWidth);
    line->addWidget(name);
    QLabel* text = plainLabel(value, 13, 500, theme.scheme.onSurface, row);
    text->setObjectName(QStringLiteral("fuelInfoValue"));
    // Long notes wrap within the width left over by the icon and the fixed label.
    text->setWordWrap(true);
    line->addWidget(text, 1);
    return row;
}

} // namespace pelorin
