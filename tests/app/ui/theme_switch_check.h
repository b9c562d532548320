#pragma once

#include "app/ui/theme_controller.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace pelorin::test {

// Switches the theme the way the running application does: the mode, then the application's
// palette and style sheet, then the events the switch queued.
void switchTheme(ThemeMode mode);
// The visible widgets under root whose style sheet still names a text, accent or tab colour
// that only the light theme has, as "objectName: sheet". Empty when everything follows dark.
QStringList lightColoursShown(QWidget* root);
// With PELORIN_THEME_SHOTS naming a folder, a picture of the widget saved there under name.
void saveThemeShot(QWidget* widget, const QString& name);

} // namespace pelorin::test
