#pragma once

#include "cloud/cloud_json.h"

#include <string>
#include <vector>

namespace pelorin::cloud {

enum class SharedRecordType { Text, Integer, Real };

struct SharedRecordField {
    std::string key;
    SharedRecordType type = SharedRecordType::Text;
    bool required = false;
    Json defaultValue;
    std::string greek;
    std::string english;
    // The table whose record ids this field carries; empty for a plain value.
    std::string linkedTable;
};

struct SharedRecordTable {
    std::string key;
    std::string module;
    std::string greek;
    std::string english;
    std::vector<SharedRecordField> fields;

    // nullptr when the table has no such field.
    const SharedRecordField* field(const std::string& key) const;
};

// The record tables a workspace keeps, decoded once from the text the application decodes too,
// with the permission module and action keys and the boat profile keys beside them.
class SharedRecordSchema {
public:
    explicit SharedRecordSchema(const Json& decoded);

    const std::vector<SharedRecordTable>& tables() const { return m_tables; }
    // nullptr for a key that is no shared table.
    const SharedRecordTable* table(const std::string& key) const;
    const std::vector<std::string>& moduleKeys() const { return m_modules; }
    const std::vector<std::string>& actionKeys() const { return m_actions; }
    const std::vector<std::string>& profileKeys() const { return m_profileKeys; }

    // The decoded schema written back as compact JSON; the application's decoding gives the same.
    std::string canonicalText() const;

private:
    std::vector<SharedRecordTable> m_tables;
    std::vector<std::string> m_modules;
    std::vector<std::string> m_actions;
    std::vector<std::string> m_profileKeys;
};

const SharedRecordSchema& sharedRecordSchema();

} // namespace pelorin::cloud
