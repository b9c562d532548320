/*
 * Sets a label's font directly and its colour through a style sheet. A fixed colour is applied
 * once; a scheme colour is held by a helper object parented to the label, which restyles it when
 * ThemeController reports a change. The styleLabel() overloads keep at most one such helper per
 * label, and the plainLabel() overloads build a WrappingLabel and pass it to them.
 */
#include "app/ui/plain_label.h"

#include "app/ui/theme_controller.h"
#include "app/ui/wrapping_label.h"

namespace pelorin {

namespace {

void paintLabel(QLabel* label, int pixelSize, int weight, const QColor& colour)
{
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    // HexArgb keeps the alpha, which the default name format would drop: half-transparent black
    // becomes #80000000.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
}

// Kept as the label's child so that restyling a label again replaces its colour instead of
// adding a second theme connection.
class LabelSchemeColour : public QObject {
public:
    LabelSchemeColour(QLabel* label, int pixelSize, int weight, SchemeColour colour) : QObject(label), m_label(label)
    {
        setObjectName(name());
        set(pixelSize, weight, colour);
        // With the helper as receiver, deleting it or its label also ends this connection.
        connect(&ThemeController::instance(), &ThemeController::changed, this, &LabelSchemeColour::apply);
    }

    static QString name() { return QStringLiteral("labelSchemeColour"); }
    static LabelSchemeColour* of(QLabel* label)
    {
        // The lookup goes by object name, so the cast holds only while no other direct child bears
        // that name.
        return static_cast<LabelSchemeColour*>(label->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
    }

    void set(int pixelSize, int weight, SchemeColour colour)
    {
        m_pixelSize = pixelSize;
        m_weight = weight;
        m_colour = colour;
        apply();
    }

private:
    // m_colour is a member pointer resolved against the current scheme at each call, so no colour
    // value is stored.
    void apply() { paintLabel(m_label, m_pixelSize, m_weight, AppTheme::current().scheme.*m_colour); }

    QLabel* m_label;
    int m_pixelSize = 0;
    int m_weight = 0;
    SchemeColour m_colour = nullptr;
};

} // namespace

void styleLabel(QLabel* label, int pixelSize, int weight, const QColor& colour)
{
    // A fixed colour given later wins over a scheme colour given before.
    delete LabelSchemeColour::of(label);
    paintLabel(label, pixelSize, weight, colour);
}

void styleLabel(QLabel* label, int pixelSize, int weight, SchemeColour colour)
{
    if (LabelSchemeColour* kept = LabelSchemeColour::of(label))
        kept->set(pixelSize, weight, colour);
    else
        new LabelSchemeColour(label, pixelSize, weight, colour);
}

QLabel* plainLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent)
{
    QLabel* label = new WrappingLabel(text, parent);
    styleLabel(label, pixelSize, weight, colour);
    return label;
}

QLabel* plainLabel(const QString& text, int pixelSize, int weight, SchemeColour colour, QWidget* parent)
{
    QLabel* label = new WrappingLabel(text, parent);
    styleLabel(label, pixelSize, weight, colour);
    return label;
}

} // namespace pelorin
