/*
 * Builds one push button per due state, each with an icon, a count and a label laid over it, and
 * reports a click through tapped(). Counts, texts and the chosen mark are fixed at construction,
 * so changed values need a new widget. Only the arrangement changes later: resizeEvent() picks one
 * row or two by width, and place() moves the same buttons between grid cells.
 */
#include "app/maintenance/status_counters.h"

#include "app/ui/app_theme.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/due_status_colour.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Anything but the three named states gets the "never" count, matching the fallback in
// checklistStatusIcon().
int statusCounterValue(const ChecklistCounts& counts, const QString& status)
{
    if (status == QLatin1String("overdue"))
        return counts.overdue;
    if (status == QLatin1String("soon"))
        return counts.soon;
    if (status == QLatin1String("ok"))
        return counts.ok;
    return counts.never;
}

} // namespace

// Overdue and soon share one sign, so the colour and the text beside it must tell them apart.
NauticalIcon checklistStatusIcon(const QString& status)
{
    if (status == QLatin1String("overdue") || status == QLatin1String("soon"))
        return NauticalIcon::ErrorCircle;
    if (status == QLatin1String("ok"))
        return NauticalIcon::CheckCircle;
    return NauticalIcon::Restore;
}

StatusCounters::StatusCounters(const ChecklistCounts& counts, const std::optional<QString>& selected,
                               const QString& language, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statusCounters"));
    const AppTheme theme = AppTheme::current();
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(8);
    for (const QString& status : CrewTaskChecklist::statuses()) {
        const QColor base = dueStatusColour(status, false);
        const QColor colour = readableOn(base, theme.card.color, base.darker(170));
        // An empty selection equals no status, so then no counter is marked.
        const bool chosen = selected == status;
        auto* counter = new QPushButton(this);
        counter->setObjectName(QStringLiteral("statusCounter_") + status);
        counter->setCheckable(true);
        counter->setChecked(chosen);
        counter->setCursor(Qt::PointingHandCursor);
        counter->setFixedHeight(94);
        counter->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 14px; }")
                .arg(theme.card.color.name())
                .arg(chosen ? 2 : 1)
                .arg(chosen ? colour.name() : theme.scheme.outlineVariant.name()));
        auto* column = new QVBoxLayout(counter);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->addStretch(1);
        auto* icon = new QLabel(counter);
        icon->setPixmap(nauticalPixmap(checklistStatusIcon(status), 20, colour, devicePixelRatioF()));
        // The labels cover the button, which has no text of its own; mouse events must pass
        // through them to reach it.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        top->addWidget(icon);
        QLabel* number = plainLabel(QString::number(statusCounterValue(counts, status)), 22, 700, colour, counter);
        number->setObjectName(QStringLiteral("count"));
        number->setAttribute(Qt::WA_TransparentForMouseEvents);
        top->addWidget(number);
        top->addStretch(1);
        column->addLayout(top);
        QLabel* label = plainLabel(CrewTaskChecklist::counterLabel(status, language), 13, 600, theme.scheme.onSurface,
                                   counter);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // Room for two lines: a line spacing of 17 gives at most 36 pixels.
        label->setMaximumHeight(2 * QFontMetrics(label->font()).lineSpacing() + 2);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
        // Copies the status into the lambda, since the loop's reference is gone by the time of a
        // click.
        connect(counter, &QPushButton::clicked, this, [this, status] { emit tapped(status); });
        m_counters.push_back(counter);
    }
    // The real width is not known yet; the first resize event corrects the arrangement if it is
    // narrow.
    place(true);
}

void StatusCounters::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(event->size().width() >= kOneRowWidth);
}

// m_oneRow is empty before the first call, so that call gets past the check; later ones touch the
// grid only when the arrangement changes.
void StatusCounters::place(bool oneRow)
{
    if (m_oneRow == oneRow)
        return;
    m_oneRow = oneRow;
    // Leaving the grid does not delete a button: it stays a child of this widget.
    for (QWidget* counter : m_counters)
        m_grid->removeWidget(counter);
    // The fourth button (i = 3) goes to row 0, column 3 in one row, and to row 1, column 1 in two.
    for (int i = 0; i < int(m_counters.size()); ++i)
        m_grid->addWidget(m_counters[size_t(i)], oneRow ? 0 : i / 2, oneRow ? i : i % 2);
}

} // namespace pelorin
