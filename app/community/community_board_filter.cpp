/*
 * Decides which posts and drafts a board shows under a filter and a mode.
 * CommunityBoardPost::from() reads a post's JSON once into lower-cased texts, an area key and
 * either runs of available days or a first and last day. CommunityPostMatcher prepares the filter
 * in the same way, and its text searches hold only because both sides went through
 * boardFilterLower(). matchesPost() and matchesCrewDates() build both halves for a single post,
 * while matchesDraft() reads the JSON directly and applies fewer tests.
 */
#include "app/community/community_board_filter.h"

#include "app/community/listing_availability.h"
#include "app/community/listing_body.h"

#include <algorithm>

namespace pelorin {

namespace {

const QString kBoardFilterCrew = QStringLiteral("crew");
const QString kBoardFilterWork = QStringLiteral("work");
const QString kBoardFilterOtherArea = QStringLiteral("other");
const QString kBoardFilterDateJoin = QStringLiteral(" - ");

// Simple lower-case mappings one code point at a time: no context rules and no expansions,
// which a whole-string lowering would apply to a few letters.
QString boardFilterLower(QStringView text)
{
    QString lower;
    lower.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            lower.append(QChar(unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Both halves of a pair are lowered as one code point, and the extra step of i skips
            // the second half, which would otherwise be appended twice.
            const char32_t codePoint = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
            for (const QChar half : QChar::fromUcs4(QChar::toLower(codePoint)))
                lower.append(half);
            ++i;
        } else if (unit == 0x0130) {
            // The one letter whose full lowering expands: Qt then keeps it, the simple mapping is i.
            lower.append(QLatin1Char('i'));
        } else {
            for (const QChar half : QChar::fromUcs4(QChar::toLower(char32_t(unit))))
                lower.append(half);
        }
    }
    return lower;
}

// None means a missing key or a value that is not text, which stays distinct from an empty text: a
// post without a category differs from one whose category is "".
std::optional<QString> boardFilterText(const JsonValue& listing, const QString& key)
{
    const JsonValue* value = listing.isObject() ? listing.find(key) : nullptr;
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

QString boardFilterTextOrEmpty(const JsonValue& listing, const QString& key)
{
    return boardFilterText(listing, key).value_or(QString());
}

bool boardFilterIsSeekingWork(const std::optional<QString>& category, const QString& body)
{
    return category == kBoardFilterCrew && body.contains(ListingBody::kSeekingWorkLine);
}

// Entry i of the calendar stands for firstDay plus i days. An available day right after the last
// run extends it, any other opens a new one: with 1, 2 and 4 June available the runs are 1-2 June
// and 4-4 June.
std::vector<std::pair<QDate, QDate>> boardFilterAvailableRuns(const PublishedCalendar& calendar)
{
    std::vector<std::pair<QDate, QDate>> runs;
    for (size_t i = 0; i < calendar.days.size(); ++i) {
        if (calendar.days[i] != AvailabilityStatus::Available)
            continue;
        const QDate day = calendar.firstDay.addDays(qint64(i));
        if (!runs.empty() && runs.back().second.addDays(1) == day)
            runs.back().second = day;
        else
            runs.emplace_back(day, day);
    }
    return runs;
}

} // namespace

QString communityDateRangeText(const CommunityDateRange& range)
{
    const auto day = [](QDate date) {
        return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
    };
    return day(range.start) + QString::fromUtf8(" \u2013 ") + day(range.end);
}

CommunityDateRange communityDateRangeBounds(QDate today)
{
    return CommunityDateRange{QDate(today.year() - 1, 1, 1), QDate(today.year() + 10, 1, 1)};
}

CommunityBoardFilter CommunityBoardFilter::cleared() const
{
    // Starts from a default filter and copies the category back, so a field added to the struct is
    // cleared without a change here.
    CommunityBoardFilter fresh;
    fresh.category = category;
    return fresh;
}

CommunityBoardPost CommunityBoardPost::from(const JsonValue& post)
{
    CommunityBoardPost read;
    read.m_id = boardFilterText(post, QStringLiteral("id"));
    read.m_category = boardFilterText(post, QStringLiteral("category"));
    read.m_specialty = boardFilterText(post, QStringLiteral("specialty"));
    const QString body = boardFilterTextOrEmpty(post, QStringLiteral("body"));
    read.m_seekingWork = boardFilterIsSeekingWork(read.m_category, body);
    // The space keeps the title's last word and the body's first from running together into a word
    // that neither holds.
    read.m_searchText = boardFilterLower(boardFilterTextOrEmpty(post, QStringLiteral("title")) + QLatin1Char(' ')
                                         + body);
    read.m_employment = ListingBody::postField(post, ListingBody::kEmploymentLabel);
    read.m_area = ListingBody::postField(post, ListingBody::kAreaLabel);
    read.m_areaLower = boardFilterLower(read.m_area);
    if (const std::optional<ListingBody::ListedArea> listed = ListingBody::listedArea(read.m_area))
        read.m_areaKey = listed->key;
    read.m_vesselLower = boardFilterLower(ListingBody::postField(post, ListingBody::kVesselLabel));

    read.m_byCalendar = read.m_seekingWork && !ListingBody::postField(post, ListingBody::kAvailabilityLabel).isEmpty();
    // The choice is final: a job seeker's post with an availability line whose calendar cannot be
    // read keeps no runs and fails every date range, without falling back to its dates line.
    if (read.m_byCalendar) {
        if (const std::optional<PublishedCalendar> calendar = ListingAvailability::publishedCalendar(post))
            read.m_availableRuns = boardFilterAvailableRuns(*calendar);
    } else {
        const QStringList ends = ListingBody::postField(post, ListingBody::kDatesLabel).split(kBoardFilterDateJoin);
        // Needs exactly two dates around " - ", as in "1/6/2025 - 10/6/2025". An unreadable date
        // or an end before the start leaves both days unset, so matchesDates() can rely on their
        // order.
        if (ends.size() == 2) {
            const std::optional<QDate> first = parseCrewDate(ends[0]);
            const std::optional<QDate> last = parseCrewDate(ends[1]);
            if (first && last && *first <= *last) {
                read.m_firstDay = first;
                read.m_lastDay = last;
            }
        }
    }
    return read;
}

bool isSeekingWork(const JsonValue& listing)
{
    return boardFilterIsSeekingWork(boardFilterText(listing, QStringLiteral("category")),
                                    boardFilterTextOrEmpty(listing, QStringLiteral("body")));
}

bool matchesSharedOption(const QString& value, const ListingOptions& table, const QString& key)
{
    return CommunityChosenOption::from(table, key).named(boardFilterLower(value));
}

std::optional<QDate> parseCrewDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts[i];
        // toInt() alone would also take a sign or surrounding spaces, so "+5" is refused here. A
        // number too large for an int passes this test but then leaves ok false.
        const bool digits = !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c.unicode() >= u'0' && c.unicode() <= u'9';
        });
        bool ok = false;
        numbers[i] = digits ? part.toInt(&ok) : 0;
        if (!ok)
            return std::nullopt;
    }
    // A day past the month's end is refused rather than carried into the next month.
    if (!QDate::isValid(numbers[2], numbers[1], numbers[0]))
        return std::nullopt;
    return QDate(numbers[2], numbers[1], numbers[0]);
}

