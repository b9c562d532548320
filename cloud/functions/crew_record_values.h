#pragma once

#include "cloud/cloud_json.h"
#include "cloud/functions/shared_record_schema.h"

#include <cstddef>
#include <string>

namespace pelorin::cloud {

// The longest text a shared record's field may hold, in characters.
constexpr std::size_t kMaxSharedTextLength = 20000;

// The characters (code points) of a UTF-8 text.
std::size_t sharedTextLength(const std::string& utf8);

// "r_" and the first 40 hexadecimal digits of the SHA-256 of the id a client names a new record
// by (a change's requestId, an import's sourceId).
std::string sharedRecordIdFor(const std::string& clientId);
// True for "r_" followed by 40 lower-case hexadecimal digits.
bool isSharedRecordId(const std::string& text);

// The data of a created, updated or imported record: an object of only the table's fields,
// each null or of the field's type (TEXT at most kMaxSharedTextLength characters, INTEGER a
// whole number, REAL a finite number; a link field a shared record id), returned with its
// members in the table's field order. Refused with INVALID_ARGUMENT naming where, the table and
// the field.
Json checkedSharedData(const SharedRecordTable& table, const Json& data, const std::string& where);

// The schema table named by a call's "table"; INVALID_ARGUMENT for anything else.
const SharedRecordTable& sharedTableArgument(const Json& value, const std::string& where);

} // namespace pelorin::cloud
