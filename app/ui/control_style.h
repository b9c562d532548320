#pragma once

#include <QString>

namespace pelorin {

struct AppTheme;

// Style rules that give the stock controls the theme's look where the palette alone leaves
// the platform's bevels: combo boxes and their pop-ups, menus, scroll bars, the calendar and
// tool tips. The frame adds them to the theme's own rules.
QString controlStyleSheet(const AppTheme& theme);
// The scroll bars' part of those rules: a thin rounded handle on a clear track, no arrows.
QString scrollBarStyleSheet(const AppTheme& theme);

} // namespace pelorin
