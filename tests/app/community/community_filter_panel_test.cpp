/*
 * Drives the community board's filter panel and its date range dialog as a user would, by clicks,
 * typing and picked entries, and compares the resulting filter with what the controls show. The
 * panel builds one of two forms from its board mode, keeps the filter as its state and emits a
 * change signal that the tests count. For the panel's own tests the dialog is given its answer
 * beforehand; the dialog's tests open the real one and wait for its background result. Widgets are
 * found by object name, so those names are part of what is checked.
 */
#include "app/community/community_date_range_dialog.h"
#include "app/community/community_filter_panel.h"
#include "app/core/language_controller.h"
#include "app/ui/modal_overlay.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace pelorin;

namespace {

// Fixture for the panel and dialog tests. Its helpers find controls by name and imitate a user's
// choice.
class CommunityFilterPanelTest : public test::UiTest {
protected:
    void TearDown() override
    {
        // Widgets waiting for deletion go first, while the test environment still stands. The
        // dialog's test hooks are static and would outlive the test, so they are reset here; the
        // base class tears down last.
        test::runDeferredDeletes();
        CommunityDateRangeDialog::resetForTesting();
        UiTest::TearDown();
    }

    // The panel at the board's width, shown offscreen.
    std::unique_ptr<CommunityFilterPanel> shownPanel(const CommunityBoardMode& mode,
                                                     const CommunityBoardFilter& filter = {})
    {
        auto panel = std::make_unique<CommunityFilterPanel>(mode, filter);
        panel->resize(720, 400);
        panel->show();
        QCoreApplication::processEvents();
        return panel;
    }

    // Returns null when no such control exists, which the tests use to prove that a form leaves
    // something out. A widget marked for later deletion is still a child of the panel, so those
    // are deleted first; otherwise a lookup could return a control that has already been replaced.
    template <typename T> static T* control(QWidget* panel, const char* name)
    {
        test::runDeferredDeletes();
        return panel->findChild<T*>(QString::fromLatin1(name));
    }

