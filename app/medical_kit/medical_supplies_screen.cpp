/*
 * Lists one supply category of a boat's kit, one card per item. The factory unpacks the route's
 * arguments, the constructor picks the category by its index and starts the list, and the base
 * class supplies the shared parts: the tap that opens the details, the info button and the
 * on-board row. This class adds the look of a single card.
 */
#include "app/medical_kit/medical_supplies_screen.h"

#include "app/core/texts.h"
#include "app/medical_kit/medical_kit_route_names.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

QWidget* MedicalSuppliesScreen::fromRoute(const QVariant& arguments)
{
    const MedicalKitListArguments list = MedicalKitListArguments::fromMap(arguments.toMap());
    return new MedicalSuppliesScreen(list.language, list.boatId, list.categoryIndex);
}

// The index becomes unsigned before the lookup, so -1 turns into the largest size_t and counts as
// a position past the end, not as a negative one.
MedicalSuppliesScreen::MedicalSuppliesScreen(QString language, qint64 boatId, int categoryIndex, QWidget* parent)
    : MedicalKitListScreen(std::move(language), boatId, suppliesKit().at(size_t(categoryIndex)),
                           QStringLiteral("medical_supplies"), parent)
{
    setObjectName(QStringLiteral("medicalSuppliesScreen"));
    // Called here and not from the base constructor, because a virtual call made while the base is
    // being built would not reach this class's card().
    rebuild();
    load();
}

QWidget* MedicalSuppliesScreen::card(const MedicalKitItem& item, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    // The item code in the object name tells the cards apart in a lookup; the labels inside carry
    // the same names on each card.
    card->setObjectName(QStringLiteral("supplyCard_") + item.code);
    card->setProperty("card", true);
    opensDetails(card, item);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    QLabel* badge = plainLabel(item.code, 13, 700, theme.scheme.onPrimaryContainer, card);
    badge->setObjectName(QStringLiteral("medicalItemCode"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumWidth(44);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 4px 8px;")
                             .arg(theme.scheme.onPrimaryContainer.name(), theme.scheme.primaryContainer.name()));
    header->addWidget(badge, 0, Qt::AlignTop);
    QLabel* name = plainLabel(item.name(m_language), 16, 600, theme.scheme.onSurface, card);
    name->setObjectName(QStringLiteral("medicalItemName"));
    // The stretch of 1 gives the name the spare width, while the badge and the info button keep
    // their own size at the top edge.
    header->addWidget(name, 1);
    header->addWidget(infoButton(item, card), 0, Qt::AlignTop);
    column->addLayout(header);

    QLabel* required = plainLabel(pickText(m_language, "Απαιτούμενη ποσότητα: ", "Required quantity: ")
                                      + QString::number(item.required),
                                  14, 500, theme.scheme.onSurfaceVariant, card);
    required->setObjectName(QStringLiteral("medicalItemRequired"));
    column->addWidget(required);
    column->addLayout(onBoardRow(item, card));
    return card;
}

} // namespace pelorin
