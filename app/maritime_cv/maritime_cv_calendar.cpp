/*
 * Shows one month as a grid of day cells under a row of state chips, and turns presses into edits
 * of the calendar and form it refers to. The widget keeps no day data of its own: a handler first
 * changes the calendar or the form, then refresh() reads both again and rewrites the title, chips,
 * grid and hint. Pressing a day also emits daysChanged() after the redraw, so a listener finds the
 * new state already in place. Arrows and chips only change the month, the brush or a started
 * range, so they emit nothing.
 */
#include "app/maritime_cv/maritime_cv_calendar.h"

#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_calendar_rules.h"
#include "app/maritime_cv/maritime_cv_day_cell.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/chip_flow_layout.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The button shows only an icon, so the name is set both for screen readers and as the tooltip.
// The icon takes the theme's primary colour once, when the button is made.
QToolButton* calendarArrow(const QString& objectName, NauticalIcon icon, const QString& name, QWidget* parent)
{
    auto* arrow = new QToolButton(parent);
    arrow->setObjectName(objectName);
    arrow->setIcon(nauticalIcon(icon, 22, AppTheme::current().scheme.primary));
    arrow->setIconSize(QSize(22, 22));
    arrow->setAutoRaise(true);
    arrow->setAccessibleName(name);
    arrow->setToolTip(name);
    arrow->setCursor(Qt::PointingHandCursor);
    arrow->setMinimumSize(40, 40);
    return arrow;
}

// Style sheet form of a colour with its own opacity, which QColor::name() would leave out. For
// example 0xFF178D65 with alpha 0.16 gives "rgba(23, 141, 101, 0.16)".
QString calendarRgba(QColor colour, qreal alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

} // namespace

MaritimeCvCalendarView::MaritimeCvCalendarView(MaritimeCvCalendar& calendar, MaritimeCvForm& form,
                                               const QString& language, QWidget* parent)
    : QWidget(parent), m_calendar(calendar), m_form(form), m_language(language)
{
    setObjectName(QStringLiteral("cvCalendar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    QToolButton* previous = calendarArrow(QStringLiteral("cvCalendarPrevious"), NauticalIcon::ArrowBack,
                                          pickText(language, "Προηγούμενος μήνας", "Previous month"), this);
    header->addWidget(previous);
    m_title = plainLabel(QString(), 17, 700, &ColorScheme::onSurface, this);
    m_title->setObjectName(QStringLiteral("cvCalendarMonth"));
    m_title->setAlignment(Qt::AlignCenter);
    header->addWidget(m_title, 1);
    QToolButton* next = calendarArrow(QStringLiteral("cvCalendarNext"), NauticalIcon::ArrowForward,
                                      pickText(language, "Επόμενος μήνας", "Next month"), this);
    header->addWidget(next);
    column->addLayout(header);
    // Only the month moves, so a started range survives and its second tap can land on a day of
    // another month.
    connect(previous, &QToolButton::clicked, this, [this] {
        m_calendar.moveMonth(-1);
        refresh();
    });
    connect(next, &QToolButton::clicked, this, [this] {
        m_calendar.moveMonth(1);
        refresh();
    });

    auto* chipBox = new QWidget(this);
    auto* chips = new ChipFlowLayout(chipBox, 8);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const MaritimeCvDayState& state : maritimeCvDayStates()) {
        auto* chip = new QPushButton(chipBox);
        chip->setObjectName(QStringLiteral("cvBrush_") + QLatin1String(state.key));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(34);
        // Lets refreshChips() find the state from the button alone, without a second list kept in
        // step with m_chips.
        chip->setProperty("state", QLatin1String(state.key));
        chips->addWidget(chip);
        m_chips.push_back(chip);
        const QString key = QLatin1String(state.key);
        // Any chip, the chosen one too, ends a started range.
        connect(chip, &QPushButton::clicked, this, [this, key] {
            m_calendar.chooseBrush(key);
            // A click flips a checkable button by itself. The refresh sets the check from the
            // brush again, so pressing the chosen chip leaves it chosen.
            refresh();
        });
    }
    column->addWidget(chipBox);

    m_grid = new QWidget(this);
    m_grid->setObjectName(QStringLiteral("cvCalendarGrid"));
    m_cells = new QGridLayout(m_grid);
    m_cells->setContentsMargins(0, 0, 0, 0);
    m_cells->setSpacing(4);
    // Monday comes first, as leadingBlanks() counts it; the two orders must agree or the dates
    // stand under the wrong weekday.
    const char* const greekDays[] = {"Δ", "Τ", "Τ", "Π", "Π", "Σ", "Κ"};
    const char* const englishDays[] = {"M", "T", "W", "T", "F", "S", "S"};
    for (int weekday = 0; weekday < 7; ++weekday) {
        QLabel* initial = plainLabel(pickText(language, greekDays[weekday], englishDays[weekday]), 13, 700,
                                     &ColorScheme::onSurfaceVariant, m_grid);
        initial->setAlignment(Qt::AlignCenter);
        m_cells->addWidget(initial, 0, weekday);
        // Equal stretch on all seven columns shares spare width evenly between the weekdays.
        m_cells->setColumnStretch(weekday, 1);
    }
    column->addWidget(m_grid);

    m_hint = plainLabel(QString(), 13, 400, &ColorScheme::onSurfaceVariant, this);
    m_hint->setObjectName(QStringLiteral("cvCalendarHint"));
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    // Must stay last: it writes to the title, chips, grid and hint, which exist only from here on.
    refresh();
}

