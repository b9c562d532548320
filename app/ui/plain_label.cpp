#include "app/ui/plain_label.h"

namespace pelorin {

void styleLabel(QLabel* label, int pixelSize, int weight, const QColor& colour)
{
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
}

QLabel* plainLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    styleLabel(label, pixelSize, weight, colour);
    return label;
}

} // namespace pelorin
