#pragma once

#include "app/core/json_value.h"
#include "app/maritime_cv/listing_options.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// Both ends are calendar days and count as inside; the start is never after the end.
struct CommunityDateRange {
    QDate start;
    QDate end;

    bool operator==(const CommunityDateRange&) const = default;
};

// The range as the date button shows it: day/month/year without leading zeros, joined by an en
// dash with a space either side.
QString communityDateRangeText(const CommunityDateRange& range);
// The days a range is picked from: 1 January of last year to 1 January ten years on.
CommunityDateRange communityDateRangeBounds(QDate today);

// What a board page narrows its loaded posts by; nothing of it goes to the server.
struct CommunityBoardFilter {
    std::optional<QString> category;
    std::optional<QString> specialty;
    QString keywords;
    // An area key, or empty for all.
    QString area;
    // An employment type's Greek label, or empty for all.
    QString employment;
    QString vesselType;
    QString vesselSize;
    std::optional<CommunityDateRange> dateRange;
    bool moreFilters = false;
    // Empty (all), "crew" (crew wanted) or "work" (job seekers).
    QString segment;

    // Every filter back to its start, except the chosen category.
    CommunityBoardFilter cleared() const;

    bool operator==(const CommunityBoardFilter&) const = default;
};

// The board page's fixed arguments that decide what it may show.
struct CommunityBoardMode {
    bool jobsMode = false;
    std::optional<bool> seekingWork;
    std::optional<QString> focusPostId;
};

// What matching reads of one post, read once when the posts arrive so that a change of filter
// only compares.
class CommunityBoardPost {
public:
    static CommunityBoardPost from(const JsonValue& post);

private:
    friend class CommunityPostMatcher;

    std::optional<QString> m_id;
    std::optional<QString> m_category;
    std::optional<QString> m_specialty;
    bool m_seekingWork = false;
    // Title, a space and body, lower-cased.
    QString m_searchText;
    QString m_employment;
    QString m_area;
    QString m_areaLower;
    // The listed area the area field names, empty when none.
    QString m_areaKey;
    QString m_vesselLower;
    // From the availability line, when the post is read by its calendar.
    bool m_byCalendar = false;
    // Runs of available days; empty when the calendar cannot be read or has none.
    std::vector<std::pair<QDate, QDate>> m_availableRuns;
    // From the dates line, both none when it cannot be read.
    std::optional<QDate> m_firstDay;
    std::optional<QDate> m_lastDay;
};

// A crew listing whose body carries the seeking-work line (posts and drafts alike).
bool isSeekingWork(const JsonValue& listing);

// Whether the value names the option of that key in either language; an empty key matches all.
bool matchesSharedOption(const QString& value, const ListingOptions& table, const QString& key);

// A day/month/year date that names a real day, none otherwise.
std::optional<QDate> parseCrewDate(const QString& text);

// The option a filter chose, its labels lower-cased: none chosen names every value, a key the
// table lacks names none.
struct CommunityChosenOption {
    bool any = true;
    bool known = false;
    QString greek;
    QString english;

    static CommunityChosenOption from(const ListingOptions& table, const QString& key);
    // The value must already be lower-cased.
    bool named(const QString& lowerValue) const;
};

// One filter made ready for many posts: the texts it compares are lower-cased once.
class CommunityPostMatcher {
public:
    // Today bounds a seeking-work calendar: days before it are never offered.
    CommunityPostMatcher(const CommunityBoardFilter& filter, const CommunityBoardMode& mode, QDate today);

    // Whether the board shows the published post.
    bool matches(const CommunityBoardPost& post) const;
    bool matchesDates(const CommunityBoardPost& post) const;

private:
    CommunityBoardFilter m_filter;
    CommunityBoardMode m_mode;
    QDate m_today;
    QString m_keywords;
    CommunityChosenOption m_area;
    CommunityChosenOption m_vesselType;
    CommunityChosenOption m_vesselSize;
};

bool matchesCrewDates(const JsonValue& post, const std::optional<CommunityDateRange>& range, QDate today);

// Whether the board shows the published post.
bool matchesPost(const JsonValue& post, const CommunityBoardFilter& filter, const CommunityBoardMode& mode,
                 QDate today);

// Whether the board shows the saved listing: only mode, category and specialty apply.
bool matchesDraft(const JsonValue& draft, const CommunityBoardFilter& filter, const CommunityBoardMode& mode);

} // namespace pelorin
