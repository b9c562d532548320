/*
 * Puts a theme on the whole application and then looks for widgets whose own style sheet kept a
 * colour of the light one. A caller switches first, then asks for the leftovers or for a picture.
 * Deferred deletes run before sheets are searched or a picture is taken, so widgets that the
 * switch replaced are gone by then.
 */
#include "tests/app/ui/theme_switch_check.h"

#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "tests/app/ui/ui_test_support.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace pelorin::test {

namespace {

// The light colours screens paint texts, accents and tabs with, less any the dark theme also uses.
QStringList lightOnlyColourNames()
{
    const ColorScheme light = AppTheme::light().scheme;
    const ColorScheme dark = AppTheme::dark().scheme;
    const QList<QColor> darkColours{
        dark.primary, dark.onPrimary, dark.primaryContainer, dark.onPrimaryContainer, dark.error,
        dark.surface, dark.onSurface, dark.onSurfaceVariant, dark.surfaceContainer,   dark.outlineVariant};
    QStringList names;
    for (const QColor& colour :
         {light.primary, light.onSurface, light.onSurfaceVariant, light.surfaceContainer, light.error}) {
        // A colour both themes use proves nothing: a sheet made for the dark theme would name it
        // too.
        if (darkColours.contains(colour))
            continue;
        // A sheet may spell a colour with or without its alpha: opaque white is looked for as
        // #ffffff and as #ffffffff.
        names << colour.name(QColor::HexRgb) << colour.name(QColor::HexArgb);
    }
    return names;
}

} // namespace

void switchTheme(ThemeMode mode)
{
    ThemeController::instance().setMode(mode);
    const AppTheme theme = AppTheme::current();
    QApplication::setPalette(theme.palette());
    // The program's whole sheet: the frame's control rules draw choice boxes, steps and scroll bars.
    qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
    QCoreApplication::processEvents();
    runDeferredDeletes();
}

QStringList lightColoursShown(QWidget* root)
{
    runDeferredDeletes();
    const QStringList colours = lightOnlyColourNames();
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // isVisibleTo leaves out whether root itself is shown, so a hidden root can be checked.
        // Root's own sheet is not looked at, as findChildren gives descendants only.
        if (!widget->isVisibleTo(root) || widget->styleSheet().isEmpty())
            continue;
        for (const QString& colour : colours) {
            if (widget->styleSheet().contains(colour, Qt::CaseInsensitive)) {
                found << widget->objectName() + QStringLiteral(": ") + widget->styleSheet();
                break;
            }
        }
    }
    return found;
}

void saveThemeShot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("PELORIN_THEME_SHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    runDeferredDeletes();
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace pelorin::test
