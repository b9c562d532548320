#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// What a manifest template's first sheet (xl/worksheets/sheet1.xml) receives: the template's
// header row stays, its other rows give way to these.
struct ManifestSheet {
    std::vector<QStringList> rows; // one list per worksheet row from row 2, cell texts from column A
    int cellStyle = 0; // index into the template's cellXfs
    bool updateDimension = false; // set the dimension to A1 up to the last cell written
    QString noSheetDataMessage; // FormatError text when the sheet has no sheetData
    QString noHeaderMessage; // FormatError text when sheetData has no row 1
};

// The template workbook with its first sheet rewritten: every entry kept, in the template's
// order and under its own name. Throws the archive's errors and the sheet's messages.
QByteArray fillManifestWorkbook(const QByteArray& templateWorkbook, const ManifestSheet& sheet);

// A text as cell content: characters XML 1.0 forbids (controls other than tab, line feed and
// carriage return, U+FFFE, U+FFFF, unpaired surrogates) dropped, then & < > " ' escaped in that
// order.
QString manifestCellText(const QString& text);

} // namespace pelorin
