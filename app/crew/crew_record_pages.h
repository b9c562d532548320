#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One call of the crew function: an operation and its arguments in, its result out.
using CrewCall = std::function<QCoro::Task<JsonValue>(QString op, JsonValue arguments)>;

// Every record of a crew listing (listRecords, exportRecords), which the function answers in
// pages: the arguments are sent, then again with each page's "nextPageToken" as "pageToken"
// until a page names none. Answers the "records" of all pages in order, as one list. A page
// without a list of records is a FormatError; a token that comes back a second time is a
// StateError, never a shorter list taken for the whole.
QCoro::Task<JsonValue> crewRecordPages(CrewCall call, QString op, JsonValue arguments);

} // namespace pelorin
