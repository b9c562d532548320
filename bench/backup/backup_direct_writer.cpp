#include "bench/backup/backup_direct_writer.h"

#include "app/core/json_value.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace pelorin::bench {

namespace {

const char* const kDirectAdditionalTables[] = {
    "personal_finance_entries", "company_expense_assignments", "owner_company_boats", "boat_usage_settings",
    "bareboat_charter_details", "charter_operating_modes", "boat_charter_apa", "boat_charter_passengers",
};

// The document's lists after boats and documentRecords, each with its query.
struct DirectList {
    const char* key;
    const char* sql;
    bool optional;
};

const DirectList kDirectLists[] = {
    {"medicalItems", "SELECT * FROM medical_items ORDER BY id ASC", false},
    {"serviceRecords", "SELECT * FROM service_records ORDER BY id ASC", false},
    {"serviceHistory", "SELECT * FROM service_history ORDER BY id ASC", false},
    {"engineHours", "SELECT * FROM engine_hours ORDER BY id ASC", false},
    {"engineMeterHistory", "SELECT * FROM engine_meter_history ORDER BY id ASC", false},
    {"maintenanceTasks", "SELECT * FROM maintenance_tasks ORDER BY id ASC", false},
    {"maintenanceLog", "SELECT * FROM maintenance_log ORDER BY id ASC", false},
    {"boatConfigs", "SELECT * FROM boat_config ORDER BY id ASC", false},
    {"fuelRecords", "SELECT * FROM fuel_records ORDER BY id ASC", false},
    {"hydraulicEquipment", "SELECT * FROM hydraulic_equipment ORDER BY id ASC", false},
    {"serviceChecklists", "SELECT * FROM service_checklists ORDER BY id ASC", false},
    {"inventoryItems", "SELECT * FROM inventory_items ORDER BY id ASC", false},
    {"inventoryMovements", "SELECT * FROM inventory_movements ORDER BY id ASC", false},
    {"marineServices", "SELECT * FROM marine_services WHERE source_type = 'personal' ORDER BY id ASC", false},
    {"companyExpenseCategories", "SELECT * FROM company_expense_categories ORDER BY name_el COLLATE NOCASE ASC", false},
    {"companyExpenses", "SELECT * FROM company_expenses ORDER BY expense_date DESC, id DESC", false},
    {"companyExpensePayments", "SELECT * FROM company_expense_payments ORDER BY payment_date DESC, id DESC", false},
    {"companyPaymentAudit", "SELECT * FROM company_expense_payment_audit ORDER BY changed_at DESC, id DESC", false},
    {"boatCharters", "SELECT * FROM boat_charters ORDER BY start_date DESC", false},
    {"boatFinanceExpenses", "SELECT * FROM boat_finance_expenses ORDER BY expense_date DESC", false},
    {"personalVehicles", "SELECT * FROM personal_vehicles", true},
    {"personalVehicleServices", "SELECT * FROM personal_vehicle_services", true},
    {"personalVehicleObligations", "SELECT * FROM personal_vehicle_obligations", true},
    {"ownerCompanies", "SELECT * FROM owner_companies", true},
};

class DirectWriter {
public:
    DirectWriter(sqlite3* db, QByteArray& out) : m_db(db), m_out(out) {}

    bool hasTable(const char* table)
    {
        sqlite3_stmt* statement = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
        sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        return found;
    }

    // The rows a list's query gives, counted without sorting them.
    qint64 count(std::string sql)
    {
        sql = sql.substr(0, sql.find(" ORDER BY "));
        sqlite3_stmt* statement = prepare(("SELECT count(*) FROM (" + sql + ")").c_str());
        sqlite3_step(statement);
        const qint64 n = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return n;
    }

    // One list of rows; documentRecords also embeds each attached file.
    void writeRows(const char* sql, bool attachments)
    {
        sqlite3_stmt* statement = prepare(sql);
        const int columns = sqlite3_column_count(statement);
        int pathColumn = -1;
        for (int c = 0; c < columns; ++c) {
            if (attachments && std::strcmp(sqlite3_column_name(statement, c), "attachment_path") == 0)
                pathColumn = c;
        }
        m_out += '[';
        bool first = true;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (!first)
                m_out += ',';
            first = false;
            m_out += '{';
            QString attached;
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    m_out += ',';
                writeText(sqlite3_column_name(statement, c), -1);
                m_out += ':';
                if (c == pathColumn && sqlite3_column_type(statement, c) == SQLITE_TEXT
                    && sqlite3_column_bytes(statement, c) > 0) {
                    attached = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
                    m_out += "\"documents/";
                    m_out += QFileInfo(attached).fileName().toUtf8();
                    m_out += '"';
                    continue;
                }
                writeValue(statement, c);
            }
            if (!attached.isEmpty()) {
                QFile file(attached);
                file.open(QIODevice::ReadOnly);
                m_out += ",\"attachment_data\":\"";
                m_out += file.readAll().toBase64();
                m_out += '"';
            }
            m_out += '}';
        }
        m_out += ']';
        sqlite3_finalize(statement);
    }

    void writeText(const char* text, int size)
    {
        static constexpr char hex[] = "0123456789abcdef";
        const size_t length = size < 0 ? std::strlen(text) : size_t(size);
        m_out += '"';
        size_t run = 0;
        for (size_t i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            m_out.append(text + run, qsizetype(i - run));
            run = i + 1;
            switch (c) {
            case '"': m_out += "\\\""; break;
            case '\\': m_out += "\\\\"; break;
            case '\b': m_out += "\\b"; break;
            case '\t': m_out += "\\t"; break;
            case '\n': m_out += "\\n"; break;
            case '\f': m_out += "\\f"; break;
            case '\r': m_out += "\\r"; break;
            default:
                m_out += "\\u00";
                m_out += hex[c >> 4];
                m_out += hex[c & 0xf];
            }
        }
        m_out.append(text + run, qsizetype(length - run));
        m_out += '"';
    }

