/*
 * Writes the whole backup as JSON text by stepping SQLite queries and appending each value to one
 * byte buffer. writeBackupDirectly sets the order of the members and hands each query to a
 * DirectWriter, which holds a reference to the same buffer, so what either appends lands in
 * sequence. The row counts gathered on the way belong to a report at the front of the document, so
 * that part is composed last and copied in before the body.
 */
#include "bench/backup/backup_direct_writer.h"

#include "app/core/json_value.h"
#include "app/core/json_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace pelorin::bench {

namespace {

// Each name is both the JSON key and the table name joined into the SQL without quoting, so it has
// to be a plain identifier.
const char* const kDirectAdditionalTables[] = {
    "personal_finance_entries", "company_expense_assignments", "owner_company_boats", "boat_usage_settings",
    "bareboat_charter_details", "charter_operating_modes",     "boat_charter_apa",    "boat_charter_passengers",
};

// The document's lists after boats and documentRecords, each with its query.
struct DirectList {
    // Goes into the JSON unescaped. Two keys are also compared by value in writeBackupDirectly:
    // "companyExpenseCategories" and "boatConfigs".
    const char* key;
    // Has to begin with exactly "SELECT * FROM " and the table name, because the name is cut out
    // of this text by position.
    const char* sql;
    // When true, the table is looked up first, and a missing one is written as an empty list with
    // a count of 0.
    bool optional;
};

// The order here is the order of the members in the document and of their counts in the report.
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

// Turns query results into JSON at the end of a buffer it doesn't own. The connection and the
// buffer both have to outlive it.
class DirectWriter {
public:
    DirectWriter(sqlite3* db, QString documentsRoot, QByteArray& out)
        : m_db(db), m_documentsRoot(std::move(documentsRoot)), m_out(out)
    {
    }

    bool hasTable(const char* table)
    {
        sqlite3_stmt* statement = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
        // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, which holds here because
        // the statement is finalized before the caller's text can go away.
        sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        return found;
    }

    // The file a stored path names, found as the program finds it: a restored document's path
    // is "documents/<name>" below the documents root, any other is the file's own path.
    QString attachedFile(sqlite3_stmt* statement, int column) const
    {
        const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
        // With the root /data, "documents/scan_1.pdf" becomes /data/documents/scan_1.pdf.
        return stored.startsWith(QLatin1String("documents/")) ? QDir(m_documentsRoot).filePath(stored) : stored;
    }

    // Room the whole text needs: the database's pages three times over for the rows, and each
    // attached file at its Base64 size.
    qsizetype estimate()
    {
        // A database of 1,000 pages of 4,096 bytes counts as 4,096,000 bytes, so 12,288,000 are
        // set aside for its rows.
        sqlite3_stmt* statement = prepare("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
        sqlite3_step(statement);
        qsizetype size = qsizetype(sqlite3_column_int64(statement, 0)) * 3;
        sqlite3_finalize(statement);
        // The comparison also leaves out NULL paths, since NULL <> '' isn't true in SQL.
        statement = prepare("SELECT attachment_path FROM document_records WHERE attachment_path <> ''");
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const qint64 bytes = QFileInfo(attachedFile(statement, 0)).size();
            // Base64 writes 4 characters for each started group of 3 bytes: 10 bytes give (10 + 2)
            // / 3 * 4 = 16. The 32 more leave room for the member name in front.
            size += qsizetype((bytes + 2) / 3 * 4) + 32;
        }
        sqlite3_finalize(statement);
        return size + 64 * 1024;
    }

