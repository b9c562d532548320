/*
 * Drives a month grid and a booking form with simulated mouse and keyboard input, then checks both
 * the visible text and the data behind it. The two widgets are built over the same calendar and
 * form objects, so a tap in the grid changes days that the booking fields then show, and typing in
 * those fields writes back to the form. The grid's change signal is what refreshes the booking
 * block. A test seeds the form before it calls show(), then acts through the fixture's helpers.
 * These look widgets up by object name at each call, because a redraw replaces them.
 */
#include "app/maritime_cv/maritime_cv_booking_editor.h"
#include "app/maritime_cv/maritime_cv_calendar.h"
#include "app/maritime_cv/maritime_cv_calendar_rules.h"
#include "app/maritime_cv/maritime_cv_day_cell.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/test_environment.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pelorin;

namespace {

// The calendar block and the booking block as the editor places them, over a form and a
// calendar the test holds, on the fake time's December 2026.
class MaritimeCvCalendarWidgetsTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        m_calendar = MaritimeCvCalendar::startingAt(time().now().date());
    }
    void TearDown() override
    {
        // Deleting the host takes both child widgets with it, and a null host is harmless. It goes
        // while the calendar and form members are still alive, and the flush clears pending
        // deletions before the base environment closes.
        delete m_host;
        test::runDeferredDeletes();
        TestEnvironment::TearDown();
    }

    // Call once per test, after any seeding of m_form: a second call would overwrite m_host, and
    // TearDown deletes only the last one.
    void show(const char* language = "en")
    {
        m_host = new QWidget;
        m_host->resize(760, 1000);
        auto* column = new QVBoxLayout(m_host);
        m_view = new MaritimeCvCalendarView(m_calendar, m_form, QString::fromLatin1(language), m_host);
        column->addWidget(m_view);
        m_booking = new MaritimeCvBookingEditor(m_calendar, m_form, QString::fromLatin1(language), m_host);
        column->addWidget(m_booking);
        column->addStretch(1);
        QObject::connect(m_view, &MaritimeCvCalendarView::daysChanged, m_booking, &MaritimeCvBookingEditor::refresh);
        m_host->show();
    }
    // A missing widget fails the test with its name but still returns null, so a caller that must
    // survive has to check the result.
    template <typename T> T* child(const QString& name) const
    {
        T* widget = m_host->findChild<T*>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    // The cell as it is now: a tap redraws the grid.
    MaritimeCvDayCell* day(const char* key) const
    {
        return child<MaritimeCvDayCell>(QStringLiteral("cvDay_") + QLatin1String(key));
    }
    // The day must belong to the month on display. The flush removes the replaced cells, which
    // carry the same object names, so that the next lookup can't find an old one.
    void tap(const char* key)
    {
        QTest::mouseClick(day(key), Qt::LeftButton);
        test::runDeferredDeletes();
    }
    // Advancing the fake time between press and release makes the press last ms without a real
    // wait. The flush comes last because the release still uses the cell that was pressed.
    void hold(const char* key, int ms)
    {
        MaritimeCvDayCell* cell = day(key);
        QTest::mousePress(cell, Qt::LeftButton);
        time().advance(std::chrono::milliseconds(ms));
        QTest::mouseRelease(cell, Qt::LeftButton);
        test::runDeferredDeletes();
    }
    void brush(const char* state) { child<QPushButton>(QStringLiteral("cvBrush_") + QLatin1String(state))->click(); }
    // Reads the form rather than the fields, so a match shows that the input reached the stored
    // data.
    QString detail(const char* dayKey, const char* key) const
    {
        return m_form.bookingDetails.value(QLatin1String(dayKey)).value(QLatin1String(key)).toString();
    }
    QString rangeLine() const { return child<QLabel>(QStringLiteral("cvBookingRange"))->text(); }

    MaritimeCvCalendar m_calendar;
    MaritimeCvForm m_form;
    QWidget* m_host = nullptr;
    MaritimeCvCalendarView* m_view = nullptr;
    MaritimeCvBookingEditor* m_booking = nullptr;
};

} // namespace

