/*
 * Parses a field selection into a tree of masks and uses that tree to cut down JSON values or to
 * find names a schema lacks. The parser is recursive descent: list and item call each other for
 * parentheses, and slashes walk down the tree one node at a time. In the tree a null sub-mask
 * means the whole member, and this wins whenever the same member is selected twice. apply and
 * unknownField then follow the tree and the value or schema downwards together.
 */
#include "cloud/standins/field_mask.h"

#include <cctype>

namespace pelorin::cloud {

struct FieldMask::Parser {
    std::string_view text;
    size_t at = 0;

    void skipBlanks()
    {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    }
    bool take(char c)
    {
        skipBlanks();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Returns an empty string when no name character follows, which item rejects; so an empty
    // text, "a,,b" and "a," are all malformed. '*' is accepted here so that item can tell a lone
    // "*" from something like "na*".
    std::string name()
    {
        skipBlanks();
        const size_t start = at;
        while (at < text.size()
               && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_' || text[at] == '*'))
            ++at;
        return std::string(text.substr(start, at - start));
    }

    // list := item (',' item)*
    bool list(FieldMask& mask)
    {
        do {
            if (!item(mask))
                return false;
        } while (take(','));
        return true;
    }

    // item := name ('/' name)* ['(' list ')']
    bool item(FieldMask& mask)
    {
        FieldMask* target = &mask;
        // For "files,files/id" the stored entry for files is null, so the rest of the path goes
        // into this throwaway mask: its syntax is still checked, but the selection stays whole.
        FieldMask covered; // takes what a whole member selected before already includes
        std::string member = name();
        while (true) {
            if (member.empty() || (member.find('*') != std::string::npos && member != "*"))
                return false;
            if (!take('/'))
                break;
            if (member == "*")
                return false;
            const auto existing = target->m_members.find(member);
            if (existing == target->m_members.end())
                target = target->m_members.emplace(member, std::make_shared<FieldMask>()).first->second.get();
            else
                target = existing->second ? existing->second.get() : &covered;
            member = name();
        }
        std::shared_ptr<FieldMask> sub;
        if (take('(')) {
            sub = std::make_shared<FieldMask>();
            if (!list(*sub) || !take(')'))
                return false;
        }
        if (member == "*") {
            if (sub)
                return false;
            target->m_all = true;
            return true;
        }
        // "files" after "files(id)" widens the selection to the whole member.
        const auto existing = target->m_members.find(member);
        // Null on either side makes the result null. Otherwise "files(id),files(name)" merges into
        // one sub-mask holding id and name.
        if (existing != target->m_members.end() && (!existing->second || !sub))
            existing->second = nullptr;
        else if (existing != target->m_members.end())
            existing->second->merge(*sub);
        else
            target->m_members.emplace(member, sub);
        return true;
    }
};

std::optional<FieldMask> FieldMask::parse(std::string_view text)
{
    FieldMask mask;
    Parser parser{text};
    if (!parser.list(mask))
        return std::nullopt;
    parser.skipBlanks();
    // list stops at the first character it cannot use, so for "id)" it succeeds with the ')' left
    // over, and this check rejects the text.
    if (parser.at != text.size())
        return std::nullopt;
    return mask;
}

// A member new to this mask is taken over by sharing the pointer, not by copying the node. A later
// merge into it would therefore show through other as well, which does no harm in item, where
// other is a local about to go.
void FieldMask::merge(const FieldMask& other)
{
    m_all = m_all || other.m_all;
    for (const auto& [name, sub] : other.m_members) {
        const auto it = m_members.find(name);
        if (it == m_members.end())
            m_members.emplace(name, sub);
        else if (!it->second || !sub)
            it->second = nullptr;
        else
            it->second->merge(*sub);
    }
}

// With "files(id)", {"files":[{"id":"1","name":"a"}]} becomes {"files":[{"id":"1"}]}. The array
// branch applies the same mask to each object element and keeps other elements as they are. A
// scalar is returned unchanged even if the mask names members inside it.
Json FieldMask::apply(const Json& value) const
{
    if (value.is_array()) {
        Json list = Json::array();
        for (const Json& element : value)
            list.push_back(element.is_object() ? apply(element) : element);
        return list;
    }
    if (!value.is_object() || m_all)
        return value;
    Json selected = Json::object();
    for (const auto& [name, member] : value.items()) {
        const auto it = m_members.find(name);
        if (it == m_members.end())
            continue;
        selected[name] = it->second ? it->second->apply(member) : member;
    }
    return selected;
}

// Members are visited in the map's sorted order, so the name returned need not be the first one in
// the text. "*" is held in m_all rather than as a member, so it is not reported, though names
// listed beside it are still checked. A nested name comes back without its parents.
std::optional<std::string> FieldMask::unknownField(const FieldSchema& schema) const
{
    for (const auto& [name, sub] : m_members) {
        const auto known = schema.members.find(name);
        if (known == schema.members.end())
            return name;
        if (sub && known->second) {
            if (auto inner = sub->unknownField(*known->second))
                return inner;
        }
    }
    return std::nullopt;
}

} // namespace pelorin::cloud
