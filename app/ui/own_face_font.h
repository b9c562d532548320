#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace pelorin {

// The font for a text the program wrote itself: kept to its own face where that face has every
// character of the text, so Qt builds no list of fallback faces for it (a fontconfig search that
// costs more than the face itself). Left to merge faces otherwise, so nothing shows as a box.
QFont ownFaceFont(QFont font, const QString& text);

// Gives the widget, styled as it will be shown, ownFaceFont for that text.
void keepToOwnFace(QWidget* widget, const QString& text);

} // namespace pelorin
