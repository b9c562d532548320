#pragma once

#include "app/community/listing_availability.h"
#include "app/core/json_value.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// How the work profile lets the user reach another member: by chat when the author published a
// phone of 8 digits or more, else by declaring interest; one's own post offers neither.
enum class WorkProfileContact { None, WhatsApp, Interested };

// What the work profile sheet of a post shows. Every text but the labels is another user's and
// is shown as plain text.
struct WorkProfileContent {
    QString author;
    QString specialty;
    // The body's fields with a value, under their Greek labels in the body's order, the free
    // text last as the professional summary.
    std::vector<std::pair<QString, QString>> fields;
    std::optional<PublishedCalendar> calendar;
    WorkProfileContact contact = WorkProfileContact::None;
};

WorkProfileContent workProfileContent(const JsonValue& post, const QString& language);

} // namespace pelorin
