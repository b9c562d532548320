/*
 * Builds community posts and drafts as JSON and checks which of them a board shows for a given
 * mode, filter and day. Most filters read labelled lines in the post's body, so the helpers
 * compose bodies line by line and the tests vary one line or one filter at a time. Posts go
 * through matchesPost or a CommunityPostMatcher, which must agree, while drafts go through
 * matchesDraft, which looks at fewer choices. The later tests cover the parts on their own: date
 * parsing, shared options, clearing a filter and the date range's text and bounds.
 */
#include "app/community/community_board_filter.h"
#include "app/community/listing_availability.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// A fixed day in place of the clock, so that which calendar days count as past does not change
// with the date of the run.
const QDate kBoardToday(2026, 12, 19);

// The specialty is the same for each post built here; a test that needs another one replaces it
// afterwards with insert().
JsonValue boardPost(const char* id, const char* category, const char* title, const QStringList& bodyLines)
{
    JsonValue post = JsonValue::object();
    post.insert(QStringLiteral("id"), id);
    post.insert(QStringLiteral("category"), category);
    post.insert(QStringLiteral("specialty"), QStringLiteral("deckhand"));
    post.insert(QStringLiteral("title"), title);
    post.insert(QStringLiteral("body"), bodyLines.join(QLatin1Char('\n')));
    return post;
}

// A crew offer with these body lines before its description.
JsonValue crewOffer(const QStringList& lines)
{
    // The empty string becomes a blank line between the labelled lines and the description. With
    // no lines at all the body starts with that blank line.
    return boardPost("offer", "crew", "Deckhand for the season",
                     lines + QStringList{QString(), QStringLiteral("Two weeks at sea.")});
}

JsonValue seekingWork(const QStringList& lines)
{
    // The first line is the marker that turns a crew post into one from a member seeking work.
    // Without it the same category reads as a boat hiring.
    return boardPost("seeker", "crew", "Skipper available",
                     QStringList{QStringLiteral("Αγγελία: Αναζητώ εργασία")} + lines);
}

// The availability line of a CV that marks these days.
QString availabilityLine(std::initializer_list<std::pair<const char*, const char*>> days)
{
    // The calendar line is written by ListingAvailability itself, so these tests read the format
    // the program produces and not a copy of it typed here.
    JsonValue dates = JsonValue::object();
    for (const auto& [day, status] : days)
        dates.insert(QString::fromLatin1(day), status);
    JsonValue cv = JsonValue::object();
    cv.insert(QStringLiteral("dates"), dates);
    return QStringLiteral("Δημόσιες διαθέσιμες ημέρες: ") + ListingAvailability::fromCv(cv, kBoardToday);
}

// Without arguments the board shows crew posts of both kinds, so a test's filter alone decides.
// seeking narrows it to one kind, and focus to the post with that id.
CommunityBoardMode jobsBoard(std::optional<bool> seeking = std::nullopt, std::optional<QString> focus = std::nullopt)
{
    return CommunityBoardMode{true, seeking, std::move(focus)};
}

// Returns an optional so that a table can hold ranges and std::nullopt in the same column.
std::optional<CommunityDateRange> range(QDate start, QDate end)
{
    return CommunityDateRange{start, end};
}

} // namespace