TEST_F(MaritimeCvCalendarWidgetsTest, TheMonthGridStartsOnMondayAndTheArrowsKeepAStartedRange)
{
    show();
    EXPECT_EQ(child<QLabel>(QStringLiteral("cvCalendarMonth"))->text(), QStringLiteral("December 2026"));
    auto* cells = qobject_cast<QGridLayout*>(child<QWidget>(QStringLiteral("cvCalendarGrid"))->layout());
    // Looks the cell up afresh at each call, but keeps one layout pointer for both months:
    // changing the month may replace the cells, not the grid layout.
    const auto place = [&](const char* key) {
        int row = 0, column = 0, rows = 0, columns = 0;
        cells->getItemPosition(cells->indexOf(day(key)), &row, &column, &rows, &columns);
        return std::pair(row, column);
    };
    // 1 December 2026 is a Tuesday; the weekday initials fill row 0.
    EXPECT_EQ(place("2026-12-01"), std::pair(1, 1));
    // Counting on from column 1, the 31st is 30 places later: 31 / 7 gives 4 full weeks and 3 left
    // over, hence row 5, column 3 (Thursday).
    EXPECT_EQ(place("2026-12-31"), std::pair(5, 3));
    EXPECT_EQ(m_host->findChildren<MaritimeCvDayCell*>().size(), 31);

    tap("2026-12-30");
    EXPECT_EQ(child<QLabel>(QStringLiteral("cvCalendarHint"))->text(),
              QStringLiteral("Start date selected. Tap the end date to fill the entire range."));
    child<QToolButton>(QStringLiteral("cvCalendarNext"))->click();
    // Without this flush December's cells could still be counted beside January's.
    test::runDeferredDeletes();
    EXPECT_EQ(child<QLabel>(QStringLiteral("cvCalendarMonth"))->text(), QStringLiteral("January 2027"));
    EXPECT_EQ(m_host->findChildren<MaritimeCvDayCell*>().size(), 31);
    // Friday.
    EXPECT_EQ(place("2027-01-01"), std::pair(1, 4));
    tap("2027-01-02");
    // The start was tapped in December and the end in January, so the fill has to cross the year
    // and include both ends.
    EXPECT_EQ(m_form.dates.keys(), (QStringList{"2026-12-30", "2026-12-31", "2027-01-01", "2027-01-02"}));
    EXPECT_TRUE(child<QLabel>(QStringLiteral("cvCalendarHint"))
                    ->text()
                    .startsWith(QStringLiteral("Tap the first and last day")));
    child<QToolButton>(QStringLiteral("cvCalendarPrevious"))->click();
    child<QToolButton>(QStringLiteral("cvCalendarPrevious"))->click();
    EXPECT_EQ(child<QLabel>(QStringLiteral("cvCalendarMonth"))->text(), QStringLiteral("November 2026"));
}

TEST_F(MaritimeCvCalendarWidgetsTest, TheChosenChipIsMarkedAndAChipEndsAStartedRange)
{
    show("el");
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cvBrush_available"))->text(), QStringLiteral("✓ Διαθέσιμη"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cvBrush_booked"))->text(), QStringLiteral("Κλεισμένη"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cvBrush_off"))->text(), QStringLiteral("Μη διαθέσιμη"));
    tap("2026-12-02");
    // Changing the chip drops the range begun on the 2nd, while that day keeps the state its tap
    // gave it. The tap on the 4th therefore starts a new range and the 3rd stays empty; a
    // surviving range would have filled it.
    brush("off");
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cvBrush_off"))->isChecked());
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("cvBrush_available"))->isChecked());
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cvBrush_off"))->text(), QStringLiteral("✓ Μη διαθέσιμη"));
    tap("2026-12-04");
    EXPECT_EQ(m_form.dates.serialize(), QByteArray(R"({"2026-12-02":"available","2026-12-04":"off"})"));
    EXPECT_TRUE(child<QLabel>(QStringLiteral("cvCalendarHint"))
                    ->text()
                    .startsWith(QStringLiteral("Επιλέχθηκε η αρχική ημέρα.")));
}