private:
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        return statement;
    }

    void writeValue(sqlite3_stmt* statement, int column)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(statement, column)).ptr;
            m_out.append(digits, end - digits);
            return;
        }
        // Reals are rare in the rows; they take the backup's own number form.
        case SQLITE_FLOAT: m_out += JsonValue(sqlite3_column_double(statement, column)).serialize(); return;
        case SQLITE_TEXT:
            writeText(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                      sqlite3_column_bytes(statement, column));
            return;
        default: m_out += "null"; return;
        }
    }

    sqlite3* m_db;
    QByteArray& m_out;
};

} // namespace

QByteArray writeBackupDirectly(sqlite3* db, const DirectBackupInputs& inputs)
{
    QByteArray out;
    DirectWriter writer(db, out);
    std::vector<bool> present;
    for (const DirectList& list : kDirectLists) {
        std::string table(list.sql + std::strlen("SELECT * FROM "));
        table = table.substr(0, table.find(' '));
        present.push_back(!list.optional || writer.hasTable(table.c_str()));
    }
    std::vector<bool> additionalPresent;
    for (const char* table : kDirectAdditionalTables)
        additionalPresent.push_back(writer.hasTable(table));

    out += "{\"schemaVersion\":13,\"backupReport\":{\"generatedAt\":\"" + inputs.generatedAt
        + "\",\"status\":\"snapshot_created\",\"sections\":{";
    out += "\"boats\":" + QByteArray::number(writer.count("SELECT * FROM boats"));
    out += ",\"documentRecords\":" + QByteArray::number(writer.count("SELECT * FROM document_records"));
    for (size_t i = 0; i < std::size(kDirectLists); ++i)
        out += ",\"" + QByteArray(kDirectLists[i].key) + "\":"
            + QByteArray::number(present[i] ? writer.count(kDirectLists[i].sql) : 0);
    for (size_t i = 0; i < std::size(kDirectAdditionalTables); ++i)
        out += ",\"" + QByteArray(kDirectAdditionalTables[i]) + "\":"
            + QByteArray::number(additionalPresent[i]
                                     ? writer.count(std::string("SELECT * FROM ") + kDirectAdditionalTables[i])
                                     : 0);
    out += "},\"equipmentIdentityConfigs\":"
        + QByteArray::number(writer.count("SELECT * FROM boat_config WHERE typeof(equipment_identities) = 'text' "
                                          "AND equipment_identities NOT IN ('', '{}')"))
        + ",\"note\":\"Counts describe this snapshot; they do not prove completeness against other devices or "
          "cloud services.\"},\"exportedAt\":\""
        + inputs.exportedAt + "\",\"boats\":" + inputs.boats + ",\"documentRecords\":";
    writer.writeRows("SELECT * FROM document_records ORDER BY id ASC", true);
    for (size_t i = 0; i < std::size(kDirectLists); ++i) {
        if (std::strcmp(kDirectLists[i].key, "companyExpenseCategories") == 0)
            out += ",\"vhfChannels\":" + inputs.vhfChannels;
        out += ",\"" + QByteArray(kDirectLists[i].key) + "\":";
        if (present[i])
            writer.writeRows(kDirectLists[i].sql, false);
        else
            out += "[]";
    }
    out += ",\"additionalMenuTables\":{";
    for (size_t i = 0; i < std::size(kDirectAdditionalTables); ++i) {
        out += (i ? ",\"" : "\"") + QByteArray(kDirectAdditionalTables[i]) + "\":";
        if (additionalPresent[i])
            writer.writeRows((std::string("SELECT * FROM ") + kDirectAdditionalTables[i]).c_str(), false);
        else
            out += "[]";
    }
    out += QByteArray("},\"emailEnabled\":") + (inputs.emailEnabled ? "true" : "false") + '}';
    return out;
}

} // namespace pelorin::bench
