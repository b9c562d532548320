/*
 * Shows a published availability calendar one month at a time, with a legend and buttons to move
 * between months. The month on show follows from a single number, the offset from the calendar's
 * first day. Each move goes through showOffset, which limits the offset, updates buttons and title
 * and builds the grid anew. Days and legend dots paint themselves and read the theme at that
 * moment, while the button icons are ready-made pixmaps that have to be drawn again when the theme
 * changes.
 */
#include "app/community/community_availability_calendar.h"

#include "app/community/community_calendar_month.h"
#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/chip_flow_layout.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme_controller.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr qreal kCalendarFillOpacity = 0.22;
constexpr qreal kCalendarBorderWidth = 1.5;
constexpr qreal kCalendarCellRadius = 8;

// The button comes without an icon; paintButtons supplies it, and does so again after each theme
// change. The tip doubles as the accessible name because there is no text.
QToolButton* calendarMonthButton(const char* name, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A dot in the status colour, or the theme's neutral one, painted again on a theme switch.
class CalendarLegendDot : public QWidget {
public:
    CalendarLegendDot(AvailabilityStatus status, QWidget* parent) : QWidget(parent), m_status(status)
    {
        setFixedSize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // A status without a colour of its own falls back to the theme's outline, read at each
        // painting.
        p.setBrush(availabilityStatusColour(m_status).value_or(AppTheme::current().scheme.outline));
        p.drawEllipse(QRectF(rect()));
    }

private:
    AvailabilityStatus m_status;
};

// Wraps onto further lines in a narrow sheet.
QWidget* calendarLegend(const QString& language, QWidget* parent)
{
    auto* legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("calendarLegend"));
    auto* flow = new ChipFlowLayout(legend, 14);
    flow->setContentsMargins(0, 0, 0, 0);
    for (AvailabilityStatus status : {AvailabilityStatus::Available, AvailabilityStatus::Booked,
                                      AvailabilityStatus::Off, AvailabilityStatus::None}) {
        auto* entry = new QWidget(legend);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new CalendarLegendDot(status, entry));
        QLabel* label = plainLabel(calendarStatusLabel(availabilityStatusWord(status), language), 12, 500,
                                   &ColorScheme::onSurfaceVariant, entry);
        label->setObjectName(QStringLiteral("calendarLegendLabel"));
        // Each label stays on one line, so a narrow legend breaks between entries and not inside
        // them.
        label->setWordWrap(false);
        row->addWidget(label);
        flow->addWidget(entry);
    }
    return legend;
}

} // namespace

