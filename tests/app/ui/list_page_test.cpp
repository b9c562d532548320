/*
 * Drives a ListPage through loading, rows, empty text and failure, with a small screen whose reads
 * answer from a script after a set span of fake time. The screen's load() hands a scripted read to
 * ListPage::read(), which stores the rows through a callback; build() then fills the page's
 * column. Tests open a screen, move time on with after(), and compare the column's object names,
 * the row texts and the counts of loads and builds. The constructor already starts the first read,
 * so a script's first entry belongs to open() and later ones to load() calls, retries or announced
 * writes.
 */
#include "app/ui/list_page.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/core/timer_source.h"
#include "app/store/records_notifier.h"
#include "app/ui/centred_list.h"
#include "app/ui/screen_guard.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/widget_lookup.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>
#include <vector>

using namespace pelorin;

namespace {

// One read of the scripted page: after `afterMs` of fake time it gives `rows`, or fails with
// `failure`; `keepFails` makes the screen's own handling of the data throw.
struct ScriptedRead {
    int afterMs = 0;
    QStringList rows;
    QString failure;
    bool keepFails = false;
};

// The read is taken by value, so the coroutine keeps its own copy across the wait. A failure is
// thrown after the wait, just when the rows would have come: {10, {}, "disk gone"} fails at 10 ms.
QCoro::Task<QStringList> scriptedAnswer(ScriptedRead read)
{
    QCoro::Task<> waiting = TimerSource::instance().delay(std::chrono::milliseconds(read.afterMs));
    co_await std::move(waiting);
    if (!read.failure.isEmpty())
        throw StateError(read.failure);
    co_return read.rows;
}

// The rows of the scripted page belong to this boat's table.
constexpr qint64 kScriptedBoat = 7;
const char* const kScriptedTable = "scripted_rows";

// The smallest screen on the frame: each load takes the next read of its script; one label a
// row, or the empty text.
class ScriptedListScreen : public QWidget {
public:
    ScriptedListScreen(std::vector<ScriptedRead> script, ListPage::Follow follow)
        : m_script(std::move(script)), m_language(LanguageController::instance().language())
    {
        // build() and load() go through m_page, so both are called only once it is assigned; the
        // callbacks given here would meet a null m_page if run during the page's construction.
        m_page = new ListPage(
            this, &m_language, {QStringLiteral("scriptedList"), 600, QMargins(8, 8, 8, 8), 12, follow},
            [this] { build(); }, [this] { return load(); },
            RecordsScope{nullptr, kScriptedBoat, {QLatin1String(kScriptedTable)}});
        build();
        load();
    }

    // Takes the script entry at m_started and counts the call. Past the end the last entry
    // repeats, so a script of two serves entries 0, 1, 1. It needs at least one entry, or at()
    // throws.
    QCoro::Task<> load()
    {
        // The screen may be deleted during the wait. The guard, made before it, tells whether
        // m_settled may still be touched afterwards.
        ScreenGuard guard(this);
        const ScriptedRead read = m_script.at(std::min(m_started++, m_script.size() - 1));
        QCoro::Task<bool> reading = m_page->read(scriptedAnswer(read), [this, read](QStringList rows) {
            // Throwing before the assignment leaves m_rows as it was, and the page ends in its
            // failure body.
            if (read.keepFails)
                throw StateError(QStringLiteral("unreadable row"));
            m_rows = std::move(rows);
        });
        const bool settled = co_await std::move(reading);
        if (guard.ok())
            m_settled.push_back(settled);
    }

    void build()
    {
        // Counted before the early return, so a build that adds no rows counts too; the stale-read
        // test compares this number to notice a rebuild that leaves the same view.
        ++m_builds;
        if (!m_page->showsContent())
            return;
        if (m_rows.isEmpty())
            m_page->column()->addWidget(ListPage::emptyText(pickText(m_language, "Τίποτα ακόμη.", "Nothing yet."),
                                                            QStringLiteral("scriptedEmpty"), m_page->canvas()));
        for (const QString& row : m_rows) {
            auto* label = new QLabel(row, m_page->canvas());
            label->setObjectName(QStringLiteral("scriptedRow"));
            m_page->column()->addWidget(label);
        }
    }

