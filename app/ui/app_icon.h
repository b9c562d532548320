#pragma once

#include <QPixmap>

namespace pelorin {

// The application's icon: a white sailing boat on the sea gradient in a rounded square.
QPixmap appIconPixmap(int size, qreal cornerRadius, qreal devicePixelRatio = 1.0);

} // namespace pelorin
