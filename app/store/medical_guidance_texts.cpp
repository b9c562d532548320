/*
 * Parses the guidance text file into one record per item code and serves lookups from the result.
 * The constructor copies the file into m_text, cuts each line at its two tabs, picks the
 * MedicalGuidance member through the column table and stores a pointer into m_text, so the texts
 * live as long as the object. Any bad line throws, so no half-parsed object exists. The built-in
 * instance is parsed at its first use.
 */
#include "app/store/medical_guidance_texts.h"

#include "app/core/errors.h"
#include "app/store/medical_guidance_texts_data.h"

#include <array>

namespace pelorin {

namespace {

// Pairs a column name with the member it fills, so one loop serves each column; a column missing
// from the table below is refused as unknown.
struct GuidanceColumn {
    std::string_view name;
    const char* MedicalGuidance::*member;
};

constexpr std::array<GuidanceColumn, 17> guidanceTextColumns{{
    {"description_el", &MedicalGuidance::descriptionEl},
    {"description_en", &MedicalGuidance::descriptionEn},
    {"search_keywords", &MedicalGuidance::searchKeywords},
    {"first_aid_el", &MedicalGuidance::firstAidEl},
    {"first_aid_en", &MedicalGuidance::firstAidEn},
    {"warnings_el", &MedicalGuidance::warningsEl},
    {"warnings_en", &MedicalGuidance::warningsEn},
    {"recognition_el", &MedicalGuidance::recognitionEl},
    {"recognition_en", &MedicalGuidance::recognitionEn},
    {"treatment_el", &MedicalGuidance::treatmentEl},
    {"treatment_en", &MedicalGuidance::treatmentEn},
    {"reassessment_el", &MedicalGuidance::reassessmentEl},
    {"reassessment_en", &MedicalGuidance::reassessmentEn},
    {"monitoring_el", &MedicalGuidance::monitoringEl},
    {"monitoring_en", &MedicalGuidance::monitoringEn},
    {"evacuation_el", &MedicalGuidance::evacuationEl},
    {"evacuation_en", &MedicalGuidance::evacuationEn},
}};

[[noreturn]] void refuseGuidanceLine(int line, const char* reason)
{
    throw FormatError(QStringLiteral("Medical guidance texts, line %1: %2").arg(line).arg(QLatin1String(reason)));
}

} // namespace

MedicalGuidanceTexts::MedicalGuidanceTexts(std::string_view file) : m_text(file)
{
    size_t start = 0;
    int line = 0;
    while (start < m_text.size()) {
        ++line;
        size_t end = m_text.find('\n', start);
        if (end == std::string::npos)
            end = m_text.size();
        const std::string_view whole(m_text.data() + start, end - start);
        if (whole.empty() || whole.front() == '#') {
            start = end + 1;
            continue;
        }
        // Only the line feed is cut off, so with CRLF endings the carriage return would end up
        // inside the text.
        if (whole.back() == '\r')
            refuseGuidanceLine(line, "carriage return");
        const size_t firstTab = whole.find('\t');
        const size_t secondTab = firstTab == std::string_view::npos ? firstTab : whole.find('\t', firstTab + 1);
        // Exactly two tabs are required, so a text cannot contain a tab itself.
        if (secondTab == std::string_view::npos || whole.find('\t', secondTab + 1) != std::string_view::npos)
            refuseGuidanceLine(line, "expected code, column and text separated by tabs");
        const std::string_view code = whole.substr(0, firstTab);
        const std::string_view column = whole.substr(firstTab + 1, secondTab - firstTab - 1);
        if (code.empty())
            refuseGuidanceLine(line, "no code");
        if (secondTab + 1 == whole.size())
            refuseGuidanceLine(line, "no text");
        const GuidanceColumn* found = nullptr;
        for (const GuidanceColumn& candidate : guidanceTextColumns) {
            if (candidate.name == column)
                found = &candidate;
        }
        if (!found)
            refuseGuidanceLine(line, "unknown column");
        MedicalGuidance& guidance = m_byCode[std::string(code)];
        // A member is null until its first cell arrives, so a set pointer means this code and
        // column came before.
        if (guidance.*(found->member))
            refuseGuidanceLine(line, "repeated cell");
        // The text ends where the line did; the line feed becomes its terminator.
        if (end < m_text.size())
            m_text[end] = '\0';
        // For the line "A12<TAB>warnings_en<TAB>Keep dry" at start 0, the tabs are at 3 and 15 and
        // the text begins at 16.
        guidance.*(found->member) = m_text.data() + start + secondTab + 1;
        start = end + 1;
    }
}

const MedicalGuidance* MedicalGuidanceTexts::find(std::string_view code) const
{
    // The map's std::less<> compares the view directly, without building a std::string. The
    // returned pointer stays valid as long as this object.
    const auto found = m_byCode.find(code);
    return found == m_byCode.end() ? nullptr : &found->second;
}

const MedicalGuidanceTexts& builtInMedicalGuidanceTexts()
{
    // If the parse throws, the static stays uninitialised and the next call parses again.
    static const MedicalGuidanceTexts texts(
        std::string_view(medicalGuidanceTextsData, sizeof medicalGuidanceTextsData));
    return texts;
}

} // namespace pelorin