    ListPage* page() const { return m_page; }
    size_t started() const { return m_started; }
    int builds() const { return m_builds; }
    const std::vector<bool>& settled() const { return m_settled; }

private:
    std::vector<ScriptedRead> m_script;
    size_t m_started = 0;
    // One entry per load that ended while the screen lived, in the order they ended, not started:
    // true when the answer was used, a failure included, false when a newer read had overtaken it.
    std::vector<bool> m_settled;
    int m_builds = 0;
    QString m_language;
    QStringList m_rows;
    ListPage* m_page = nullptr;
};

class ListPageTest : public test::UiTest {
protected:
    void TearDown() override
    {
        // The fixture's members outlive TearDown(), so the screen is deleted by hand while what
        // UiTest set up still stands.
        m_screen.reset();
        UiTest::TearDown();
    }

    ScriptedListScreen& open(std::vector<ScriptedRead> script,
                             ListPage::Follow follow = ListPage::Follow::LanguageAndTheme)
    {
        // In a looping test the previous case's screen is deleted here, after the new one is
        // built. The new one's first read is already waiting when this returns.
        m_screen = std::make_unique<ScriptedListScreen>(std::move(script), follow);
        m_screen->resize(640, 480);
        m_screen->show();
        return *m_screen;
    }

    // Moves fake time on, then lets results arrive and dropped widgets be deleted. Spans add up:
    // after(50) and after(150) together reach a 200 ms read. after(0) lets a read of 0 ms answer.
    void after(int ms)
    {
        time().advance(std::chrono::milliseconds(ms));
        QCoreApplication::processEvents();
        test::runDeferredDeletes();
    }

    // What the column shows: the object names of its widgets, in order.
    QStringList shown() const
    {
        QStringList names;
        QVBoxLayout* column = m_screen->page()->column();
        for (int i = 0; i < column->count(); ++i)
            if (QWidget* widget = column->itemAt(i)->widget())
                names << widget->objectName();
        return names;
    }

    QStringList rowTexts() const
    {
        QStringList texts;
        // findChildren() also returns hidden rows, such as ones dropped but not yet deleted, so
        // they are left out.
        for (QLabel* label : m_screen->findChildren<QLabel*>(QStringLiteral("scriptedRow")))
            if (!label->isHidden())
                texts << label->text();
        return texts;
    }

    template <typename T> T* find(const char* name) const
    {
        return test::requiredChild<T>(m_screen.get(), QLatin1String(name));
    }

    std::unique_ptr<ScriptedListScreen> m_screen;
};

} // namespace