    // One list of rows, answering how many; documentRecords also embeds each attached file, and
    // identities counts the rows whose equipment_identities holds one.
    qint64 writeRows(const char* sql, bool attachments, qint64* identities = nullptr)
    {
        qint64 rows = 0;
        sqlite3_stmt* statement = prepare(sql);
        const int columns = sqlite3_column_count(statement);
        // Both positions are looked up once by name, before the rows; -1 means the caller didn't
        // ask for that column or the query lacks it.
        int pathColumn = -1;
        int identityColumn = -1;
        for (int c = 0; c < columns; ++c) {
            if (attachments && std::strcmp(sqlite3_column_name(statement, c), "attachment_path") == 0)
                pathColumn = c;
            if (identities && std::strcmp(sqlite3_column_name(statement, c), "equipment_identities") == 0)
                identityColumn = c;
        }
        m_out += '[';
        bool first = true;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            if (!first)
                m_out += ',';
            first = false;
            if (identityColumn >= 0 && sqlite3_column_type(statement, identityColumn) == SQLITE_TEXT) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, identityColumn));
                // An empty text and an empty object both count as no identities.
                if (*text && std::strcmp(text, "{}") != 0)
                    ++*identities;
            }
            m_out += '{';
            QString attached;
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    m_out += ',';
                writeText(sqlite3_column_name(statement, c), -1);
                m_out += ':';
                // Whatever folder the file lies in, the document gets "documents/" and its bare
                // name: /tmp/a/scan_3.pdf is written as documents/scan_3.pdf. A NULL or empty path
                // goes on to writeValue and embeds no file.
                if (c == pathColumn && sqlite3_column_type(statement, c) == SQLITE_TEXT
                    && sqlite3_column_bytes(statement, c) > 0) {
                    attached = attachedFile(statement, c);
                    m_out += "\"documents/";
                    m_out += QFileInfo(attached).fileName().toUtf8();
                    m_out += '"';
                    continue;
                }
                writeValue(statement, c);
            }
            // The file follows the last column, so attachment_data is an extra member at the end
            // of the row and exists only where a path was written.
            if (!attached.isEmpty()) {
                QFile file(attached);
                // A file left out would make this side do less than the program, which
                // encodes every one or fails.
                m_out += ",\"attachment_data\":";
                if (!file.open(QIODevice::ReadOnly) || !JsonWriter(m_out).writeBase64(file)) {
                    std::fprintf(stderr, "direct writer: cannot read %s\n", qPrintable(attached));
                    std::exit(2);
                }
            }
            m_out += '}';
        }
        m_out += ']';
        sqlite3_finalize(statement);
        return rows;
    }

    // Writes a JSON string. Stretches that need no escape are appended in one piece: for a"b the
    // loop appends a at the quote, then the escape, and the append after the loop adds b. A
    // negative size means NUL-terminated text; otherwise the size counts bytes, so a NUL inside
    // the text is kept as an escape.
    void writeText(const char* text, int size)
    {
        static constexpr char hex[] = "0123456789abcdef";
        const size_t length = size < 0 ? std::strlen(text) : size_t(size);
        m_out += '"';
        size_t run = 0;
        for (size_t i = 0; i < length; ++i) {
            // As a signed char, a byte of 0x80 or more would be negative and pass for a control
            // character. Unsigned, the bytes of multi-byte UTF-8 characters are copied unchanged.
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            m_out.append(text + run, qsizetype(i - run));
            run = i + 1;
            switch (c) {
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            case '\b':
                m_out += "\\b";
                break;
            case '\t':
                m_out += "\\t";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\f':
                m_out += "\\f";
                break;
            case '\r':
                m_out += "\\r";
                break;
            default:
                // The other control characters take the four-digit form: 0x1f gives 1 and f after
                // the two zeros.
                m_out += "\\u00";
                m_out += hex[c >> 4];
                m_out += hex[c & 0xf];
            }
        }
        // Adds what follows the last escape, which is nothing when the text ends in one.
        m_out.append(text + run, qsizetype(length - run));
        m_out += '"';
    }

private:
    // The caller owns the statement and has to finalize it.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        return statement;
    }

    // The type SQLite reports for the value in this row decides the form, not the declared type of
    // the column.
    void writeValue(sqlite3_stmt* statement, int column)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: {
            // The longest 64-bit integer, the smallest negative one, takes 20 characters. to_chars
            // adds no NUL, so the append goes by length.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(statement, column)).ptr;
            m_out.append(digits, end - digits);
            return;
        }
        // Reals are rare in the rows; they take the backup's own number form.
        case SQLITE_FLOAT:
            m_out += JsonValue(sqlite3_column_double(statement, column)).serialize();
            return;
        case SQLITE_TEXT:
            writeText(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                      sqlite3_column_bytes(statement, column));
            return;
        // NULL and blobs both end here, so a blob's bytes don't reach the document.
        default:
            m_out += "null";
            return;
        }
    }

    sqlite3* m_db;
    QString m_documentsRoot;
    QByteArray& m_out;
};

} // namespace

