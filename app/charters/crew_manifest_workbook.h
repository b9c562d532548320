#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace pelorin {

// One crew member's row as the crew manifest function answers it.
struct CrewManifestRow {
    QString fullName;
    QString documentNumber;
    QString sex;
    QString nationality;
    QString birthDate;
};

inline constexpr int kCrewManifestMaxRows = 50;

// The crew manifest template with one row per crew member after its header: the member's five
// details, then the embarkation date, time and port (trimmed), all in cell style 1; every other
// template row goes and the dimension stays as the template has it. FormatError "Invalid crew
// list." (no row or more than 50), "Invalid embarkation date, time or port.", "Missing crew
// details." (an empty value), "Unexpected workbook template." (no sheet data) or "Crew header
// not found." (no row 1); the archive's own errors for a template that is no workbook.
QByteArray crewManifestWorkbook(const QByteArray& templateWorkbook, const std::vector<CrewManifestRow>& rows,
                                const QString& date, const QString& time, const QString& port);

} // namespace pelorin
