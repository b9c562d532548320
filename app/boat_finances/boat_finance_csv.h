#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// The boat finance tables as CSV for spreadsheets: UTF-8 with a byte-order mark, every cell
// quoted, and cells that a spreadsheet would run as a formula disarmed with an apostrophe.
class BoatFinanceCsv {
public:
    BoatFinanceCsv() = delete;

    // One quoted cell. A text that begins, after any blanks, with "=", "+", "@" or "-" gets an
    // apostrophe in front of the whole text, blanks included; inner quotation marks are doubled.
    static QString cell(const QString& text);
    // The rows joined by CR LF (none after the last), cells by ",", behind the byte-order mark.
    static QByteArray write(const std::vector<QStringList>& rows);
};

} // namespace pelorin
