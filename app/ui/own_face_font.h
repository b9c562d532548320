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

// The font for a widget that shows no text yet is measured in its font (a scroll area, a
// picture, a progress bar, a line still empty): its own face in the semibold weight, which the
// start page's short texts draw at the application's size anyway, so measuring loads no face
// of its own. The heights such widgets read are the same in every weight of a face.
QFont textlessFont(QFont font);

// Gives the widget, styled as it will be shown, textlessFont.
void keepTextlessToDrawnFace(QWidget* widget);

} // namespace pelorin
