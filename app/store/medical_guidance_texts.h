#pragma once

#include "app/store/medical_catalogue_rows.h"

#include <map>
#include <string>
#include <string_view>

namespace pelorin {

// The catalogue's guidance texts, parsed from lines "code<TAB>column<TAB>text" (UTF-8, one
// cell per line; empty lines and lines starting with "#" are skipped). The column is a
// guidance column of medical_catalog, such as "warnings_en" or "search_keywords".
class MedicalGuidanceTexts {
public:
    // Throws FormatError naming the line of a malformed, unknown, empty or repeated cell.
    explicit MedicalGuidanceTexts(std::string_view file);
    MedicalGuidanceTexts(const MedicalGuidanceTexts&) = delete;
    MedicalGuidanceTexts& operator=(const MedicalGuidanceTexts&) = delete;

    // The texts of one item, or null when the file gives it none.
    const MedicalGuidance* find(std::string_view code) const;
    const std::map<std::string, MedicalGuidance, std::less<>>& byCode() const { return m_byCode; }

private:
    // The file with its separators turned into NULs; every guidance text points into it.
    std::string m_text;
    std::map<std::string, MedicalGuidance, std::less<>> m_byCode;
};

// The texts compiled into the application from app/store/medical_guidance_texts.tsv.
const MedicalGuidanceTexts& builtInMedicalGuidanceTexts();

} // namespace pelorin
