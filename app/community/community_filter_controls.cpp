/*
 * Builds the themed widgets a filter form is made of: captions, drop-downs, text buttons and
 * checkable chips. Each function returns a new widget owned by the parent it was given and leaves
 * the signals to the caller. Where colours are set, they are read from the current theme and baked
 * into pixmaps or style sheets, so an existing control does not follow a theme change.
 */
#include "app/community/community_filter_controls.h"

#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/plain_label.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace pelorin {

QWidget* communityFilterCaption(const QString& text, CommunitySign sign, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* caption = new QWidget(parent);
    auto* row = new QHBoxLayout(caption);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(caption);
    // The pixmap is drawn for the screen's pixel ratio so that it stays sharp on a high-density
    // display.
    icon->setPixmap(communitySignPixmap(sign, 18, theme.scheme.primary, caption->devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(plainLabel(text, 13, 500, theme.scheme.onSurfaceVariant, caption), 1);
    return caption;
}

QComboBox* communityFilterChoice(const QString& objectName, const QString& caption,
                                 const std::vector<CommunityFilterEntry>& entries, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(caption);
    box->setMinimumHeight(40);
    // The width hint comes from a minimum of 8 characters and not from the longest entry, so a
    // long translated label cannot push neighbouring controls aside.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    box->view()->setTextElideMode(Qt::ElideRight);
    // The value is stored as the item's user data, which is where communityFilterShowValue()
    // searches and where a handler reads it back by index.
    for (const auto& [label, value] : entries)
        box->addItem(label, value);
    return box;
}

void communityFilterShowValue(QComboBox* box, const QString& value)
{
    const QSignalBlocker quiet(box);
    // findData() gives -1 for an unknown value, and max(0, -1) selects entry 0. The blocker is
    // scoped to this call, so later choices by the user are signalled as usual.
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

QPushButton* communityFilterTextButton(const QString& objectName, const QString& text, CommunitySign sign,
                                       QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* button = new QPushButton(buttonText(text), parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(communitySignIcon(sign, 18, theme.scheme.primary));
    // Each arg() fills the lowest placeholder left, so the calls must stay in the order name, red,
    // green, blue. The components are passed apart because the hover colour needs its own 8 %
    // opacity.
    button->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: %1; font-weight: 600; padding: 6px 10px; border: none; background: transparent; }"
            " QPushButton:hover { background-color: rgba(%2, %3, %4, 0.08); border-radius: 10px; }")
            .arg(theme.scheme.primary.name())
            .arg(theme.scheme.primary.red())
            .arg(theme.scheme.primary.green())
            .arg(theme.scheme.primary.blue()));
    return button;
}

QPushButton* communityFilterChip(const QString& objectName, const QString& text, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    // One weight in both states: a bolder selected chip would no longer fit its size hint.
    auto* chip = new QPushButton(buttonText(text), parent);
    chip->setObjectName(objectName);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    // The checked state recolours the border and does not remove it, so the chip keeps its size
    // when it is toggled.
    chip->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: %1; background-color: transparent; border: 1px solid %2; border-radius: 10px;"
            " padding: 6px 12px; font-weight: 500; }"
            " QPushButton:checked { color: %3; background-color: %4; border-color: %4; }")
            .arg(theme.scheme.onSurfaceVariant.name(), theme.scheme.outline.name(),
                 theme.scheme.onSecondaryContainer.name(), theme.scheme.secondaryContainer.name()));
    return chip;
}

} // namespace pelorin
