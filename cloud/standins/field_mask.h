#pragma once

#include "cloud/cloud_json.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelorin::cloud {

// The member names of one resource for checking a selection: a member with a schema of its own
// is checked inside too; one without takes any sub-selection (maps such as appProperties).
struct FieldSchema {
    std::map<std::string, const FieldSchema*> members;
};

// The "fields" parameter of the Google APIs: a comma-separated selection such as
// "nextPageToken,files(id,name,parents)", "user(emailAddress)" or "files/id", "*" for all.
class FieldMask {
public:
    // nullopt when the text is not a well-formed selection.
    static std::optional<FieldMask> parse(std::string_view text);

    // The members of value that the selection names; inside a selected object or list of
    // objects, the sub-selection applies. Members the value does not have are left out.
    Json apply(const Json& value) const;

    // The first name the selection asks for that the schema does not have, or nullopt. A
    // resource's field that is merely unset is no unknown name.
    std::optional<std::string> unknownField(const FieldSchema& schema) const;

private:
    struct Parser;
    void merge(const FieldMask& other);
    bool m_all = false;
    // name -> sub-selection (nullptr: the whole member)
    std::map<std::string, std::shared_ptr<FieldMask>> m_members;
};

} // namespace pelorin::cloud
