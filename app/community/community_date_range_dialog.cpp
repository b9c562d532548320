/*
 * Lets the user pick a span of days on a calendar and returns it through a coroutine task. pick()
 * checks the bounds, then either answers from a queue filled by tests or presents the dialog in an
 * overlay. In the dialog the pair m_start and m_end is the whole state: a click goes through
 * choose(), which updates the pair, and showRange() then redraws the summary, the button and the
 * coloured days from it. Apply closes the overlay with range() as its value, Cancel closes it with
 * none.
 */
#include "app/community/community_date_range_dialog.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme_controller.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <deque>

namespace pelorin {

namespace {

// Shared by all calls in the process, so a test has to reset it or the next one inherits its
// answers and requests. An empty queue means the real dialog is shown, while a queued nullopt
// stands for a cancelled one.
struct CommunityDateRangeTestState {
    std::deque<std::optional<CommunityDateRange>> answers;
    QList<CommunityDateRangeRequest> requests;
};

CommunityDateRangeTestState& communityDateRangeTestState()
{
    static CommunityDateRangeTestState state;
    return state;
}

QString communityDateRangeLanguage()
{
    return LanguageController::instance().language();
}

// Numbers are not padded: 5 June 2025 gives 5/6/2025.
QString communityDateRangeDay(QDate day)
{
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

// Wraps a value that is already known in a task, so that pick() has one return type for both of
// its paths.
QCoro::Task<std::optional<CommunityDateRange>> communityDateRangeReady(std::optional<CommunityDateRange> range)
{
    co_return range;
}

QCoro::Task<std::optional<CommunityDateRange>> communityDateRangeShow(QWidget* parent, QDate first, QDate last,
                                                                      std::optional<CommunityDateRange> preset)
{
    auto* dialog = new CommunityDateRangeDialog(first, last, preset);
    QCoro::Task<std::optional<CommunityDateRange>> shown = presentForm<CommunityDateRange>(parent, dialog,
                                                                                           ModalOptions{});
    co_return co_await std::move(shown);
}

} // namespace

// This is a plain function that returns a task, not a coroutine, so the errors below are thrown at
// the call itself and not when the task is awaited.
QCoro::Task<std::optional<CommunityDateRange>> CommunityDateRangeDialog::pick(QWidget* parent, QDate first, QDate last,
                                                                              std::optional<CommunityDateRange> preset)
{
    if (!first.isValid() || !last.isValid() || last < first)
        throw ArgumentError(QStringLiteral("No dates to pick from"));
    CommunityDateRangeTestState& state = communityDateRangeTestState();
    // Recorded before the parent is checked, so a test with a queued answer can pass a null parent
    // and still read its request.
    state.requests << CommunityDateRangeRequest{first, last, preset};
    if (!state.answers.empty()) {
        std::optional<CommunityDateRange> answer = state.answers.front();
        state.answers.pop_front();
        // The answer has already left the queue here, so one that is rejected does not come back
        // on the next call. A nullopt skips the test, having no dates to compare.
        if (answer && (answer->start < first || answer->end > last || answer->end < answer->start))
            throw StateError(QStringLiteral("The test answer is outside the dates offered"));
        return communityDateRangeReady(answer);
    }
    if (!parent)
        throw ArgumentError(QStringLiteral("No widget to show the dialog over"));
    return communityDateRangeShow(parent, first, last, preset);
}

void CommunityDateRangeDialog::answerNextForTesting(std::optional<CommunityDateRange> range)
{
    communityDateRangeTestState().answers.push_back(range);
}

QList<CommunityDateRangeRequest> CommunityDateRangeDialog::requestsForTesting()
{
    return communityDateRangeTestState().requests;
}

void CommunityDateRangeDialog::resetForTesting()
{
    communityDateRangeTestState() = CommunityDateRangeTestState();
}

CommunityDateRangeDialog::CommunityDateRangeDialog(QDate first, QDate last, std::optional<CommunityDateRange> preset)
{
    setObjectName(QStringLiteral("communityDateRangeDialog"));
    const QString language = communityDateRangeLanguage();
    if (preset) {
        // The end is clamped from the new start, which keeps start <= end. With bounds 5 to 15
        // June, a preset of 1 to 20 June becomes 5 to 15, and one of 20 to 25 June becomes the
        // single day 15. std::clamp needs first <= last, which pick() has checked; code that
        // constructs the dialog directly must see to it.
        m_start = std::clamp(preset->start, first, last);
        m_end = std::clamp(preset->end, m_start, last);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(pickText(language, "Επιλογή ημερομηνιών (από – έως)", "Select date range"), 20, 700,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("communityDateRangeTitle"));
    layout->addWidget(title);
    m_summary = plainLabel(QString(), 14, 500, &ColorScheme::onSurfaceVariant, this);
    m_summary->setObjectName(QStringLiteral("communityDateRangeSummary"));
    layout->addWidget(m_summary);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("communityDateRangeCalendar"));
    m_calendar->setLocale(
        QLocale(language == QLatin1String("el") ? QLocale::Greek : QLocale::English, QLocale::Greece));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumSize(340, 280);
    m_calendar->setDateRange(first, last);
    // This decides which month is open at first: that of the preset's start, or today's, moved
    // inside the bounds when today is outside them.
    m_calendar->setSelectedDate(m_start.isValid() ? m_start : std::clamp(Clock::instance().now().date(), first, last));
    connect(m_calendar, &QCalendarWidget::clicked, this, &CommunityDateRangeDialog::choose);
    layout->addWidget(m_calendar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("communityDateRangeCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    m_confirm = new QPushButton(buttonText(pickText(language, "Εφαρμογή", "Apply")), this);
    m_confirm->setObjectName(QStringLiteral("communityDateRangeConfirm"));
    m_confirm->setAutoDefault(true);
    // The button is disabled until there is a start, so range() has a value on a normal click; the
    // test keeps an empty range from being dereferenced.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (const std::optional<CommunityDateRange> picked = range())
            ModalOverlay::close(this, QVariant::fromValue(*picked));
    });
    buttons->addWidget(m_confirm);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // Colours are copied into the calendar's formats and icons, so a theme change has to apply
    // them again. showRange() uses the summary, the calendar and the confirm button, so all three
    // must exist before this point.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CommunityDateRangeDialog::showRange);
    showRange();
    m_calendar->setFocus();
}

// An end never stands without a start: the constructor sets both or neither, and choose() clears
// the end whenever it moves the start.
std::optional<CommunityDateRange> CommunityDateRangeDialog::range() const
{
    if (!m_start.isValid())
        return std::nullopt;
    return CommunityDateRange{m_start, m_end.isValid() ? m_end : m_start};
}

void CommunityDateRangeDialog::choose(QDate day)
{
    // A click starts a new range when there is no start, when the last range is complete, or when
    // the day lies before the start. Clicking 10, 14, 12, 8 and 8 gives 10 alone, 10 to 14, 12
    // alone, 8 alone, and then 8 to 8, since a day equal to the start completes the range.
    if (!m_start.isValid() || m_end.isValid() || day < m_start) {
        m_start = day;
        m_end = QDate();
    } else {
        m_end = day;
    }
    showRange();
}

void CommunityDateRangeDialog::showRange()
{
    const QString language = communityDateRangeLanguage();
    const AppTheme theme = AppTheme::current();
    if (!m_start.isValid())
        m_summary->setText(pickText(language, "Διάλεξε την πρώτη ημέρα.", "Choose the first day."));
    else if (!m_end.isValid())
        m_summary->setText(pickText(language, "Από %1 · διάλεξε την τελευταία ημέρα.", "From %1 · choose the last day.")
                               .arg(communityDateRangeDay(m_start)));
    else
        m_summary->setText(communityDateRangeText(CommunityDateRange{m_start, m_end}));
    m_confirm->setEnabled(m_start.isValid());

    // These are the names QCalendarWidget gives its own month buttons. A lookup that finds nothing
    // is skipped and leaves that button's icon alone.
    for (const auto& [name, icon] : {std::pair{"qt_calendar_prevmonth", NauticalIcon::ArrowBack},
                                     {"qt_calendar_nextmonth", NauticalIcon::ArrowForward}}) {
        if (auto* button = m_calendar->findChild<QToolButton*>(QLatin1String(name)))
            button->setIcon(nauticalIcon(icon, 20, theme.scheme.onPrimary));
    }
    QTextCharFormat weekend;
    weekend.setForeground(theme.scheme.error);
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    // The chosen days stand out in the theme's container colour; every other day is plain.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    // Setting a format for the null date has just cleared the formats of all dates, so days of the
    // previous range lose their colour before the present one is painted.
    if (m_start.isValid()) {
        QTextCharFormat chosen;
        chosen.setBackground(theme.scheme.primaryContainer);
        chosen.setForeground(theme.scheme.onPrimaryContainer);
        const QDate end = m_end.isValid() ? m_end : m_start;
        // Both ends are included, so a lone start paints exactly one day.
        for (QDate day = m_start; day <= end; day = day.addDays(1))
            m_calendar->setDateTextFormat(day, chosen);
    }
}

} // namespace pelorin
