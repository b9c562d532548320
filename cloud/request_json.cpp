#include "cloud/request_json.h"

#include "cloud/json_nesting.h"
#include "cloud/request_limits.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace pelorin::cloud {

namespace {

// Builds the value with members appended straight to each object's list. A repeated name is
// looked for once the object is complete, through the names as they stand in the list; in the
// rare object that has one, the last value takes the first one's place and the rest go.
class JsonRequestBuilder {
public:
    Json root;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return put(Json(value)); }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(Json::string_t& name)
    {
        m_member = &membersOf(*m_open.back()).emplace_back(std::move(name), Json()).second;
        return true;
    }
    bool end_object()
    {
        dropRepeatedNames(membersOf(*m_open.back()));
        m_open.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array()
    {
        m_open.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    using Members = std::vector<Json::object_t::value_type>;

    static Members& membersOf(Json& object) { return static_cast<Members&>(object.get_ref<Json::object_t&>()); }
    static void dropRepeatedNames(Members& members)
    {
        if (members.size() < 2)
            return;
        std::unordered_map<std::string_view, size_t> first;
        first.reserve(members.size());
        bool repeated = false;
        for (size_t i = 0; i < members.size(); ++i) {
            const auto [found, added] = first.emplace(members[i].first, i);
            if (!added) {
                members[found->second].second = std::move(members[i].second);
                repeated = true;
            }
        }
        if (!repeated)
            return;
        Members kept;
        for (size_t i = 0; i < members.size(); ++i) {
            if (first.at(members[i].first) == i)
                kept.emplace_back(members[i].first, std::move(members[i].second));
        }
        members.swap(kept);
    }
    // Where the next value goes: the root, the member just named, or a new array element.
    Json& slot()
    {
        if (m_open.empty())
            return root;
        Json& container = *m_open.back();
        if (container.is_array())
            return container.get_ref<Json::array_t&>().emplace_back();
        return *m_member;
    }
    bool put(Json value)
    {
        slot() = std::move(value);
        return true;
    }
    bool open(Json empty)
    {
        Json& place = slot();
        place = std::move(empty);
        m_open.push_back(&place);
        return true;
    }

    std::vector<Json*> m_open;
    Json* m_member = nullptr;
};

} // namespace

bool jsonShapeWithin(std::string_view text)
{
    // One pass over the characters, as the nesting check does: a value, member or element is
    // counted where its first character stands. Exact for JSON; for anything else only bounded.
    struct Open {
        bool isArray;
        size_t entries;
    };
    std::vector<Open> open;
    size_t values = 0;
    bool expecting = true; // a value, or in an object a member's name, may begin here
    bool nameNext = false;
    JsonStringScan strings;
    const auto begin = [&] {
        if (!expecting)
            return true;
        expecting = false;
        if (!open.empty()) {
            Open& container = open.back();
            if (!container.isArray && nameNext)
                return ++container.entries <= maxJsonObjectMembers;
            if (container.isArray && ++container.entries > maxJsonArrayValues)
                return false;
        }
        return ++values <= maxJsonValuesPerBody;
    };
    for (const char c : text) {
        if (strings.insideString(c))
            continue;
        switch (c) {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
            break;
        case '"':
            if (!begin())
                return false;
            strings.open();
            break;
        case '{':
        case '[':
            if (!begin())
                return false;
            open.push_back({c == '[', 0});
            expecting = true;
            nameNext = c == '{';
            break;
        case '}':
        case ']':
            if (!open.empty())
                open.pop_back();
            expecting = false;
            break;
        case ',':
            expecting = true;
            nameNext = !open.empty() && !open.back().isArray;
            break;
        case ':':
            expecting = true;
            nameNext = false;
            break;
        default:
            if (!begin())
                return false;
            break;
        }
    }
    return true;
}

Json parseRequestJson(std::string_view text)
{
    JsonRequestBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder))
        return Json(Json::value_t::discarded);
    return std::move(builder.root);
}

void appendNewMember(Json& object, std::string name, Json value)
{
    using Members = std::vector<Json::object_t::value_type>;
    static_cast<Members&>(object.get_ref<Json::object_t&>()).emplace_back(std::move(name), std::move(value));
}

} // namespace pelorin::cloud