TEST_F(ListPageTest, EachStateShowsItsOwnBody)
{
    struct Case {
        const char* name;
        const char* language;
        ScriptedRead read;
        int waitMs;
        QStringList expected;
        QString text; // the error's or the empty text, and the retry button's
        QString retry;
    };
    // The first two cases stand on either side of the 100 ms answer: at 99 ms the busy bar still
    // shows, at 100 ms the rows do.
    const std::vector<Case> cases = {
        {"before the first read answers",
         "en",
         {100, {QStringLiteral("a")}, {}, false},
         99,
         {QStringLiteral("loadingBody")},
         {},
         {}},
        {"rows",
         "en",
         {100, {QStringLiteral("a"), QStringLiteral("b")}, {}, false},
         100,
         {QStringLiteral("scriptedRow"), QStringLiteral("scriptedRow")},
         {},
         {}},
        {"no rows", "en", {0, {}, {}, false}, 0, {QStringLiteral("scriptedEmpty")}, QStringLiteral("Nothing yet."), {}},
        {"no rows, Greek",
         "el",
         {0, {}, {}, false},
         0,
         {QStringLiteral("scriptedEmpty")},
         QString::fromUtf8("Τίποτα ακόμη."),
         {}},
        {"a failed read",
         "en",
         {10, {}, QStringLiteral("disk gone"), false},
         10,
         {QStringLiteral("loadFailure")},
         QStringLiteral("Bad state: disk gone"),
         QStringLiteral("Try again")},
        {"a failed read, Greek",
         "el",
         {10, {}, QStringLiteral("disk gone"), false},
         10,
         {QStringLiteral("loadFailure")},
         {},
         QString::fromUtf8("Δοκίμασε ξανά")},
        {"data the screen cannot keep",
         "en",
         {0, {QStringLiteral("a")}, {}, true},
         0,
         {QStringLiteral("loadFailure")},
         QStringLiteral("Bad state: unreadable row"),
         QStringLiteral("Try again")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen copies the language in its constructor, so it is set before open().
        LanguageController::instance().setLanguage(QLatin1String(c.language));
        ScriptedListScreen& screen = open({c.read});
        after(c.waitMs);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(screen.page()->isLoading(), c.expected == QStringList{QStringLiteral("loadingBody")});
        EXPECT_EQ(screen.page()->hasFailed(), c.expected == QStringList{QStringLiteral("loadFailure")});
        if (screen.page()->hasFailed()) {
            // An empty text means unchecked: the Greek failure compares only its retry button.
            if (!c.text.isEmpty()) {
                EXPECT_EQ(find<QLabel>("loadError")->text(), c.text);
            }
            EXPECT_EQ(find<QAbstractButton>("retryButton")->text(), c.retry);
        } else if (!c.text.isEmpty()) {
            EXPECT_EQ(find<QLabel>("scriptedEmpty")->text(), c.text);
        }
        if (c.expected.contains(QStringLiteral("scriptedRow"))) {
            EXPECT_EQ(rowTexts(), c.read.rows);
        }
    }
}

TEST_F(ListPageTest, TryAgainShowsTheBusyBarAndReadsAgain)
{
    ScriptedListScreen& screen = open(
        {{10, {}, QStringLiteral("disk gone"), false}, {10, {QStringLiteral("again")}, {}, false}});
    after(10);
    ASSERT_EQ(shown(), QStringList{QStringLiteral("loadFailure")});

    // The click leads to a second load(). Its read takes 10 ms, so after(0) finds it started but
    // unanswered.
    find<QAbstractButton>("retryButton")->click();
    after(0);
    EXPECT_EQ(screen.started(), 2u);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("loadingBody")});
    after(10);
    EXPECT_EQ(rowTexts(), QStringList{QStringLiteral("again")});
    EXPECT_FALSE(screen.page()->hasFailed());
    EXPECT_EQ(screen.settled(), (std::vector<bool>{true, true}));
}