QString MaritimeCvCalendarView::monthTitle(const MaritimeCvCalendar& calendar)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(calendar.month, QStringLiteral("MMMM yyyy"));
}

// Emits no signal, so the handlers decide themselves whether listeners are told. The hint depends
// on rangeStart alone: with a start day set it asks for the last day, otherwise it explains the
// gestures.
void MaritimeCvCalendarView::refresh()
{
    m_title->setText(monthTitle(m_calendar));
    refreshChips();
    refreshGrid();
    m_hint->setText(
        m_calendar.rangeStart
            ? pickText(m_language,
                       "Επιλέχθηκε η αρχική ημέρα. Πάτησε την τελευταία ημέρα για να συμπληρωθεί όλο το διάστημα.",
                       "Start date selected. Tap the end date to fill the entire range.")
            : pickText(
                m_language,
                "Πάτησε την πρώτη και μετά την τελευταία ημέρα για μαζική επιλογή. Για μία μόνο ημέρα, πάτησέ την και άλλαξε "
                "κατάσταση ή μήνα. Παρατεταμένο πάτημα αφαιρεί μια ημέρα.",
                "Tap the first and last day to fill a range. For one day, tap it then change status or month. Long press to "
                "clear a day."));
}

void MaritimeCvCalendarView::refreshChips()
{
    for (QPushButton* chip : m_chips) {
        // The property was filled from the same state table in the constructor, so the lookup
        // finds its entry.
        const MaritimeCvDayState* state = findMaritimeCvDayState(chip->property("state").toString());
        const QColor colour = QColor::fromRgba(state->colour);
        const bool chosen = m_calendar.brush == QLatin1String(state->key);
        const QString label = pickText(m_language, state->greek, state->english);
        // Setting the check from code does not emit clicked(), so this cannot run the chip's
        // handler again.
        chip->setChecked(chosen);
        chip->setText(buttonText(chosen ? QStringLiteral("✓ ") + label : label));
        // The chosen chip is filled with its state's colour under white text; the others get a 16%
        // tint with the text in that colour.
        chip->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 17px;"
                           " padding: 4px 14px; font-weight: 600; }")
                .arg(chosen ? colour.name() : calendarRgba(colour, 0.16),
                     chosen ? QStringLiteral("#ffffff") : colour.name(), colour.name()));
    }
}

void MaritimeCvCalendarView::refreshGrid()
{
    // Row 0 keeps the weekday initials. A cell may be the one whose press got here, so it goes later.
    for (int index = m_cells->count() - 1; index >= 0; --index) {
        QWidget* cell = m_cells->itemAt(index)->widget();
        if (!qobject_cast<MaritimeCvDayCell*>(cell))
            continue;
        // Running from the last index down keeps the positions still to be visited unchanged by
        // takeAt(). Deleting the layout item frees only the item, so the cell itself still has to
        // be dealt with.
        delete m_cells->takeAt(index);
        // Until the event loop deletes it, the old cell is still a child of m_grid and would show
        // among the new ones.
        cell->hide();
        cell->deleteLater();
    }
    const int blanks = m_calendar.leadingBlanks();
    const int days = m_calendar.month.daysInMonth();
    for (int day = 1; day <= days; ++day) {
        const QDate date(m_calendar.month.year(), m_calendar.month.month(), day);
        const QString key = maritimeCvDateKey(date);
        const JsonValue value = m_form.dates.value(key);
        // A day with no entry, a value that is not text or an unknown state gets no colour and is
        // drawn as unmarked.
        const MaritimeCvDayState* state = value.isString() ? findMaritimeCvDayState(value.toString()) : nullptr;
        std::optional<QColor> colour;
        if (state)
            colour = QColor::fromRgba(state->colour);
        auto* cell = new MaritimeCvDayCell(day, colour, m_calendar.rangeStart == date, m_grid);
        cell->setObjectName(QStringLiteral("cvDay_") + key);
        cell->setAccessibleName(key);
        // July 2027 starts on a Thursday, so blanks is 3: day 1 has slot 3 and goes to row 1,
        // column 3, while day 31 has slot 33 and goes to row 5, column 5.
        const int slot = blanks + day - 1;
        m_cells->addWidget(cell, 1 + slot / 7, slot % 7);
        // The refresh replaces the very cell that sent this signal. It is deleted later, not at
        // once, so the handler can still go on to the emit.
        connect(cell, &MaritimeCvDayCell::clicked, this, [this, date] {
            m_calendar.selectDay(m_form, date);
            refresh();
            emit daysChanged();
        });
        // Clears the day whatever the brush is, and ends a started range as well.
        connect(cell, &MaritimeCvDayCell::longPressed, this, [this, date] {
            m_calendar.clearDay(m_form, date);
            refresh();
            emit daysChanged();
        });
    }
}

} // namespace pelorin
