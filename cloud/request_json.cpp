#include "cloud/request_json.h"

#include "cloud/request_limits.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace pelorin::cloud {

namespace {

// Counts members and values as the parser meets them; stops it at the first limit passed.
class JsonShapeCounter {
public:
    bool exceeded = false;

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(Json::number_integer_t) { return value(); }
    bool number_unsigned(Json::number_unsigned_t) { return value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return value(); }
    bool string(Json::string_t&) { return value(); }
    bool binary(Json::binary_t&) { return value(); }
    bool start_object(std::size_t) { return open(false); }
    bool key(Json::string_t&) { return count(maxJsonObjectMembers); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(true); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Open {
        bool isArray;
        size_t entries;
    };

    bool value()
    {
        if (++m_values > maxJsonValuesPerBody)
            return refuse();
        return m_open.empty() || !m_open.back().isArray || count(maxJsonArrayValues);
    }
    bool count(size_t limit) { return ++m_open.back().entries <= limit || refuse(); }
    bool open(bool isArray)
    {
        if (!value())
            return false;
        m_open.push_back({isArray, 0});
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }
    bool refuse()
    {
        exceeded = true;
        return false;
    }

    size_t m_values = 0;
    std::vector<Open> m_open;
};

// Builds the value with members appended straight to each object's list; a repeated member is
// found through an index per open object, made only once an object grows past a few members.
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
    bool key(Json::string_t& name);
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    using Members = std::vector<Json::object_t::value_type>;
    static constexpr size_t indexFrom = 8;

    struct Open {
        Json* container;
        std::unordered_map<std::string, size_t> index; // member name -> place, once past indexFrom
    };

    static Members& membersOf(Json& object) { return static_cast<Members&>(object.get_ref<Json::object_t&>()); }
    // Where the next value goes: the root, the member just named, or a new array element.
    Json& slot()
    {
        if (m_open.empty())
            return root;
        Json& container = *m_open.back().container;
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
        m_open.push_back({&place, {}});
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    std::vector<Open> m_open;
    Json* m_member = nullptr;
};

bool JsonRequestBuilder::key(Json::string_t& name)
{
    Open& open = m_open.back();
    Members& members = membersOf(*open.container);
    if (members.size() < indexFrom) {
        for (auto& member : members) {
            if (member.first == name) {
                m_member = &member.second;
                return true;
            }
        }
    } else {
        if (open.index.empty()) {
            for (size_t i = 0; i < members.size(); ++i)
                open.index.emplace(members[i].first, i);
        }
        const auto [found, added] = open.index.emplace(name, members.size());
        if (!added) {
            m_member = &members[found->second].second;
            return true;
        }
    }
    m_member = &members.emplace_back(std::move(name), Json()).second;
    return true;
}

} // namespace

bool jsonShapeWithin(std::string_view text)
{
    JsonShapeCounter counter;
    Json::sax_parse(text.begin(), text.end(), &counter);
    return !counter.exceeded;
}

Json parseRequestJson(std::string_view text)
{
    JsonRequestBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder))
        return Json(Json::value_t::discarded);
    return std::move(builder.root);
}

} // namespace pelorin::cloud