    // What a user picking the entry of that value does.
    static void choose(QComboBox* box, const QString& value)
    {
        // Looks the entry up by its stored value, not its text, so a choice works in either
        // language. The assertion leaves only this helper; the calling test goes on after a
        // failure.
        const int index = box->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        // Setting the index from code does not emit `activated`, which Qt keeps for user choices,
        // so the signal is emitted by hand once the index is in place.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    static QStringList entries(QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
};

// The first member selects the form: false gives the category chips, true the jobs controls. The
// second, when set, fixes the seeking-work side and removes the segment buttons; both boards leave
// it open.
const CommunityBoardMode kListingsBoard{false, std::nullopt, std::nullopt};
const CommunityBoardMode kCrewBoard{true, std::nullopt, std::nullopt};

} // namespace

TEST_F(CommunityFilterPanelTest, OutsideJobsModeTheChipsChooseOneCategoryAndItsRoles)
{
    auto panel = shownPanel(kListingsBoard);
    QSignalSpy changes(panel.get(), &CommunityFilterPanel::changed);
    for (const char* absent :
         {"communitySegment_all", "communityAreaFilter", "communityDateRangeButton", "communityClearFiltersButton"})
        EXPECT_EQ(control<QWidget>(panel.get(), absent), nullptr) << absent;
    EXPECT_EQ(control<QWidget>(panel.get(), "communityCategoryChip_crew"), nullptr);
    // These pointers are used again after every click and after `setFilter`, so the panel has to
    // update its controls in place here, not replace them.
    auto* all = control<QPushButton>(panel.get(), "communityCategoryChip_all");
    auto* freelancers = control<QPushButton>(panel.get(), "communityCategoryChip_freelancers");
    auto* technical = control<QPushButton>(panel.get(), "communityCategoryChip_technical");
    auto* role = control<QComboBox>(panel.get(), "communityRoleFilter");
    ASSERT_TRUE(all && freelancers && technical && role);
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(role->isVisibleTo(panel.get())) << "no category, no role list";

    // One click and the state expected after it: the category in the filter and whether the role
    // list shows.
    struct ChipStep {
        QPushButton* chip;
        std::optional<QString> category;
        bool roles;
    };
    // The steps build on each other and cannot be reordered. The third clicks the chip chosen by
    // the second, which is why it ends with no category.
    const ChipStep steps[] = {
        {freelancers, QStringLiteral("freelancers"), true},
        {technical, QStringLiteral("technical"), false}, // a category without specialties
        {technical, std::nullopt, false}, // the chosen chip again clears it
        {freelancers, QStringLiteral("freelancers"), true},
        {all, std::nullopt, false},
    };
    int expectedChanges = 0;
    for (const ChipStep& step : steps) {
        QTest::mouseClick(step.chip, Qt::LeftButton);
        // Each click must announce exactly one change, clearing included, so the five steps end at
        // a count of five.
        ++expectedChanges;
        SCOPED_TRACE(step.chip->objectName().toStdString());
        EXPECT_EQ(panel->filter().category, step.category);
        EXPECT_EQ(role->isVisibleTo(panel.get()), step.roles);
        EXPECT_EQ(all->isChecked(), !step.category);
        // An empty optional never equals a string, so with no category both of these expect an
        // unchecked chip.
        EXPECT_EQ(freelancers->isChecked(), step.category == QStringLiteral("freelancers"));
        EXPECT_EQ(technical->isChecked(), step.category == QStringLiteral("technical"));
        EXPECT_EQ(changes.count(), expectedChanges);
    }

    // The last step left no category, so this click chooses freelancers and does not clear it.
    QTest::mouseClick(freelancers, Qt::LeftButton);
    EXPECT_EQ(entries(role).first(), QStringLiteral("All roles"));
    // The entry for all roles plus seven freelancer roles.
    EXPECT_EQ(entries(role).size(), 8);
    choose(role, QStringLiteral("electrician"));
    EXPECT_EQ(panel->filter().specialty, QStringLiteral("electrician"));
    choose(role, QString());
    EXPECT_EQ(panel->filter().specialty, std::nullopt);
    // Any category change clears the role.
    choose(role, QStringLiteral("mechanic"));
    QTest::mouseClick(technical, Qt::LeftButton);
    EXPECT_EQ(panel->filter().specialty, std::nullopt);
    QTest::mouseClick(freelancers, Qt::LeftButton);
    // Coming back to freelancers starts at the first entry again; the mechanic chosen before the
    // detour is not remembered.
    EXPECT_EQ(role->currentIndex(), 0);
    choose(role, QStringLiteral("mechanic"));
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(panel->filter().specialty, std::nullopt);

    // A filter set by the board shows at once and is not announced back.
    const int before = int(changes.count());
    CommunityBoardFilter charters;
    charters.category = QStringLiteral("charters");
    panel->setFilter(charters);
    EXPECT_EQ(changes.count(), before);
    EXPECT_TRUE(control<QPushButton>(panel.get(), "communityCategoryChip_charters")->isChecked());
    EXPECT_FALSE(freelancers->isChecked());
}

TEST_F(CommunityFilterPanelTest, InJobsModeEveryControlKeepsItsFieldAndClearingResetsWhatItShows)
{
    // Entry texts are compared below, so the language is set explicitly.
    LanguageController::instance().setLanguage(QStringLiteral("en"));
    auto panel = shownPanel(kCrewBoard);
    QSignalSpy changes(panel.get(), &CommunityFilterPanel::changed);
    EXPECT_EQ(control<QWidget>(panel.get(), "communityCategoryChips"), nullptr);
    auto* role = control<QComboBox>(panel.get(), "communityRoleFilter");
    auto* area = control<QComboBox>(panel.get(), "communityAreaFilter");
    auto* employment = control<QComboBox>(panel.get(), "communityEmploymentFilter");
    auto* more = control<QPushButton>(panel.get(), "communityMoreFiltersButton");
    auto* moreBox = control<QWidget>(panel.get(), "communityMoreFilters");
    auto* keywords = control<QLineEdit>(panel.get(), "communityKeywordsField");
    auto* work = control<QPushButton>(panel.get(), "communitySegment_work");
    auto* allSegments = control<QPushButton>(panel.get(), "communitySegment_all");
    ASSERT_TRUE(role && area && employment && more && moreBox && keywords && work && allSegments);
    EXPECT_TRUE(role->isVisibleTo(panel.get())) << "jobs mode lists the crew roles";
    // As in the chip form, the count includes the leading entry that filters nothing.
    EXPECT_EQ(entries(role).size(), 31);
    EXPECT_EQ(entries(area).first(), QStringLiteral("All areas"));
    EXPECT_EQ(entries(area).size(), 16);
    EXPECT_EQ(entries(employment),
              (QStringList{"All types", "Daily", "Short-term", "Freelance", "Seasonal", "Permanent"}));
    EXPECT_FALSE(moreBox->isVisibleTo(panel.get()));
    EXPECT_TRUE(allSegments->isChecked());

    QTest::mouseClick(work, Qt::LeftButton);
    EXPECT_EQ(panel->filter().segment, QStringLiteral("work"));
    EXPECT_FALSE(allSegments->isChecked());
    choose(area, QStringLiteral("cyclades"));
    EXPECT_EQ(panel->filter().area, QStringLiteral("cyclades"));
    // The English entry stores the Greek label, as the body carries it.
    choose(employment, QStringLiteral("Εποχική"));
    EXPECT_EQ(employment->currentText(), QStringLiteral("Seasonal"));
    EXPECT_EQ(panel->filter().employment, QStringLiteral("Εποχική"));
    choose(role, QStringLiteral("captain"));
    EXPECT_EQ(panel->filter().specialty, QStringLiteral("captain"));

    QTest::mouseClick(more, Qt::LeftButton);
    // Whether the further filters are open is itself a field of the filter. It therefore takes
    // part in comparisons, and resetting the filter also closes the box.
    EXPECT_TRUE(panel->filter().moreFilters);
    EXPECT_TRUE(moreBox->isVisibleTo(panel.get()));
    choose(control<QComboBox>(panel.get(), "communityVesselTypeFilter"), QStringLiteral("catamaran"));
    choose(control<QComboBox>(panel.get(), "communityVesselSizeFilter"), QStringLiteral("12to18"));
    // Counted from here because the earlier choices have announced changes too. The four letters
    // of "cook" then add exactly four.
    const int beforeTyping = int(changes.count());
    QTest::keyClicks(keywords, QStringLiteral("cook"));
    EXPECT_EQ(changes.count(), beforeTyping + 4) << "every keystroke applies at once";
    EXPECT_EQ(panel->filter().keywords, QStringLiteral("cook"));

    // Collapsing hides the further filters but keeps them in force and on show.
    QTest::mouseClick(more, Qt::LeftButton);
    // Hidden is not cleared: the values are read back from the filter now and from the controls
    // after reopening.
    EXPECT_FALSE(moreBox->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->filter().keywords, QStringLiteral("cook"));
    EXPECT_EQ(panel->filter().vesselType, QStringLiteral("catamaran"));
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(keywords->text(), QStringLiteral("cook"));
    EXPECT_EQ(control<QComboBox>(panel.get(), "communityVesselTypeFilter")->currentData().toString(),
              QStringLiteral("catamaran"));

    QTest::mouseClick(control<QPushButton>(panel.get(), "communityClearFiltersButton"), Qt::LeftButton);
    // Equality with a default filter covers the whole filter at once. The checks after it make
    // sure that the controls were reset as well, not just the stored values.
    EXPECT_EQ(panel->filter(), CommunityBoardFilter{});
    EXPECT_TRUE(allSegments->isChecked());
    EXPECT_EQ(area->currentIndex(), 0);
    EXPECT_EQ(employment->currentIndex(), 0);
    EXPECT_EQ(role->currentIndex(), 0);
    EXPECT_EQ(keywords->text(), QString());
    EXPECT_FALSE(moreBox->isVisibleTo(panel.get()));
    // Opened again because the two vessel lists sit among the further filters, and their reset has
    // to show there too.
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(control<QComboBox>(panel.get(), "communityVesselTypeFilter")->currentIndex(), 0);
    EXPECT_EQ(control<QComboBox>(panel.get(), "communityVesselSizeFilter")->currentIndex(), 0);

    // A board that fixes the seeking-work side offers no segment.
    auto seekers = shownPanel(CommunityBoardMode{true, true, std::nullopt});
    EXPECT_EQ(control<QWidget>(seekers.get(), "communitySegment_all"), nullptr);
    EXPECT_NE(control<QWidget>(seekers.get(), "communityAreaFilter"), nullptr);
}

TEST_F(CommunityFilterPanelTest, TheDateButtonPicksARangeWithinElevenYearsAndClearDatesDropsIt)
{
    auto panel = shownPanel(kCrewBoard);
    QSignalSpy changes(panel.get(), &CommunityFilterPanel::changed);
    auto* button = control<QPushButton>(panel.get(), "communityDateRangeButton");
    auto* clearDates = control<QPushButton>(panel.get(), "communityClearDatesButton");
    auto* note = control<QLabel>(panel.get(), "communityDatesNote");
    ASSERT_TRUE(button && clearDates && note);
    EXPECT_EQ(button->text(), QStringLiteral("Select date range"));
    EXPECT_FALSE(clearDates->isVisibleTo(panel.get()));
    EXPECT_FALSE(note->isVisibleTo(panel.get()));

    const CommunityDateRange june{{2025, 6, 1}, {2025, 6, 30}};
    // The answer is queued before the click, since the outcome is checked straight after it with
    // no wait and no real dialog to operate.
    CommunityDateRangeDialog::answerNextForTesting(june);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(panel->filter().dateRange, june);
    // Days and months carry no leading zero, and the two dates are joined by an en dash.
    EXPECT_EQ(button->text(), QString::fromUtf8("1/6/2025 \u2013 30/6/2025"));
    EXPECT_TRUE(clearDates->isVisibleTo(panel.get()));
    EXPECT_TRUE(note->isVisibleTo(panel.get()));
    EXPECT_EQ(changes.count(), 1);

    // Cancelling changes nothing; the picker opened on the range in force.
    CommunityDateRangeDialog::answerNextForTesting(std::nullopt);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(panel->filter().dateRange, june);
    EXPECT_EQ(changes.count(), 1);
    // Both clicks left a request behind, the cancelled one included. The first was made with no
    // range in force, the second with June.
    const QList<CommunityDateRangeRequest> asked = CommunityDateRangeDialog::requestsForTesting();
    ASSERT_EQ(asked.size(), 2);
    // The bounds follow the current year: with the clock in 2026 they run from 1 January of the
    // year before to 1 January ten years ahead, which spans eleven years.
    EXPECT_EQ(asked[0].first, QDate(2025, 1, 1)) << "the test clock stands in December 2026";
    EXPECT_EQ(asked[0].last, QDate(2036, 1, 1));
    EXPECT_EQ(asked[0].preset, std::nullopt);
    EXPECT_EQ(asked[1].preset, june);

    QTest::mouseClick(clearDates, Qt::LeftButton);
    EXPECT_EQ(panel->filter().dateRange, std::nullopt);
    EXPECT_EQ(button->text(), QStringLiteral("Select date range"));
    EXPECT_FALSE(clearDates->isVisibleTo(panel.get()));
    // Two in total: one for the chosen range and one for clearing it. The cancelled pick added
    // none.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(CommunityFilterPanelTest, TheRangeDialogTakesTwoDaysInEitherOrderAndGivesThemBack)
{
    auto* page = new QWidget;
    navigatorWithRoot(page, QSize(1280, 720));
    const QDate first(2025, 1, 1);
    const QDate last(2036, 1, 1);
    // The pick finishes only when the dialog is answered, so it runs in the background while the
    // test works the dialog. Events are processed next so that the dialog is up before the lookup.
    auto picked = test::awaitInBackground(CommunityDateRangeDialog::pick(page, first, last, std::nullopt));
    QCoreApplication::processEvents();
    // The dialog is searched for under the navigator, not under the page passed to `pick`.
    auto* dialog = RootNavigator::instance().findChild<CommunityDateRangeDialog*>(
        QStringLiteral("communityDateRangeDialog"));
    ASSERT_NE(dialog, nullptr);
    auto* calendar = dialog->findChild<QCalendarWidget*>(QStringLiteral("communityDateRangeCalendar"));
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("communityDateRangeConfirm"));
    auto* summary = dialog->findChild<QLabel*>(QStringLiteral("communityDateRangeSummary"));
    ASSERT_TRUE(calendar && confirm && summary);
    EXPECT_FALSE(confirm->isEnabled()) << "nothing chosen yet";
    EXPECT_EQ(calendar->minimumDate(), first);
    EXPECT_EQ(calendar->maximumDate(), last);

    // A tapped day and the range the dialog must hold right after it.
    struct Tap {
        QDate day;
        std::optional<CommunityDateRange> range;
    };
    // The taps run in order on one dialog. A lone start already counts as a one-day range, so 10
    // July gives 10 to 10 July. A later day completes it: 5 then 20 July gives 5 to 20. An earlier
    // day does not swap the ends but starts over, as does a tap once both ends are set.
    const Tap taps[] = {
        {{2026, 7, 10}, CommunityDateRange{{2026, 7, 10}, {2026, 7, 10}}},
        {{2026, 7, 5}, CommunityDateRange{{2026, 7, 5}, {2026, 7, 5}}}, // before the start: a new start
        {{2026, 7, 20}, CommunityDateRange{{2026, 7, 5}, {2026, 7, 20}}},
        {{2026, 8, 1}, CommunityDateRange{{2026, 8, 1}, {2026, 8, 1}}}, // after a whole range: a new start
        {{2026, 8, 3}, CommunityDateRange{{2026, 8, 1}, {2026, 8, 3}}},
    };
    for (const Tap& tap : taps) {
        // Emitting the calendar's own signal stands for a click on that day and avoids having to
        // turn pages to another month.
        emit calendar->clicked(tap.day);
        EXPECT_EQ(dialog->range(), tap.range) << tap.day.toString(Qt::ISODate).toStdString();
    }
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_EQ(summary->text(), QString::fromUtf8("1/8/2026 \u2013 3/8/2026"));
    // Days are compared by background with the start day, not with a fixed colour: 2 August lies
    // between the ends and matches it, 4 August lies outside and must differ.
    EXPECT_EQ(calendar->dateTextFormat(QDate(2026, 8, 2)).background(),
              calendar->dateTextFormat(QDate(2026, 8, 1)).background());
    EXPECT_NE(calendar->dateTextFormat(QDate(2026, 8, 4)).background(),
              calendar->dateTextFormat(QDate(2026, 8, 1)).background());

    QTest::mouseClick(confirm, Qt::LeftButton);
    // The result arrives through the event loop after the click, so it is waited for before the
    // value is read.
    ASSERT_TRUE(test::waitUntil([&] { return picked->done; }));
    EXPECT_EQ(picked->value, (CommunityDateRange{{2026, 8, 1}, {2026, 8, 3}}));

    // A preset outside the bounds is brought inside them; cancelling gives nothing.
    auto cancelled = test::awaitInBackground(
        CommunityDateRangeDialog::pick(page, first, last, CommunityDateRange{{2020, 3, 1}, {2040, 1, 1}}));
    QCoreApplication::processEvents();
    // The first dialog may still await deletion under the same object name; removing it makes the
    // next lookup find the new one.
    test::runDeferredDeletes();
    dialog = RootNavigator::instance().findChild<CommunityDateRangeDialog*>(QStringLiteral("communityDateRangeDialog"));
    ASSERT_NE(dialog, nullptr);
    // Both ends are moved: 1 March 2020 becomes 1 January 2025, and 1 January 2040 becomes 1
    // January 2036.
    EXPECT_EQ(dialog->range(), (CommunityDateRange{first, last}));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("communityDateRangeCancel")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return cancelled->done; }));
    EXPECT_EQ(cancelled->value, std::nullopt);
}

