/*
 * Declares the personal finance signs and two ways to get one: a pixmap for a given device pixel
 * ratio, or an icon.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

enum class PersonalSign { ArrowDown, ArrowUp, Pdf, Email, Calendar, More };

QPixmap personalSignPixmap(PersonalSign sign, int size, const QColor& colour, qreal devicePixelRatio);
QIcon personalSignIcon(PersonalSign sign, int size, const QColor& colour);

} // namespace pelorin
