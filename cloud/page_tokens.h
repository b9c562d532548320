#pragma once

#include "cloud/cloud_json.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Page tokens of the lists the server answers in pages: opaque to callers, they carry where the
// next page starts and which listing they belong to, so that a token of one listing is never
// taken for a place in another.
namespace pelorin::cloud::page_tokens {

// The listing's name in its tokens: a digest of what makes it the listing it is (the
// collection, the query, the order).
std::string listingKey(std::initializer_list<std::string_view> parts);

std::string encode(const Json& position, std::string_view listing);
// The position the token carries; nullopt when it is no token of this listing.
std::optional<Json> decode(std::string_view token, std::string_view listing);

} // namespace pelorin::cloud::page_tokens
