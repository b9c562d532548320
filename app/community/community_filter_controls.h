#pragma once

#include "app/ui/community_signs.h"

#include <QString>
#include <utility>
#include <vector>

class QComboBox;
class QPushButton;
class QWidget;

namespace pelorin {

// A drop-down entry: what it shows and the value it stands for.
using CommunityFilterEntry = std::pair<QString, QString>;

// The filter panel's controls in the current theme; the panel builds them again on a switch.
QWidget* communityFilterCaption(const QString& text, CommunitySign sign, QWidget* parent);
// Long entries are cut with an ellipsis instead of widening the panel.
QComboBox* communityFilterChoice(const QString& objectName, const QString& caption,
                                 const std::vector<CommunityFilterEntry>& entries, QWidget* parent);
// Shows the entry of that value, or the first when none has it; emits nothing.
void communityFilterShowValue(QComboBox* box, const QString& value);
QPushButton* communityFilterTextButton(const QString& objectName, const QString& text, CommunitySign sign,
                                       QWidget* parent);
// A checkable chip or segment: selected, it takes the theme's container colours.
QPushButton* communityFilterChip(const QString& objectName, const QString& text, QWidget* parent);

} // namespace pelorin