TEST(CommunityBoardFilterTest, BodyFieldsMatchTheChosenOptionsByTheirLabelsInEitherLanguage)
{
    struct FieldCase {
        const char* what;
        JsonValue post;
        CommunityBoardFilter filter;
        bool shown;
    };
    // Starts from a default filter and lets the caller set one field, so each case differs from no
    // filter in just that choice.
    auto filter = [](auto set) {
        CommunityBoardFilter f;
        set(f);
        return f;
    };
    const auto vesselType = [&](const char* key) {
        return filter([&](CommunityBoardFilter& f) { f.vesselType = key; });
    };
    const auto vesselSize = [&](const char* key) {
        return filter([&](CommunityBoardFilter& f) { f.vesselSize = key; });
    };
    const auto area = [&](const char* key) { return filter([&](CommunityBoardFilter& f) { f.area = key; }); };
    // Employment is chosen by its label, where vessel type, vessel size and area are chosen by a
    // key. That is why the English wording of the same employment does not match below.
    const auto employment = [&](const char* label) {
        return filter([&](CommunityBoardFilter& f) { f.employment = QString::fromUtf8(label); });
    };

    // Type and size share one line, separated by a slash, and the size label holds an en dash
    // (U+2013). A plain hyphen there would be different text from the label.
    const JsonValue greekVessel = crewOffer({QString::fromUtf8("Σκάφος: Ιστιοπλοϊκό / 12\u201318 μ.")});
    const JsonValue englishVessel = crewOffer({QString::fromUtf8("Σκάφος: Sailing yacht / 12\u201318 m")});
    const JsonValue noVessel = crewOffer({QStringLiteral("Περιοχή: Κρήτη")});
    const auto areaPost = [](const char* value) {
        return crewOffer({QStringLiteral("Περιοχή: ") + QString::fromUtf8(value)});
    };

    // The area key "other" is for a value that names no listed area. Galaxidi alone passes, and so
    // does the other entry followed by Galaxidi, but Crete followed by Chania does not, because
    // Crete is listed. A post with no area line fails it too, so a missing line is not read as an
    // unlisted area. A key that is in no table matches nothing; it does not switch the filter off.
    const FieldCase cases[] = {
        {"Greek vessel line, its type", greekVessel, vesselType("sailing"), true},
        {"Greek vessel line, its size", greekVessel, vesselSize("12to18"), true},
        {"Greek vessel line, another size", greekVessel, vesselSize("18to24"), false},
        {"Greek vessel line, another type", greekVessel, vesselType("catamaran"), false},
        {"English vessel line, its type", englishVessel, vesselType("sailing"), true},
        {"English vessel line, its size", englishVessel, vesselSize("12to18"), true},
        {"English vessel line, another size", englishVessel, vesselSize("18to24"), false},
        {"no vessel line, a type", noVessel, vesselType("sailing"), false},
        {"no vessel line, a size", noVessel, vesselSize("12to18"), false},
        {"no vessel line, no vessel filter", noVessel, CommunityBoardFilter{}, true},
        {"a type key no table holds", greekVessel, vesselType("yawl"), false},

        {"Cyclades by its Greek label", areaPost("Κυκλάδες"), area("cyclades"), true},
        {"Cyclades with free text after it", areaPost("Cyclades / Naxos"), area("cyclades"), true},
        {"Cyclades in capitals", areaPost("CYCLADES / Naxos"), area("cyclades"), true},
        {"Paros is not the Cyclades label", areaPost("Paros / Antiparos"), area("cyclades"), false},
        {"Paros by its own label", areaPost("Paros / Antiparos"), area("paros"), true},
        {"no area line, an area", noVessel, area("attica"), false},
        {"other: a port no table holds", areaPost("Galaxidi"), area("other"), true},
        {"other: the other entry with a port", areaPost("Άλλη περιοχή / λιμάνι / Galaxidi"), area("other"), true},
        {"other: the other entry in English", areaPost("Other area / port / Galaxidi"), area("other"), true},
        {"other: a listed area", areaPost("Κρήτη"), area("other"), false},
        {"other: a listed area with a port", areaPost("Crete / Chania"), area("other"), false},
        {"other: no area line", greekVessel, area("other"), false},

        {"employment by its Greek label", crewOffer({QStringLiteral("Απασχόληση: Εποχική")}), employment("Εποχική"),
         true},
        {"employment written in English", crewOffer({QStringLiteral("Απασχόληση: Seasonal")}), employment("Εποχική"),
         false},
        {"employment compared with case", crewOffer({QStringLiteral("Απασχόληση: εποχική")}), employment("Εποχική"),
         false},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(matchesPost(c.post, c.filter, jobsBoard(), kBoardToday), c.shown) << c.what;
}

TEST(CommunityBoardFilterTest, KeywordsAreFoundInTitleOrBodyLowerCasedLetterByLetterWithAccentsKept)
{
    struct KeywordCase {
        const char* keywords;
        bool shown;
    };
    // The searched text is the title, one space and then the body. The two area and port lines
    // therefore stand between "season" and "Two", which is why those words are not found side by
    // side.
    const JsonValue post = crewOffer({QStringLiteral("Περιοχή: Κυκλάδες / Νάξος"), QStringLiteral("Port: Izmir")});
    // Full Unicode lower-casing turns U+0130 into two code points, an i and a combining dot, and
    // that pair would not be found in "Izmir". Mapping one letter to one letter gives a plain i,
    // so it is found. Keywords that are blank after trimming filter nothing.
    const KeywordCase cases[] = {
        {"  DECKHAND ", true}, // the title, trimmed and lower-cased
        {"season two", false}, // title then body, not words in any order
        {"season\ntwo", false},
        {"weeks at sea", true}, // the description
        {"Νάξος", true},
        {"ναξος", false}, // accents are kept
        {"\u0130zmir", true}, // one letter to one letter: dotted capital I becomes i
        {"deckhand for the season περιοχή", true}, // title, a space, then the body
        {"   ", true},
    };
    for (const KeywordCase& c : cases) {
        CommunityBoardFilter filter;
        filter.keywords = QString::fromUtf8(c.keywords);
        EXPECT_EQ(matchesPost(post, filter, jobsBoard(), kBoardToday), c.shown) << c.keywords;
    }

    // A post without a title still offers its body.
    JsonValue untitled = post;
    // Removes the key itself, which is a different case from an empty title.
    untitled.remove(QStringLiteral("title"));
    CommunityBoardFilter filter;
    // Latin letters do not find the Greek spelling of the island in the body, while the port
    // written in Latin letters is found. The pair shows that the body is still searched and that
    // nothing is transliterated.
    filter.keywords = QStringLiteral("naxos");
    EXPECT_FALSE(matchesPost(untitled, filter, jobsBoard(), kBoardToday));
    filter.keywords = QStringLiteral("izmir");
    EXPECT_TRUE(matchesPost(untitled, filter, jobsBoard(), kBoardToday));
}

TEST(CommunityBoardFilterTest, DateLinesOverlapTheRangeWithBothEndsCounted)
{
    struct DatesCase {
        const char* what;
        const char* line;
        std::optional<CommunityDateRange> range;
        bool shown;
    };
    // Overlap means that the listing starts no later than the range ends and ends no earlier than
    // the range starts. A range from 30 June to 5 July shares the single day 30 June and matches;
    // one from 1 July shares none.
    const char* june = "1/6/2025 - 30/6/2025";
    // The unreadable lines are paired with a range covering all of 2025, so a refusal can come
    // only from the line and not from its dates. A line has to be two real dates, in order, with a
    // spaced hyphen between them. Reversed dates are not swapped. Without a range the line is not
    // judged at all, so even a broken one passes.
    const DatesCase cases[] = {
        {"range starting on the last day", june, range({2025, 6, 30}, {2025, 7, 5}), true},
        {"range ending on the first day", june, range({2025, 5, 20}, {2025, 6, 1}), true},
        {"range after the listing", june, range({2025, 7, 1}, {2025, 7, 3}), false},
        {"range before the listing", june, range({2025, 5, 1}, {2025, 5, 31}), false},
        {"range inside the listing", june, range({2025, 6, 10}, {2025, 6, 10}), true},
        {"leading zeros", "01/06/2025 - 30/06/2025", range({2025, 6, 30}, {2025, 6, 30}), true},
        {"31 February", "31/2/2025 - 5/3/2025", range({2025, 1, 1}, {2025, 12, 31}), false},
        {"hyphen without spaces", "1/6/2025-30/6/2025", range({2025, 1, 1}, {2025, 12, 31}), false},
        {"last day before the first", "30/6/2025 - 1/6/2025", range({2025, 1, 1}, {2025, 12, 31}), false},
        {"three dates", "1/6/2025 - 2/6/2025 - 3/6/2025", range({2025, 1, 1}, {2025, 12, 31}), false},
        {"no range, a broken line", "31/2/2025", std::nullopt, true},
    };
    for (const DatesCase& c : cases) {
        const JsonValue post = crewOffer({QStringLiteral("Ημερομηνίες: ") + QString::fromUtf8(c.line)});
        CommunityBoardFilter filter;
        filter.dateRange = c.range;
        EXPECT_EQ(matchesPost(post, filter, jobsBoard(), kBoardToday), c.shown) << c.what;
        // The same table runs through the date check alone, so a difference from the full filter
        // would point to something other than the dates.
        EXPECT_EQ(matchesCrewDates(post, c.range, kBoardToday), c.shown) << c.what;
    }
    // A chosen range hides an offer that gives no dates; a missing line does not mean that any
    // date suits.
    EXPECT_FALSE(matchesCrewDates(crewOffer({}), range({2025, 1, 1}, {2025, 12, 31}), kBoardToday)) << "no dates line";
}

TEST(CommunityBoardFilterTest, ASeekingWorkPostMeetsARangeOnlyByAFutureAvailableDayInIt)
{
    struct CalendarCase {
        const char* what;
        JsonValue post;
        std::optional<CommunityDateRange> range;
        bool shown;
    };
    // The board's day is 19 December, so the free day on the 5th is past and the one on the 28th
    // is booked. A range over the whole of December still finds nothing.
    const QString pastOnly = availabilityLine({{"2026-12-05", "available"}, {"2026-12-28", "booked"}});
    // Free on the 28th and 29th, with a booked day before them and an off day after. Ranges that
    // end on the 27th or start on the 30th touch days in the calendar but no free one.
    const QString future = availabilityLine({{"2026-12-05", "available"},
                                             {"2026-12-27", "booked"},
                                             {"2026-12-28", "available"},
                                             {"2026-12-29", "available"},
                                             {"2026-12-30", "off"}});
    const QString todayFree = availabilityLine({{"2026-12-19", "available"}});
    // Would satisfy the December ranges it is paired with. In the unreadable calendar case,
    // falling back to this line would show the post, and the test would notice.
    const QString covering = QStringLiteral("Ημερομηνίες: 1/12/2026 - 31/12/2026");

    // The kind of post decides which line is read. A seeker with a calendar line is judged by that
    // line even when it cannot be read, and the dates line counts only when there is no calendar.
    // An offer is judged by its dates line, so its past-only calendar does not hide it.
    const CalendarCase cases[] = {
        {"only past days are available", seekingWork({pastOnly}), range({2026, 12, 1}, {2026, 12, 31}), false},
        {"a future available day inside", seekingWork({future}), range({2026, 12, 20}, {2026, 12, 31}), true},
        {"range of that one day", seekingWork({future}), range({2026, 12, 29}, {2026, 12, 29}), true},
        {"range over booked and off days", seekingWork({future}), range({2026, 12, 30}, {2027, 1, 31}), false},
        {"range ending before the free days", seekingWork({future}), range({2026, 12, 20}, {2026, 12, 27}), false},
        {"today itself is not past", seekingWork({todayFree}), range({2026, 12, 19}, {2026, 12, 19}), true},
        {"an unreadable calendar ignores the dates line",
         seekingWork({QStringLiteral("Δημόσιες διαθέσιμες ημέρες: garbage"), covering}),
         range({2026, 12, 20}, {2026, 12, 31}), false},
        {"no calendar: the dates line decides", seekingWork({covering}), range({2026, 12, 20}, {2026, 12, 31}), true},
        {"a crew offer is read by its dates line", crewOffer({pastOnly, covering}),
         range({2026, 12, 20}, {2026, 12, 31}), true},
        {"no range", seekingWork({pastOnly}), std::nullopt, true},
    };
    for (const CalendarCase& c : cases) {
        EXPECT_EQ(matchesCrewDates(c.post, c.range, kBoardToday), c.shown) << c.what;
        CommunityBoardFilter filter;
        filter.dateRange = c.range;
        EXPECT_EQ(matchesPost(c.post, filter, jobsBoard(), kBoardToday), c.shown) << c.what;
    }
}

TEST(CommunityBoardFilterTest, TheBoardsModeAndChoicesDecideWhichPostsItShows)
{
    const JsonValue offer = crewOffer({QStringLiteral("Περιοχή: Κρήτη")});
    const JsonValue seeker = seekingWork({QStringLiteral("Περιοχή: Κρήτη")});
    // The marker line counts wherever it stands; outside crew it marks nothing.
    const JsonValue lateMarker = boardPost(
        "late", "crew", "Cook", {QStringLiteral("Περιοχή: Κρήτη"), QStringLiteral("Αγγελία: Αναζητώ εργασία")});
    // Carries the marker line in another category, to show that the category is checked before the
    // marker has a meaning.
    JsonValue technical = boardPost("tech", "technical", "Engine help", {QStringLiteral("Αγγελία: Αναζητώ εργασία")});
    technical.insert(QStringLiteral("specialty"), QStringLiteral("mechanic"));
    const JsonValue discussion = boardPost("talk", "discussion", "Anchoring", {QStringLiteral("Περιοχή: Κρήτη")});
    // The expected ids below are compared as lists, so they have to follow this order.
    const std::vector<JsonValue> posts = {offer, seeker, lateMarker, technical, discussion};

    struct ModeCase {
        const char* what;
        CommunityBoardMode mode;
        CommunityBoardFilter filter;
        QStringList shown;
    };
    auto with = [](auto set) {
        CommunityBoardFilter f;
        set(f);
        return f;
    };
    // The mode, the focus and the filter all have to agree; none overrides another. A board fixed
    // to hiring with the job seekers segment is therefore empty, and a focused post still
    // disappears when its area does not match. Outside jobs mode the keywords, area and dates are
    // set to values that neither remaining post meets, yet both are shown, because those filters
    // apply to crew posts.
    const ModeCase cases[] = {
        {"jobs mode: crew only", jobsBoard(), {}, {"offer", "seeker", "late"}},
        {"outside jobs mode: everything but crew", CommunityBoardMode{}, {}, {"tech", "talk"}},
        {"seeking work", jobsBoard(true), {}, {"seeker", "late"}},
        {"boats hiring", jobsBoard(false), {}, {"offer"}},
        {"segment job seekers", jobsBoard(), with([](auto& f) { f.segment = "work"; }), {"seeker", "late"}},
        {"segment crew wanted", jobsBoard(), with([](auto& f) { f.segment = "crew"; }), {"offer"}},
        {"segment against the fixed mode", jobsBoard(false), with([](auto& f) { f.segment = "work"; }), {}},
        {"area on the crew board", jobsBoard(), with([](auto& f) { f.area = "crete"; }), {"offer", "seeker", "late"}},
        {"focused seeker", jobsBoard(true, QStringLiteral("seeker")), {}, {"seeker"}},
        {"focused offer on the seeking-work board", jobsBoard(true, QStringLiteral("offer")), {}, {}},
        {"focused crew post outside jobs mode",
         CommunityBoardMode{false, std::nullopt, QStringLiteral("offer")},
         {},
         {}},
        {"focused post that fails a filter",
         jobsBoard(std::nullopt, QStringLiteral("seeker")),
         with([](auto& f) { f.area = "ionian"; }),
         {}},
        {"category", CommunityBoardMode{}, with([](auto& f) { f.category = "technical"; }), {"tech"}},
        {"specialty", CommunityBoardMode{}, with([](auto& f) { f.specialty = "mechanic"; }), {"tech"}},
        {"specialty on the crew board", jobsBoard(), with([](auto& f) { f.specialty = "mechanic"; }), {}},
        {"body filters do not reach other categories",
         CommunityBoardMode{},
         with([](auto& f) {
             f.keywords = "nothing like this";
             f.area = "ionian";
             f.dateRange = CommunityDateRange{{2030, 1, 1}, {2030, 1, 2}};
         }),
         {"tech", "talk"}},
    };
    for (const ModeCase& c : cases) {
        QStringList shown;
        // One matcher serves all the posts of a case, so a result that depended on the posts seen
        // before would show up against matchesPost, which starts afresh for each post.
        const CommunityPostMatcher matcher(c.filter, c.mode, kBoardToday);
        for (const JsonValue& post : posts) {
            if (matcher.matches(CommunityBoardPost::from(post)))
                shown << post.value(QStringLiteral("id")).toString();
            EXPECT_EQ(matchesPost(post, c.filter, c.mode, kBoardToday), matcher.matches(CommunityBoardPost::from(post)))
                << c.what;
        }
        EXPECT_EQ(shown, c.shown) << c.what;
    }
    EXPECT_FALSE(isSeekingWork(technical));
    EXPECT_TRUE(isSeekingWork(lateMarker));
}

TEST(CommunityBoardFilterTest, SavedListingsFollowOnlyTheModeCategoryAndSpecialty)
{
    // Naming std::pair on the first entry gives the list its element type; the braced entries
    // after it cannot be deduced by themselves and are converted to that type.
    auto draft = [](const char* id, const char* category, const char* specialty, const char* body) {
        JsonValue d = JsonValue::object();
        for (const auto& [key, value] : {std::pair{"id", id},
                                         {"category", category},
                                         {"specialty", specialty},
                                         {"title", "t"},
                                         {"body", body},
                                         {"updatedAt", "2026-12-01T10:00:00Z"}})
            d.insert(QString::fromLatin1(key), QString::fromUtf8(value));
        return d;
    };
    // Two crew drafts, one on each side of the marker line, and two from outside crew, so that
    // jobs mode and the seeking choice each split the list.
    const std::vector<JsonValue> drafts = {draft("hire", "crew", "deckhand", "Περιοχή: Κρήτη"),
                                           draft("seek", "crew", "skipper", "Αγγελία: Αναζητώ εργασία"),
                                           draft("fix", "freelancers", "mechanic", ""),
                                           draft("chat", "discussion", "", "")};
    // Filled with choices that would each hide drafts if they were applied. The crew segment, for
    // example, would drop the "seek" draft, yet the case below expects it to stay.
    CommunityBoardFilter everything;
    everything.keywords = QStringLiteral("zzz");
    everything.area = QStringLiteral("ionian");
    everything.employment = QStringLiteral("Μόνιμη");
    everything.vesselType = QStringLiteral("rib");
    everything.segment = QStringLiteral("crew");
    everything.dateRange = CommunityDateRange{{2030, 1, 1}, {2030, 1, 2}};

    struct DraftCase {
        const char* what;
        CommunityBoardMode mode;
        CommunityBoardFilter filter;
        QStringList shown;
    };
    auto with = [](auto set) {
        CommunityBoardFilter f;
        set(f);
        return f;
    };
    // The focus names an id that none of the drafts has, so the jobs board would be empty if a
    // focus reached drafts.
    const DraftCase cases[] = {
        {"jobs mode", jobsBoard(), {}, {"hire", "seek"}},
        {"outside jobs mode", CommunityBoardMode{}, {}, {"fix", "chat"}},
        {"seeking work", jobsBoard(true), {}, {"seek"}},
        {"hiring", jobsBoard(false), {}, {"hire"}},
        {"a focus and the post-only filters pass drafts",
         jobsBoard(std::nullopt, QStringLiteral("elsewhere")),
         everything,
         {"hire", "seek"}},
        {"category", CommunityBoardMode{}, with([](auto& f) { f.category = "freelancers"; }), {"fix"}},
        {"specialty", jobsBoard(), with([](auto& f) { f.specialty = "skipper"; }), {"seek"}},
    };
    for (const DraftCase& c : cases) {
        QStringList shown;
        for (const JsonValue& d : drafts) {
            if (matchesDraft(d, c.filter, c.mode))
                shown << d.value(QStringLiteral("id")).toString();
        }
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

TEST(CommunityBoardFilterTest, ClearingKeepsTheCategoryAndNothingElse)
{
    // The fields get values that differ from their defaults, because a field left at its default
    // could survive clearing unnoticed.
    CommunityBoardFilter filter;
    filter.category = QStringLiteral("freelancers");
    filter.specialty = QStringLiteral("mechanic");
    filter.keywords = QStringLiteral("engine");
    filter.area = QStringLiteral("crete");
    filter.employment = QStringLiteral("Εποχική");
    filter.vesselType = QStringLiteral("sailing");
    filter.vesselSize = QStringLiteral("under12");
    filter.dateRange = CommunityDateRange{{2026, 1, 1}, {2026, 2, 1}};
    filter.moreFilters = true;
    filter.segment = QStringLiteral("work");

    CommunityBoardFilter expected;
    expected.category = QStringLiteral("freelancers");
    EXPECT_EQ(filter.cleared(), expected);
    // Clearing an untouched filter changes nothing, so it can be done without checking first
    // whether a choice was made.
    EXPECT_EQ(CommunityBoardFilter{}.cleared(), CommunityBoardFilter{});
}

TEST(CommunityBoardFilterTest, CrewDatesAreRealDaysWrittenDayMonthYear)
{
    struct DateCase {
        const char* text;
        std::optional<QDate> date;
    };
    // Space around the whole text is trimmed, but a space or a sign inside a part is refused. Each
    // part has to be digits, although ordinary number parsing would accept "+1". 29 February is a
    // date in 2024 and not in 2025, and the long year does not fit in 32 bits.
    const DateCase cases[] = {
        {"1/6/2025", QDate(2025, 6, 1)},   {" 01/06/2025 ", QDate(2025, 6, 1)},
        {"29/2/2024", QDate(2024, 2, 29)}, {"29/2/2025", std::nullopt},
        {"31/4/2025", std::nullopt},       {"1/13/2025", std::nullopt},
        {"0/1/2025", std::nullopt},        {"1/6", std::nullopt},
        {"1/6/2025/1", std::nullopt},      {"a/6/2025", std::nullopt},
        {"+1/6/2025", std::nullopt},       {"1/ 6/2025", std::nullopt},
        {"1/6/99999999999", std::nullopt}, {"", std::nullopt},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(parseCrewDate(QString::fromUtf8(c.text)), c.date) << c.text;
}

TEST(CommunityBoardFilterTest, ASharedOptionIsNamedByEitherLabelAnywhereInTheValue)
{
    struct OptionCase {
        const char* value;
        const char* key;
        bool named;
    };
    // An empty key means that no option was chosen, so it matches even an empty value; a real key
    // needs a label to find. The label may stand in the middle of other text and in capitals, as
    // in "Big CATAMARAN / 15 m".
    const OptionCase cases[] = {
        {"", "", true},
        {"anything", "", true},
        {"", "catamaran", false},
        {"Big CATAMARAN / 15 m", "catamaran", true},
        {"Καταμαράν", "catamaran", true},
        {"Catamaran", "trimaran", false},
    };
    for (const OptionCase& c : cases)
        EXPECT_EQ(matchesSharedOption(QString::fromUtf8(c.value), vesselTypeOptions(), QString::fromLatin1(c.key)),
                  c.named)
            << c.value << " / " << c.key;
}

TEST(CommunityBoardFilterTest, TheDateButtonNamesTheRangeAndThePickerOffersElevenYears)
{
    // The text puts an en dash between the dates and writes no leading zeros. It is meant for
    // display: the date lines in listings use a hyphen.
    EXPECT_EQ(communityDateRangeText({{2025, 6, 1}, {2025, 6, 30}}), QString::fromUtf8("1/6/2025 \u2013 30/6/2025"));
    EXPECT_EQ(communityDateRangeText({{2026, 12, 19}, {2027, 1, 5}}), QString::fromUtf8("19/12/2026 \u2013 5/1/2027"));
    // Only the year of the given day counts: 2026 gives 1 January 2025 to 1 January 2036, one year
    // back and ten ahead. The next day falls in 2027 and moves both ends by a year. The
    // parentheses around the expected range are needed because the macro would otherwise split its
    // arguments at the commas inside the braces.
    EXPECT_EQ(communityDateRangeBounds(QDate(2026, 12, 31)), (CommunityDateRange{{2025, 1, 1}, {2036, 1, 1}}));
    EXPECT_EQ(communityDateRangeBounds(QDate(2027, 1, 1)), (CommunityDateRange{{2026, 1, 1}, {2037, 1, 1}}));
}