CommunityCalendarDayCell::CommunityCalendarDayCell(QDate day, AvailabilityStatus status, const QString& language,
                                                   QWidget* parent)
    : QWidget(parent), m_day(day), m_status(status)
{
    setObjectName(QStringLiteral("calendarDay"));
    setMinimumSize(30, 34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // On screen the status shows only as a colour, so the accessible name spells it out after the
    // day's number.
    setAccessibleName(QString::number(day.day()) + QStringLiteral(", ")
                      + calendarStatusLabel(availabilityStatusWord(status), language));
}

void CommunityCalendarDayCell::paintEvent(QPaintEvent*)
{
    const AppTheme theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so half of its width falls outside. 1.5 / 2 + 1 = 1.75
    // leaves one pixel free around the border; the smallest cell, 30 by 34, gets a box of 26.5 by
    // 30.5.
    const qreal inset = kCalendarBorderWidth / 2 + 1;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    shape.addRoundedRect(box, kCalendarCellRadius, kCalendarCellRadius);
    // A coloured day gets a faint fill under a border in the full colour, so the number stays
    // readable on it. A day without a status colour gets a neutral fill and no border.
    if (const std::optional<QColor> colour = availabilityStatusColour(m_status)) {
        QColor fill = *colour;
        fill.setAlphaF(float(kCalendarFillOpacity));
        p.fillPath(shape, fill);
        p.setPen(QPen(*colour, kCalendarBorderWidth));
        p.drawPath(shape);
    } else {
        p.fillPath(shape, theme.scheme.surfaceContainerHigh);
    }
    QFont font = p.font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(theme.scheme.onSurface);
    p.drawText(box, Qt::AlignCenter, QString::number(m_day.day()));
}

CommunityAvailabilityCalendar::CommunityAvailabilityCalendar(PublishedCalendar calendar, const QString& language,
                                                             QWidget* parent)
    : QWidget(parent), m_calendar(std::move(calendar)), m_language(language)
{
    setObjectName(QStringLiteral("availabilityCalendar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    m_previous = calendarMonthButton("calendarPreviousMonth",
                                     pickText(language, "Προηγούμενος μήνας", "Previous month"), this);
    m_next = calendarMonthButton("calendarNextMonth", pickText(language, "Επόμενος μήνας", "Next month"), this);
    m_title = plainLabel(QString(), 16, 700, &ColorScheme::onSurface, this);
    m_title->setObjectName(QStringLiteral("calendarMonthTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    header->addWidget(m_previous);
    header->addWidget(m_title, 1);
    header->addWidget(m_next);
    column->addLayout(header);
    column->addWidget(calendarLegend(language, this));
    m_grid = new QWidget(this);
    m_grid->setObjectName(QStringLiteral("calendarGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(4);
    // Equal stretch makes the seven columns share the width evenly, whatever their contents.
    for (int weekday = 0; weekday < 7; ++weekday)
        m_gridLayout->setColumnStretch(weekday, 1);
    column->addWidget(m_grid);
    // Neither handler checks the range, as showOffset limits what it is given.
    connect(m_previous, &QToolButton::clicked, this, [this] { showOffset(m_offset - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showOffset(m_offset + 1); });
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        paintButtons();
        update();
    });
    paintButtons();
    // This first fill comes last because it uses the buttons, the title and the grid layout
    // created above.
    showOffset(CommunityCalendarMonth::openingOffset(m_calendar.firstDay, Clock::instance().now().date()));
}

// Worked out on each call and not stored, so it cannot drift from m_offset.
QDate CommunityAvailabilityCalendar::shownMonth() const
{
    return CommunityCalendarMonth::shownMonth(m_calendar.firstDay, m_offset);
}

void CommunityAvailabilityCalendar::paintButtons()
{
    const QColor colour = AppTheme::current().scheme.primary;
    // Passing the device pixel ratio keeps the icon sharp on dense screens.
    const QPixmap forward = nauticalPixmap(NauticalIcon::ChevronRight, 22, colour, devicePixelRatioF());
    // Scaling x by -1 mirrors the forward chevron, so both buttons share one drawing.
    m_previous->setIcon(QIcon(forward.transformed(QTransform().scale(-1, 1))));
    m_next->setIcon(QIcon(forward));
}

// Limits the offset to 0 up to kLastOffset and disables the button that would lead past an end: a
// request for -1 shows month 0 with the previous button off.
void CommunityAvailabilityCalendar::showOffset(int offset)
{
    m_offset = std::clamp(offset, 0, CommunityCalendarMonth::kLastOffset);
    m_previous->setEnabled(m_offset > 0);
    m_next->setEnabled(m_offset < CommunityCalendarMonth::kLastOffset);
    const QDate month = shownMonth();
    m_title->setText(CommunityCalendarMonth::title(month, m_language));
    // takeAt releases the layout item but not its widget. Unless that is deleted too, the old
    // month's cells would remain children of m_grid beneath the new ones. The loop takes the
    // weekday letters as well, which is why they are made again below.
    while (QLayoutItem* item = m_gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList letters = CommunityCalendarMonth::weekdayLetters(m_language);
    for (int weekday = 0; weekday < 7; ++weekday) {
        QLabel* letter = plainLabel(letters[weekday], 12, 700, &ColorScheme::onSurfaceVariant, m_grid);
        letter->setObjectName(QStringLiteral("calendarWeekday"));
        letter->setAlignment(Qt::AlignCenter);
        m_gridLayout->addWidget(letter, 0, weekday);
    }
    int index = 0;
    for (const std::optional<CommunityCalendarMonth::Cell>& cell : CommunityCalendarMonth::cells(m_calendar, month)) {
        QWidget* widget = nullptr;
        if (cell) {
            widget = new CommunityCalendarDayCell(cell->day, cell->status, m_language, m_grid);
        } else {
            // An empty widget takes the place of a missing day in the grid.
            widget = new QWidget(m_grid);
            widget->setObjectName(QStringLiteral("calendarBlank"));
        }
        // Row 0 holds the weekday letters, so days start in row 1. Index 9 lands in row 1 + 9 / 7
        // = 2, column 9 % 7 = 2. Blanks advance the index as well, which keeps each day under its
        // weekday.
        m_gridLayout->addWidget(widget, 1 + index / 7, index % 7);
        ++index;
    }
}

} // namespace pelorin
