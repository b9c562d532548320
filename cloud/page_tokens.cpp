#include "cloud/page_tokens.h"

#include "cloud/id_token.h"
#include "cloud/server_support.h"

namespace pelorin::cloud::page_tokens {

std::string listingKey(std::initializer_list<std::string_view> parts)
{
    std::string joined;
    for (const std::string_view part : parts) {
        // The length first: ("ab", "c") and ("a", "bc") are two listings.
        joined += std::to_string(part.size()) + ':';
        joined += part;
    }
    return server::sha256Hex(joined).substr(0, 16);
}

std::string encode(const Json& position, std::string_view listing)
{
    const Json token{{"p", position}, {"l", std::string(listing)}};
    return id_token::encodeBase64Url(QByteArray::fromStdString(token.dump())).toStdString();
}

std::optional<Json> decode(std::string_view token, std::string_view listing)
{
    // Tokens this server makes are short; a longer text is none of them and is not parsed.
    constexpr size_t longestToken = 4096;
    if (token.size() > longestToken)
        return std::nullopt;
    const std::optional<QByteArray> bytes = id_token::decodeBase64Url(token);
    if (!bytes)
        return std::nullopt;
    const Json decoded = Json::parse(bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
    if (!decoded.is_object() || !decoded.contains("p") || !decoded.contains("l") || !decoded["l"].is_string()
        || decoded["l"].get_ref<const std::string&>() != listing)
        return std::nullopt;
    return decoded["p"];
}

} // namespace pelorin::cloud::page_tokens