TEST_F(MaritimeCvCalendarWidgetsTest, TheBookingBlockShowsTheFirstDayAndTypingWritesEveryDayWithoutARebuild)
{
    m_form.dates = JsonValue::parse(
        QByteArray(R"({"2026-12-07":"booked","2026-12-08":"booked","2026-12-09":"booked"})"));
    m_form.bookingDetails = JsonValue::parse(QByteArray(
        R"({"2026-12-07":{"vessel":"Aura","unit":"week","notes":"crew of 3"},"2026-12-08":{"vessel":"Blue","amount":"900"},"2026-12-09":{"port":"Paros"}})"));
    show();
    // Booked days in the form aren't enough to show the block; it takes a selection made in the
    // grid.
    EXPECT_FALSE(m_booking->isVisibleTo(m_host));
    brush("booked");
    tap("2026-12-07");
    tap("2026-12-09");
    ASSERT_TRUE(m_booking->isVisibleTo(m_host));
    EXPECT_EQ(rangeLine(), QStringLiteral("2026-12-07 – 2026-12-09"));
    // Each of the two taps raised the counter by one, and the field names carry its value, as in
    // booking-2-vessel.
    EXPECT_EQ(m_calendar.selectionCounter, 2);
    // The first day's details, whatever the others held.
    auto* vessel = child<QLineEdit>(QStringLiteral("booking-2-vessel"));
    EXPECT_EQ(vessel->text(), QStringLiteral("Aura"));
    // The 7th has no amount, so the field is empty although the 8th holds 900: details are not
    // merged across the range.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("booking-2-amount"))->text(), QString());
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("booking-2-port"))->text(), QString());
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("booking-2-notes"))->toPlainText(), QStringLiteral("crew of 3"));
    auto* unit = child<QComboBox>(QStringLiteral("booking-unit-2"));
    EXPECT_EQ(unit->currentData().toString(), QStringLiteral("week"));
    EXPECT_EQ(unit->count(), 4);
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("booking-2-phone"))->inputMethodHints(), Qt::ImhDialableCharactersOnly);

    vessel->selectAll();
    QTest::keyClicks(vessel, QStringLiteral("Cleo"));
    // A sign or a letter never gets into a payment field.
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("booking-2-amount")), QStringLiteral("-1a200.5"));
    unit->setCurrentIndex(unit->findData(QStringLiteral("day")));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it by hand once the index is set.
    emit unit->activated(unit->currentIndex());
    for (const char* each : {"2026-12-07", "2026-12-08", "2026-12-09"}) {
        EXPECT_EQ(detail(each, "vessel"), QStringLiteral("Cleo")) << each;
        EXPECT_EQ(detail(each, "amount"), QStringLiteral("1200.5")) << each;
        EXPECT_EQ(detail(each, "unit"), QStringLiteral("day")) << each;
    }
    // Only edited keys are written. The port field was shown empty, yet the 9th keeps its own
    // port.
    EXPECT_EQ(detail("2026-12-09", "port"), QStringLiteral("Paros"));
    // Typing kept the very widget and its focus.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("booking-2-vessel")), vessel);

    // A new selection builds fresh fields from its own first day.
    tap("2026-12-09");
    // The first tap starts a new range and the second ends it on the same day, which takes the
    // counter from 2 to 4. From here the vessel pointer must not be used.
    tap("2026-12-09");
    test::runDeferredDeletes();
    EXPECT_FALSE(m_host->findChild<QLineEdit*>(QStringLiteral("booking-2-vessel")));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("booking-4-vessel"))->text(), QStringLiteral("Cleo"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("booking-4-port"))->text(), QStringLiteral("Paros"));
    EXPECT_EQ(rangeLine(), QStringLiteral("2026-12-09"));
}

TEST_F(MaritimeCvCalendarWidgetsTest, HoldingADayClearsItAndNarrowsTheBookedSelectionUntilTheBlockHides)
{
    show();
    brush("booked");
    tap("2026-12-14");
    tap("2026-12-17");
    const int counter = m_calendar.selectionCounter;
    child<QLineEdit>(QStringLiteral("booking-%1-vessel").arg(counter))->setText(QString());
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("booking-%1-vessel").arg(counter)), QStringLiteral("Aura"));

    // A short press is a tap: it starts a range on the day.
    hold("2026-12-15", MaritimeCvDayCell::kLongPressMs - 100);
    ASSERT_TRUE(m_calendar.rangeStart);
    EXPECT_EQ(m_calendar.bookedSelection, QStringList{"2026-12-15"});
    // Choosing the chip again ends the range the short press began; otherwise the next tap on the
    // 15th would close it as a single day.
    brush("booked");
    tap("2026-12-15");
    tap("2026-12-17");
    ASSERT_EQ(m_calendar.bookedSelection, (QStringList{"2026-12-15", "2026-12-16", "2026-12-17"}));

    // A press of exactly kLongPressMs already counts as long. It clears the day's state and
    // details and drops it from the selection, and the release that follows must not start a
    // range.
    hold("2026-12-17", MaritimeCvDayCell::kLongPressMs);
    EXPECT_EQ(rangeLine(), QStringLiteral("2026-12-15 – 2026-12-16"));
    EXPECT_FALSE(m_form.dates.contains(QStringLiteral("2026-12-17")));
    EXPECT_FALSE(m_form.bookingDetails.contains(QStringLiteral("2026-12-17")));
    EXPECT_FALSE(m_calendar.rangeStart);
    // A right click asks the same, and so does Delete on the focused day.
    QTest::mouseClick(day("2026-12-15"), Qt::RightButton);
    test::runDeferredDeletes();
    EXPECT_EQ(rangeLine(), QStringLiteral("2026-12-16"));
    EXPECT_TRUE(m_booking->isVisibleTo(m_host));
    // The 16th is the last selected day, so clearing it empties the selection and hides the block.
    QTest::keyClick(day("2026-12-16"), Qt::Key_Delete);
    test::runDeferredDeletes();
    EXPECT_FALSE(m_booking->isVisibleTo(m_host));
    // The day outside the last selection keeps its state and details.
    EXPECT_EQ(m_form.dates.serialize(), QByteArray(R"({"2026-12-14":"booked"})"));
    EXPECT_EQ(detail("2026-12-14", "vessel"), QStringLiteral("Aura"));
}
