#pragma once

#include <QProxyStyle>

namespace pelorin {

// The platform style with check boxes and radio buttons drawn in the current theme's colours:
// the stock style outlines them with a shade of the window colour, which vanishes on a dark
// background and leaves "No expiry" looking like plain text.
class ThemedControlStyle : public QProxyStyle {
public:
    explicit ThemedControlStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace pelorin
