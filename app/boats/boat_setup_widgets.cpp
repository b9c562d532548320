/*
 * Builds the headings, captioned inputs, choice boxes, notes and icons of a form, and the style
 * sheet that colours them. Builders and sheet meet only through dynamic property names such as
 * boatSetupNote, so a name changed in one place must change in the other. The sheet also covers
 * boatSetupError and boatSetupWarning, which no builder here sets.
 */
#include "app/boats/boat_setup_widgets.h"

#include "app/ui/app_theme.h"
#include "app/ui/nautical_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QString boatSetupCss(const QColor& color)
{
    // The plain name() drops the alpha channel, so a translucent colour is written as #AARRGGBB
    // instead.
    return color.alpha() == 255 ? color.name() : color.name(QColor::HexArgb);
}

} // namespace

QWidget* BoatSetupWidgets::sectionHeading(const QString& title, QWidget* parent)
{
    auto* box = new QFrame(parent);
    // Set before the widget is first shown, because Qt does not re-evaluate property selectors by
    // itself once a widget has been polished.
    box->setProperty("boatSetupSection", true);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    const AppTheme theme = AppTheme::current();
    auto* icon = new QLabel(box);
    // The icon takes the primary colour in force at build time, while the title gets its colour
    // from the style sheet.
    icon->setPixmap(nauticalPixmap(NauticalIcon::Sailing, 20, theme.scheme.primary, box->devicePixelRatioF()));
    row->addWidget(icon);
    auto* label = new QLabel(title, box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("boatSetupSectionTitle", true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    row->addWidget(label, 1);
    return box;
}

QWidget* BoatSetupWidgets::field(const QString& label, QWidget* input, QWidget* parent)
{
    auto* frame = new QWidget(parent);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(label, frame);
    caption->setTextFormat(Qt::PlainText);
    caption->setWordWrap(true);
    caption->setProperty("boatSetupCaption", true);
    // With a buddy set, an ampersand in the caption marks a shortcut key that focuses the input; a
    // literal one must be doubled.
    caption->setBuddy(input);
    column->addWidget(caption);
    // The frame becomes the input's owner whatever parent it was made with, and deletes it along
    // with itself.
    input->setParent(frame);
    column->addWidget(input);
    return frame;
}

QLineEdit* BoatSetupWidgets::lineEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

QComboBox* BoatSetupWidgets::choice(const QString& objectName, const std::vector<BoatSetupChoice>& items,
                                    const QString& language, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setFocusPolicy(Qt::StrongFocus);
    for (const BoatSetupChoice& item : items)
        box->addItem(item.text(language), item.value);
    // Qt selects the first item added to an empty box, so the selection is cleared to keep an
    // unanswered field from looking answered.
    box->setCurrentIndex(-1);
    return box;
}

void BoatSetupWidgets::select(QComboBox* choice, const std::optional<QString>& value)
{
    // findData gives -1 for a value that is not among the items, so an unknown stored value shows
    // as blank, just like null.
    choice->setCurrentIndex(value ? choice->findData(*value) : -1);
}

QLabel* BoatSetupWidgets::note(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("boatSetupNote", true);
    return label;
}

QString BoatSetupWidgets::styleSheet(const AppTheme& theme)
{
    const ColorScheme& c = theme.scheme;
    QColor tint = c.primary;
    // On the 0 to 255 scale these are about 46 for dark and 20 for light, so the light tint is
    // written with the prefix #14.
    tint.setAlphaF(theme.isDark ? 0.18 : 0.08);
    QString css;
    css += QStringLiteral("QFrame[boatSetupSection=\"true\"] { background-color: %1; border-radius: 12px; }\n")
               .arg(boatSetupCss(tint));
    css += QStringLiteral("QLabel[boatSetupSectionTitle=\"true\"] { color: %1; background: transparent; }\n")
               .arg(boatSetupCss(c.onSurface));
    css += QStringLiteral("QLabel[boatSetupCaption=\"true\"] { color: %1; font-size: 12px; }\n")
               .arg(boatSetupCss(c.onSurfaceVariant));
    css += QStringLiteral("QLabel[boatSetupNote=\"true\"] { color: %1; font-size: 11px; }\n")
               .arg(boatSetupCss(c.onSurfaceVariant));
    css += QStringLiteral("QLabel[boatSetupError=\"true\"] { color: %1; font-size: 12px; }\n")
               .arg(boatSetupCss(c.error));
    css += QStringLiteral("QFrame[boatSetupWarning=\"true\"] { background-color: %1; border-radius: 12px; }\n"
                          "QFrame[boatSetupWarning=\"true\"] QLabel { color: %2; background: transparent; }\n")
               .arg(boatSetupCss(c.errorContainer), boatSetupCss(c.onErrorContainer));
    return css;
}

QIcon BoatSetupWidgets::calendarIcon(const QColor& color)
{
    return gridSignIcon(24, [color](QPainter& p) {
        p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        // The pen is switched off for the dots: its width of 2 would add 1 to their radius of 1.1
        // and nearly double them.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (qreal x : {8.0, 12.0, 16.0})
            p.drawEllipse(QPointF(x, 14.5), 1.1, 1.1);
    });
}

QIcon BoatSetupWidgets::saveIcon(const QColor& color)
{
    return gridSignIcon(24, [color](QPainter& p) {
        const QPainterPath body = polygonPath({{4, 4}, {16.5, 4}, {20, 7.5}, {20, 20}, {4, 20}});
        QPainterPath holes;
        holes.addRect(QRectF(7, 6, 8, 4.5));
        holes.addEllipse(QPointF(12, 15), 2.6, 2.6);
        // The holes are cut out of the body, so whatever lies behind the icon shows through. The
        // label ends at y 10.5 and the circle starts at 12.4, so the two never overlap.
        p.fillPath(body.subtracted(holes), color);
    });
}

QIcon BoatSetupWidgets::progressRingIcon(const QColor& color)
{
    return gridSignIcon(24, [color](QPainter& p) {
        p.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc
        // starts at twelve and the negative span runs 270 degrees clockwise to nine, leaving the
        // upper left quarter open.
        p.drawArc(QRectF(4, 4, 16, 16), 90 * 16, -270 * 16);
    });
}

} // namespace pelorin
