/*
 * Shows one computed amount of the charter editor as a caption above a calculator mark and a bold
 * figure. The constructor builds the labels and leaves the figure empty, so the box says nothing
 * until refresh is called. Each refresh has CharterLiveFigures work the amount out again from the
 * typed texts, then sets text, style and mark together. The box keeps only the kind of figure and
 * whose cleaning cost counts, never the editor's values.
 */
#include "app/charters/charter_figure_box.h"

#include "app/charters/charter_editor_values.h"
#include "app/core/money.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Draws on a 24-unit grid whatever the size asked for. The pixmap holds size times ratio real
// pixels, so the lines stay sharp on a dense screen.
QPixmap charterFigureCalculator(int size, const QColor& colour, qreal ratio)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Painting is already in logical pixels because of the ratio set above; at size 18 one grid
    // unit becomes 0.75 of them.
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
    p.drawRect(QRectF(8, 5.5, 8, 3.5));
    for (const qreal y : {13.0, 17.5}) {
        // A point has no length, so the round cap of the 2-unit pen is what makes each key a dot.
        for (const qreal x : {8.5, 12.0, 15.5})
            p.drawPoint(QPointF(x, y));
    }
    return pixmap;
}

} // namespace

CharterFigureBox::CharterFigureBox(const QString& objectName, const QString& label, CharterLiveFigures::Kind kind,
                                   Payer payer, QWidget* parent)
    : QFrame(parent), m_kind(kind), m_payer(payer)
{
    const AppTheme theme = AppTheme::current();
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground, true);
    // The object name in the selector keeps the border off the labels inside, since a QLabel is a
    // QFrame too.
    setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
            .arg(objectName, theme.input.fill.name(QColor::HexArgb), theme.input.outline.name(QColor::HexArgb))
            .arg(theme.input.radius));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 10);
    column->setSpacing(4);
    QLabel* caption = plainLabel(label, 12, 400, theme.scheme.onSurfaceVariant, this);
    caption->setObjectName(QStringLiteral("charterFigureLabel"));
    column->addWidget(caption);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("charterFigureMark"));
    m_mark->setStyleSheet(QStringLiteral("background: transparent;"));
    line->addWidget(m_mark, 0, Qt::AlignVCenter);
    m_figure = plainLabel(QString(), 16, 700, theme.scheme.onSurface, this);
    m_figure->setObjectName(QStringLiteral("charterFigureValue"));
    m_figure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_figure->setAccessibleName(label);
    line->addWidget(m_figure, 1);
    column->addLayout(line);
}

void CharterFigureBox::refresh(const CharterEditorValues& values)
{
    const AppTheme theme = AppTheme::current();
    // A box made for Payer::Owner ignores who was chosen to pay the cleaning, so that choice
    // cannot change its figure.
    const CharterLiveFigures::Figure figure = CharterLiveFigures::figure(
        m_kind, values.texts, values.depositMethod,
        m_payer == Payer::Chosen ? values.cleaningPaidBy : QStringLiteral("owner"));
    if (figure.checkAmounts) {
        m_figure->setText(CharterLiveFigures::checkAmountsText(values.language));
        styleLabel(m_figure, 14, 400, theme.scheme.error);
    } else {
        // The 0 only picks the normal colour when there is no amount; the text is then left empty
        // rather than showing a zero.
        const qint64 amount = figure.amount.value_or(0);
        m_figure->setText(figure.amount ? Money::wideText(amount) : QString());
        styleLabel(m_figure, 16, 700, amount < 0 ? theme.scheme.error : theme.scheme.onSurface);
    }
    // The mark says the figure is computed, so it goes with the figure and not with the warning.
    m_mark->setVisible(figure.amount.has_value());
    // Drawn anew each time, so the mark follows a changed theme colour or a move to a screen of
    // another pixel ratio.
    m_mark->setPixmap(charterFigureCalculator(18, theme.scheme.primary, devicePixelRatioF()));
}

QString CharterFigureBox::figureText() const
{
    return m_figure->text();
}

} // namespace pelorin
