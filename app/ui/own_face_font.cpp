#include "app/ui/own_face_font.h"

#include <QFontMetrics>
#include <QWidget>

namespace pelorin {

QFont ownFaceFont(QFont font, const QString& text)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    const QFontMetrics face(font);
    for (const char32_t character : text.toUcs4()) {
        if (!face.inFontUcs4(character)) {
            font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~QFont::NoFontMerging));
            break;
        }
    }
    return font;
}

void keepToOwnFace(QWidget* widget, const QString& text)
{
    // A style sheet may set the size and weight on polishing; the face is the one they give.
    widget->ensurePolished();
    widget->setFont(ownFaceFont(widget->font(), text));
}

QFont textlessFont(QFont font)
{
    font.setWeight(QFont::DemiBold);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    return font;
}

void keepTextlessToDrawnFace(QWidget* widget)
{
    widget->ensurePolished();
    widget->setFont(textlessFont(widget->font()));
}

} // namespace pelorin
