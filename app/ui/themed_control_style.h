#pragma once

#include <QProxyStyle>

namespace pelorin {

// The platform style with check boxes and radio buttons drawn in the current theme's colours:
// the stock style outlines them with a shade of the window colour, which vanishes on a dark
// background and leaves a check box looking like plain text. Keyboard focus is a ring around the
// control in the primary colour rather than a dotted box inside it. A choice box's list drops
// from the field at its width, a themed card with clear corners and padded rows, not a menu laid
// over it (its chevron comes from the controls' style sheet).
class ThemedControlStyle : public QProxyStyle {
public:
    explicit ThemedControlStyle(QStyle* base);

    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace pelorin
