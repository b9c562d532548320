#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace pelorin {

// The payload of a transfer file: which tables travel, under which member, and the checksum
// rule (SHA-256 of the compact text without its last member, `checksum`).
namespace boat_transfer_payload {

struct TableMember {
    const char* member; // in the payload
    const char* table; // in the database and in table_counts
};

// The thirteen child tables in payload order; boat_config is a single object (or null).
inline constexpr std::array<TableMember, 13> kTables{{
    {"documents", "document_records"},
    {"medical_items", "medical_items"},
    {"service_records", "service_records"},
    {"service_history", "service_history"},
    {"maintenance_tasks", "maintenance_tasks"},
    {"maintenance_log", "maintenance_log"},
    {"engine_hours", "engine_hours"},
    {"fuel_records", "fuel_records"},
    {"boat_config", "boat_config"},
    {"hydraulic_equipment", "hydraulic_equipment"},
    {"service_checklists", "service_checklists"},
    {"inventory_items", "inventory_items"},
    {"inventory_movements", "inventory_movements"},
}};

// Seals a payload written piece by piece: text holds the compact payload without its closing
// brace and without `checksum`; the checksum over the text as closed there is appended as the
// last member, then the brace.
void sealOpenText(QByteArray& text);
// The checksum the payload's other members call for, in the order they stand.
QString checksumOf(JsonValue payload);
// The checksum when text ends in `,"checksum":"<64 hexadecimal digits>"}` and they are the
// SHA-256 of the text before that member, closed: a payload sealed as sealOpenText does,
// checked over its own bytes without being parsed or written again. None otherwise.
std::optional<QString> sealedChecksum(const QByteArray& text);

} // namespace boat_transfer_payload

} // namespace pelorin