TEST_F(CommunityFilterPanelTest, BothFormsAndTheDialogFollowTheLanguageAndEveryThemeSwitch)
{
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        LanguageController::instance().setLanguage(language);
        // The pass before ends in the dark theme, so each language has to be put back to light
        // first.
        test::switchTheme(ThemeMode::Light);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("filterPage"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(180, 16, 180, 16);
        CommunityBoardFilter chosen;
        chosen.dateRange = CommunityDateRange{{2026, 6, 1}, {2026, 6, 30}};
        // Opens the further filters, so that the keyword field is on show in the screenshots and
        // in the colour checks.
        chosen.moreFilters = true;
        chosen.keywords = QStringLiteral("skipper");
        chosen.area = QStringLiteral("cyclades");
        CommunityBoardFilter category;
        category.category = QStringLiteral("freelancers");
        // Both forms share one page, so a single switch and a single screenshot cover them
        // together.
        auto* listings = new CommunityFilterPanel(kListingsBoard, category, page);
        auto* crew = new CommunityFilterPanel(kCrewBoard, chosen, page);
        column->addWidget(listings);
        column->addWidget(crew);
        column->addStretch(1);
        navigatorWithRoot(page, QSize(1280, 1100));
        QCoreApplication::processEvents();
        test::saveThemeShot(page, QStringLiteral("community_filters_%1_light").arg(language));

        // The open panels follow a switch to dark, as does a dialog opened before it.
        auto pending = test::awaitInBackground(
            CommunityDateRangeDialog::pick(page, QDate(2025, 1, 1), QDate(2036, 1, 1), chosen.dateRange));
        QCoreApplication::processEvents();
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("community_date_range_%1_light").arg(language));
        test::switchTheme(ThemeMode::Dark);
        // Lists the light-theme colours still visible anywhere under the navigator, dialog and
        // page alike; an empty list means that everything followed the switch.
        EXPECT_EQ(test::lightColoursShown(&RootNavigator::instance()), QStringList()) << language.toStdString();
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("community_date_range_%1_dark").arg(language));
        auto* dialog = RootNavigator::instance().findChild<CommunityDateRangeDialog*>(
            QStringLiteral("communityDateRangeDialog"));
        ASSERT_NE(dialog, nullptr);
        // The pending pick has to end before this pass does, so the dialog is closed and the
        // result awaited. The page is then checked without the dialog over it.
        ModalOverlay::close(dialog);
        ASSERT_TRUE(test::waitUntil([&] { return pending->done; }));
        test::saveThemeShot(page, QStringLiteral("community_filters_%1_dark").arg(language));
        EXPECT_EQ(test::lightColoursShown(page), QStringList()) << language.toStdString();

        // Built again for the switch, the panels still show the filters in force.
        EXPECT_EQ(crew->filter(), chosen);
        // The panel object survives the switch but its controls are built anew, so they are looked
        // up again and not kept in pointers from before it.
        EXPECT_EQ(crew->findChild<QLineEdit*>(QStringLiteral("communityKeywordsField"))->text(),
                  QStringLiteral("skipper"));
        EXPECT_TRUE(
            listings->findChild<QPushButton*>(QStringLiteral("communityCategoryChip_freelancers"))->isChecked());
        const QString title = crew->findChild<QLabel*>(QStringLiteral("communityFilterTitle"))->text();
        EXPECT_EQ(title,
                  language == QLatin1String("el") ? QStringLiteral("Αναζήτηση & φίλτρα")
                                                  : QStringLiteral("Search & filters"));
        // Each pass starts with an empty navigator. Old pages and dialogs are deleted now, so the
        // next pass cannot find them by name.
        RootNavigator::resetForTesting();
        test::runDeferredDeletes();
    }
}
