#pragma once

#include "app/core/row.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// One entry of the directory's fixed category table; its order is that of every category list.
struct MarineServiceCategory {
    const char* key;
    const char* greek;
    const char* english;
};

const std::vector<MarineServiceCategory>& marineServiceCategories();
// The category's name in the language, or the key itself when the table lacks it.
QString marineServiceCategoryName(const QString& key, const QString& language);
bool isMarineServiceCategory(const QString& key);

// A column's text: empty for a missing or null value, else its text trimmed.
QString marineServiceValue(const Row& row, const QString& column);

// What the directory shows: the category ("all", "emergency" for the rescue categories too, or
// one key), the region ("all" or one region) and the search text.
struct MarineServiceFilter {
    QString category = QStringLiteral("all");
    QString region = QStringLiteral("all");
    QString search;
};

// The regions of the rows, blanks dropped, each once, in plain text order.
QStringList marineServiceRegions(const Rows& rows);
// The region filter to apply: "all" unless region is one of the choices.
QString marineServiceRegionChoice(const QString& region, const QStringList& choices);
// The rows the filter passes, in their order; the region is taken as given.
Rows visibleMarineServices(const Rows& rows, const MarineServiceFilter& filter);

// City and region joined with ", ", blanks left out.
QString marineServicePlace(const Row& row);
// The category name and the place joined with " · ", blanks left out.
QString marineServicePlaceLine(const Row& row, const QString& language);
// The description without web links and runs of white space, else the category's fallback.
QString marineServiceSummary(const Row& row, const QString& language);
// An official row whose is_verified is the integer 1.
bool isVerifiedMarineService(const Row& row);
bool isPersonalMarineService(const Row& row);

// "tel:" and the number's digits and plus signs.
QString marineServiceTelUrl(const QString& phone);
QString marineServiceMailUrl(const QString& email);
// The website, "https://" put in front unless it begins with "http://" or "https://".
QString marineServiceWebsiteUrl(const QString& website);
// The map search address with the query appended: the coordinates when both are numbers, else
// address and place.
QString marineServiceMapUrl(const Row& row, const QString& searchAddress);
// Whether a map search has something to look for: address and place not both blank.
bool marineServiceHasPlace(const Row& row);

// The web map's search address setting (PreferenceKeys::mapSearchAddress), a default when unset.
QString marineServiceMapSearchAddress();

} // namespace pelorin