CommunityChosenOption CommunityChosenOption::from(const ListingOptions& table, const QString& key)
{
    CommunityChosenOption chosen;
    if (key.isEmpty())
        return chosen;
    // Any key, even one the table lacks, ends the "matches everything" state; an unknown key
    // leaves known false and so names no value.
    chosen.any = false;
    if (const ListingOption* option = findListingOption(table, key)) {
        chosen.known = true;
        chosen.greek = boardFilterLower(option->greek);
        chosen.english = boardFilterLower(option->english);
    }
    return chosen;
}

bool CommunityChosenOption::named(const QString& lowerValue) const
{
    // The test of known must come first: an unknown key has empty labels, and contains() is true
    // for an empty text, so every value would match.
    return any || (known && (lowerValue.contains(greek) || lowerValue.contains(english)));
}

// Keywords are trimmed and then kept as one phrase: "second engineer" must appear in that order
// with one space between, and a text of spaces alone filters nothing.
CommunityPostMatcher::CommunityPostMatcher(const CommunityBoardFilter& filter, const CommunityBoardMode& mode,
                                           QDate today)
    : m_filter(filter), m_mode(mode), m_today(today), m_keywords(boardFilterLower(filter.keywords.trimmed())),
      m_area(CommunityChosenOption::from(areaOptions(), filter.area)),
      m_vesselType(CommunityChosenOption::from(vesselTypeOptions(), filter.vesselType)),
      m_vesselSize(CommunityChosenOption::from(vesselSizeOptions(), filter.vesselSize))
{
}

