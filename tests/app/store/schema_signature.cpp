#include "tests/app/store/schema_signature.h"

#include "app/store/database.h"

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
            for (const Row& part : db.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                                            {index["name"]}))
                columns << part["name"].toText();
            lines << QStringLiteral("%1 index %2(%3) unique=%4")
                         .arg(table, index["name"].toText(), columns.join(QLatin1Char(',')))
                         .arg(index["unique"].toInt());
        }
    }
    lines.sort();
    return lines;
}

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
