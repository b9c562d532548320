#include "tests/app/store/schema_signature.h"

#include "app/store/database.h"

#include <QRegularExpression>
#include <QSet>

namespace pelorin::test {

QStringList tableNames(Database& db)
{
    QStringList names;
    for (const Row& row : db.query(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")))
        names << row["name"].toText();
    return names;
}

QStringList schemaSignature(Database& db)
{
    QStringList lines;
    for (const QString& table : tableNames(db)) {
        for (const Row& column : db.query(
                 QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"), {table})) {
            // dflt_value is the SQL text of the default and null when none is declared, so DEFAULT
            // '' gives default='' while a column without a default gives default=none.
            const SqlValue fallback = column["dflt_value"];
            lines << QStringLiteral("%1.%2 %3 notnull=%4 default=%5 pk=%6")
                         .arg(table, column["name"].toText(), column["type"].toText())
                         .arg(column["notnull"].toInt())
                         .arg(fallback.isNull() ? QStringLiteral("none") : fallback.toText())
                         .arg(column["pk"].toInt());
        }
        for (const Row& index :
             db.query(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?)"), {table})) {
            QStringList columns;
            for (const Row& part :
                 db.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index["name"]}))
                columns << part["name"].toText();
            lines << QStringLiteral("%1 index %2(%3) unique=%4")
                         .arg(table, index["name"].toText(), columns.join(QLatin1Char(',')))
                         .arg(index["unique"].toInt());
        }
    }
    lines.sort();
    return lines;
}

QStringList schemaShape(Database& db)
{
    QStringList lines;
    for (const QString& table : tableNames(db)) {
        for (const Row& column :
             db.query(QStringLiteral(
                          "SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"),
                      {table})) {
            const SqlValue fallback = column["dflt_value"];
            lines << QStringLiteral("%1 column %2 %3 %4 notnull=%5 default=%6 pk=%7")
                         .arg(table)
                         .arg(column["cid"].toInt())
                         .arg(column["name"].toText(), column["type"].toText())
                         .arg(column["notnull"].toInt())
                         .arg(fallback.isNull() ? QStringLiteral("none") : fallback.toText())
                         .arg(column["pk"].toInt());
        }
        // origin is c for CREATE INDEX, u for a UNIQUE constraint and pk for a primary key.
        // SQLite's automatic indexes are therefore listed here, although the sqlite_master query
        // below leaves them out by name.
        for (const Row& index : db.query(
                 QStringLiteral("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?) ORDER BY name"),
                 {table})) {
            QStringList columns;
            for (const Row& part :
                 db.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index["name"]}))
                columns << part["name"].toText();
            lines << QStringLiteral("%1 index %2(%3) unique=%4 origin=%5 partial=%6")
                         .arg(table, index["name"].toText(), columns.join(QLatin1Char(',')))
                         .arg(index["unique"].toInt())
                         .arg(index["origin"].toText())
                         .arg(index["partial"].toInt());
        }
        for (const Row& key :
             db.query(QStringLiteral("SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete "
                                     "FROM pragma_foreign_key_list(?) ORDER BY id, seq"),
                      {table}))
            lines << QStringLiteral("%1 foreign key %2.%3 %4 -> %5(%6) update=%7 delete=%8")
                         .arg(table)
                         .arg(key["id"].toInt())
                         .arg(key["seq"].toInt())
                         .arg(key["from"].toText(), key["table"].toText(), key["to"].toText(),
                              key["on_update"].toText(), key["on_delete"].toText());
    }
    // ALTER TABLE edits the stored CREATE text, so an upgraded table can differ from a new one in
    // spacing alone. With the whitespace gone, CREATE TABLE a (id INTEGER) reads
    // CREATETABLEa(idINTEGER) however it was laid out.
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (const Row& entry :
         db.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                 "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name")))
        lines << QStringLiteral("%1 %2: %3")
                     .arg(entry["type"].toText(), entry["name"].toText(), entry["sql"].toText().remove(whitespace));
    return lines;
}

// The sets only answer membership; the lists are walked, so the output keeps their order. Expected
// {a, b} against actual {b, c} gives +c, then -a. A changed order or a repeated line gives no
// difference, so a caller that cares about order must compare the lists as well.
QStringList signatureDifference(const QStringList& expected, const QStringList& actual)
{
    const QSet<QString> want(expected.begin(), expected.end());
    const QSet<QString> have(actual.begin(), actual.end());
    QStringList difference;
    for (const QString& line : actual)
        if (!want.contains(line))
            difference << QStringLiteral("+") + line;
    for (const QString& line : expected)
        if (!have.contains(line))
            difference << QStringLiteral("-") + line;
    return difference;
}

} // namespace pelorin::test