bool CommunityPostMatcher::matchesDates(const CommunityBoardPost& post) const
{
    const std::optional<CommunityDateRange>& range = m_filter.dateRange;
    if (!range)
        return true;
    if (post.m_byCalendar) {
        // Days before today are cut off the range. With today 10 June and a range of 1-20 June, a
        // run of 5-9 June fails (10 is after 9), while 8-12 June passes (10 is not after 12). A
        // range wholly in the past matches no run.
        const QDate from = std::max(m_today, range->start);
        return std::any_of(post.m_availableRuns.begin(), post.m_availableRuns.end(),
                           [&](const std::pair<QDate, QDate>& run) {
            return std::max(run.first, from) <= std::min(run.second, range->end);
        });
    }
    if (!post.m_firstDay || !post.m_lastDay)
        return false;
    // Two spans overlap when each starts no later than the other ends, so a post for 1-10 June
    // matches a range of 10-20 June through the shared day. Today plays no part for these posts.
    return *post.m_lastDay >= range->start && *post.m_firstDay <= range->end;
}

bool CommunityPostMatcher::matches(const CommunityBoardPost& post) const
{
    if (m_mode.focusPostId && post.m_id != m_mode.focusPostId)
        return false;
    // Splits the posts between the two kinds of board: crew posts pass only in jobs mode, and all
    // others, including those with no category, only outside it.
    if ((post.m_category == kBoardFilterCrew) != m_mode.jobsMode)
        return false;
    if (m_filter.category && post.m_category != m_filter.category)
        return false;
    if (m_filter.specialty && post.m_specialty != m_filter.specialty)
        return false;
    // Outside jobs mode the decision ends here, so keywords, dates and the other crew filters have
    // no effect even when set.
    if (!m_mode.jobsMode)
        return true;

    if (m_mode.seekingWork && post.m_seekingWork != *m_mode.seekingWork)
        return false;
    // The board's fixed mode and the chosen segment are separate tests and both must pass; a
    // segment other than "work" or "crew" restricts nothing.
    if ((m_filter.segment == kBoardFilterWork && !post.m_seekingWork)
        || (m_filter.segment == kBoardFilterCrew && post.m_seekingWork))
        return false;
    if (!m_keywords.isEmpty() && !post.m_searchText.contains(m_keywords))
        return false;
    if (!m_filter.employment.isEmpty() && post.m_employment != m_filter.employment)
        return false;
    if (m_filter.area == kBoardFilterOtherArea) {
        // Free text naming no listed area counts as another area, as does the "other" entry itself.
        if (post.m_area.isEmpty() || !(post.m_areaKey.isEmpty() || post.m_areaKey == kBoardFilterOtherArea))
            return false;
    } else if (!m_area.named(post.m_areaLower)) {
        return false;
    }
    // Type and size are both looked for in the one vessel text, so with both chosen it must name
    // both.
    if (!m_vesselType.named(post.m_vesselLower) || !m_vesselSize.named(post.m_vesselLower))
        return false;
    return matchesDates(post);
}

bool matchesCrewDates(const JsonValue& post, const std::optional<CommunityDateRange>& range, QDate today)
{
    CommunityBoardFilter filter;
    filter.dateRange = range;
    // The default mode is enough, since matchesDates() reads only the range and today.
    return CommunityPostMatcher(filter, CommunityBoardMode{}, today).matchesDates(CommunityBoardPost::from(post));
}

bool matchesPost(const JsonValue& post, const CommunityBoardFilter& filter, const CommunityBoardMode& mode, QDate today)
{
    // Reads the post and prepares the filter on each call; for a whole list, one matcher over
    // stored CommunityBoardPost objects avoids the repeated work.
    return CommunityPostMatcher(filter, mode, today).matches(CommunityBoardPost::from(post));
}

bool matchesDraft(const JsonValue& draft, const CommunityBoardFilter& filter, const CommunityBoardMode& mode)
{
    const std::optional<QString> category = boardFilterText(draft, QStringLiteral("category"));
    if ((category == kBoardFilterCrew) != mode.jobsMode)
        return false;
    if (mode.seekingWork && isSeekingWork(draft) != *mode.seekingWork)
        return false;
    if (filter.category && category != filter.category)
        return false;
    return !filter.specialty || boardFilterText(draft, QStringLiteral("specialty")) == filter.specialty;
}

} // namespace pelorin