QByteArray writeBackupDirectly(sqlite3* db, const DirectBackupInputs& inputs)
{
    // The report in front depends on counts known only at the end: the body goes after room
    // left for it, and dropping the unused front of the buffer moves nothing.
    constexpr qsizetype headRoom = 16 * 1024;
    QByteArray out;
    DirectWriter writer(db, inputs.documentsRoot, out);
    // The writer has to exist before the reserve because it makes the estimate; it sees the
    // reserved buffer through its reference. Should the estimate fall short, the buffer just
    // grows.
    out.reserve(writer.estimate() + headRoom);
    out.resize(headRoom);

    std::vector<std::pair<QByteArray, qint64>> sections;
    sections.emplace_back("boats", inputs.boatCount);
    qint64 identities = 0;
    // The body starts with a comma because the head put in front of it ends right after the
    // exportedAt value.
    out += ",\"boats\":" + inputs.boats + ",\"documentRecords\":";
    sections.emplace_back("documentRecords", writer.writeRows("SELECT * FROM document_records ORDER BY id ASC", true));
    for (const DirectList& list : kDirectLists) {
        // The channels don't come from a query, so this key marks their place among the lists.
        if (std::strcmp(list.key, "companyExpenseCategories") == 0)
            out += ",\"vhfChannels\":" + inputs.vhfChannels;
        out += ",\"" + QByteArray(list.key) + "\":";
        // Cuts the table name from the query: "medical_items ORDER BY id ASC" leaves
        // medical_items. Without a space find answers npos and the whole rest is the name.
        std::string table(list.sql + std::strlen("SELECT * FROM "));
        table = table.substr(0, table.find(' '));
        qint64 rows = 0;
        // Only the boatConfigs rows feed the identity count in the report.
        if (!list.optional || writer.hasTable(table.c_str()))
            rows = writer.writeRows(list.sql, false, std::strcmp(list.key, "boatConfigs") == 0 ? &identities : nullptr);
        else
            out += "[]";
        sections.emplace_back(list.key, rows);
    }
    out += ",\"additionalMenuTables\":{";
    for (size_t i = 0; i < std::size(kDirectAdditionalTables); ++i) {
        out += (i ? ",\"" : "\"") + QByteArray(kDirectAdditionalTables[i]) + "\":";
        qint64 rows = 0;
        if (writer.hasTable(kDirectAdditionalTables[i]))
            rows = writer.writeRows((std::string("SELECT * FROM ") + kDirectAdditionalTables[i]).c_str(), false);
        else
            out += "[]";
        // A missing table is still reported, with 0 rows.
        sections.emplace_back(kDirectAdditionalTables[i], rows);
    }
    out += QByteArray("},\"emailEnabled\":") + (inputs.emailEnabled ? "true" : "false") + '}';

    QByteArray head = "{\"schemaVersion\":13,\"backupReport\":{\"generatedAt\":\"" + inputs.generatedAt
        + "\",\"status\":\"snapshot_created\",\"sections\":{";
    for (size_t i = 0; i < sections.size(); ++i)
        head += (i ? ",\"" : "\"") + sections[i].first + "\":" + QByteArray::number(sections[i].second);
    head += "},\"equipmentIdentityConfigs\":" + QByteArray::number(identities)
        + ",\"note\":\"Counts describe this snapshot; they do not prove completeness against other devices or "
          "cloud services.\"},\"exportedAt\":\""
        + inputs.exportedAt + '"';
    // The head is set flush against the body: 3,000 bytes would start at 16,384 - 3,000 = 13,384,
    // and the bytes before that are dropped. It has to fit in headRoom, which each further section
    // uses up a little more.
    std::memcpy(out.data() + headRoom - head.size(), head.constData(), size_t(head.size()));
    out.remove(0, headRoom - head.size());
    return out;
}

} // namespace pelorin::bench