TEST_F(ListPageTest, AStaleReadNeverReplacesANewerOne)
{
    struct Case {
        const char* name;
        ScriptedRead older; // asked first, answers last
        ScriptedRead newer;
        QStringList expected;
    };
    const QStringList newRows{QStringLiteral("new")};
    const std::vector<Case> cases = {
        {"older rows after newer rows",
         {200, {QStringLiteral("old")}, {}, false},
         {50, newRows, {}, false},
         {QStringLiteral("scriptedRow")}},
        {"older failure after newer rows",
         {200, {}, QStringLiteral("late"), false},
         {50, newRows, {}, false},
         {QStringLiteral("scriptedRow")}},
        {"older rows after a newer failure",
         {200, {QStringLiteral("old")}, {}, false},
         {50, {}, QStringLiteral("now"), false},
         {QStringLiteral("loadFailure")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedListScreen& screen = open({c.older, c.newer});
        // Both reads start at 0 ms: open() starts the older, this call the newer. The newer
        // answers at 50 ms, the older at 200 ms, when it must leave the column and the build count
        // alone.
        screen.load();
        after(50);
        const QStringList settledView = shown();
        const int builds = screen.builds();
        EXPECT_EQ(settledView, c.expected);
        after(150);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(screen.builds(), builds) << "the stale answer touches nothing";
        if (c.expected.contains(QStringLiteral("scriptedRow"))) {
            EXPECT_EQ(rowTexts(), newRows);
        }
        EXPECT_EQ(screen.settled(), (std::vector<bool>{true, false}));
    }
}

TEST_F(ListPageTest, AReadAnsweringAfterThePageClosedTouchesNothing)
{
    ScriptedListScreen& screen = open({{100, {QStringLiteral("late")}, {}, false}});
    QPointer<ListPage> page = screen.page();
    // The page goes with its screen while the read still waits for its 100 ms.
    m_screen.reset();
    EXPECT_TRUE(page.isNull());
    after(100); // the answer finds no page; a use of the deleted screen would crash here
}

TEST_F(ListPageTest, TheFailureFollowsTheLanguageOnlyWhenThePageDoes)
{
    for (const ListPage::Follow follow : {ListPage::Follow::LanguageAndTheme, ListPage::Follow::Theme}) {
        LanguageController::instance().setLanguage(QStringLiteral("en"));
        open({{0, {}, QStringLiteral("disk gone"), false}}, follow);
        after(0);
        LanguageController::instance().setLanguage(QStringLiteral("el"));
        after(0);
        // A page that follows only the theme keeps the caption made while the language was
        // English; one that follows the language too shows the Greek one.
        EXPECT_EQ(find<QAbstractButton>("retryButton")->text(),
                  follow == ListPage::Follow::Theme ? QStringLiteral("Try again") : QString::fromUtf8("Δοκίμασε ξανά"));
    }
}

TEST_F(ListPageTest, WritesElsewhereReadAgainOnceWhileTheRowsStayShown)
{
    struct Case {
        const char* name;
        std::vector<RecordsChanged> notices; // all in one turn
        bool readsAgain;
    };
    const QString table = QLatin1String(kScriptedTable);
    const std::vector<Case> cases = {
        {"three writes of the page's table and boat",
         {{{table}, kScriptedBoat}, {{table}, kScriptedBoat}, {{table}, kScriptedBoat}},
         true},
        {"an account-wide write of the table", {{{table}, std::nullopt}}, true},
        {"the table of another boat", {{{table}, kScriptedBoat + 1}}, false},
        {"another table of the boat", {{{QStringLiteral("fuel_log")}, kScriptedBoat}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedListScreen& screen = open(
            {{0, {QStringLiteral("a")}, {}, false}, {100, {QStringLiteral("b")}, {}, false}});
        after(0);
        // Notices of one turn are folded into a single read: three of them take started() from 1
        // to 2, not to 4. A notice counts when its table matches and its boat is 7 or not given.
        for (const RecordsChanged& notice : c.notices)
            RecordsNotifier::instance().announce(notice);
        QCoreApplication::processEvents();
        EXPECT_EQ(screen.started(), 1u) << "read before the timer's next turn";
        after(0);
        EXPECT_EQ(screen.started(), c.readsAgain ? 2u : 1u);
        EXPECT_EQ(screen.page()->followedForTesting(), c.readsAgain ? 1 : 0);
        // No busy bar while the page reads again: the last rows stay until the new ones are in.
        EXPECT_EQ(rowTexts(), QStringList{QStringLiteral("a")});
        after(100);
        EXPECT_EQ(rowTexts(), QStringList{c.readsAgain ? QStringLiteral("b") : QStringLiteral("a")});
    }
}

TEST_F(ListPageTest, AReadAfterAWriteElsewhereOvertakesAnOlderOne)
{
    ScriptedListScreen& screen = open({{0, {QStringLiteral("a")}, {}, false},
                                       {200, {QStringLiteral("old")}, {}, false},
                                       {50, {QStringLiteral("new")}, {}, false}});
    after(0);
    // This load takes the 200 ms read; the notice below leads to the third read, of 50 ms. At 50
    // ms "new" is shown, and at 200 ms the late "old" answer is refused.
    screen.load();
    RecordsNotifier::instance().announce({{QLatin1String(kScriptedTable)}, kScriptedBoat});
    after(0);
    after(50);
    EXPECT_EQ(rowTexts(), QStringList{QStringLiteral("new")});
    after(150);
    EXPECT_EQ(rowTexts(), QStringList{QStringLiteral("new")});
    EXPECT_EQ(screen.settled(), (std::vector<bool>{true, true, false}));
}
