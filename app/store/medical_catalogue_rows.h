#pragma once

#include <span>

namespace pelorin {

// Guidance texts of one catalogue item, in the column order of medical_catalog; a null text
// is a section the item does not fill.
struct MedicalGuidance {
    const char* descriptionEl = nullptr;
    const char* descriptionEn = nullptr;
    const char* searchKeywords = nullptr;
    const char* firstAidEl = nullptr;
    const char* firstAidEn = nullptr;
    const char* warningsEl = nullptr;
    const char* warningsEn = nullptr;
    const char* recognitionEl = nullptr;
    const char* recognitionEn = nullptr;
    const char* treatmentEl = nullptr;
    const char* treatmentEn = nullptr;
    const char* reassessmentEl = nullptr;
    const char* reassessmentEn = nullptr;
    const char* monitoringEl = nullptr;
    const char* monitoringEn = nullptr;
    const char* evacuationEl = nullptr;
    const char* evacuationEn = nullptr;
};

// One item of the built-in medical catalogue (UTF-8 texts; null stays NULL in the table).
struct MedicalCatalogueRow {
    const char* code = nullptr;
    int requiredQuantity = 0;
    const char* nameEl = nullptr;
    const char* nameEn = nullptr;
    // Antidotes only: what to carry when hospital care is 2-24 hours / under 2 hours away.
    const char* quantity2To24h = nullptr;
    const char* quantityUnder2h = nullptr;
    const char* activeIngredient = nullptr;
    const char* form = nullptr;
    const MedicalGuidance* guidance = nullptr;
};

struct MedicalCatalogueSection {
    const char* category;
    std::span<const MedicalCatalogueRow> rows;
};

// The whole catalogue in write order: medicines, medical supplies, antidotes, each by
// ascending code number. Row ids follow this order, and the antidotes page relies on it.
// The guidance comes from the compiled-in texts; a malformed text file throws FormatError.
std::span<const MedicalCatalogueSection> medicalCatalogueSections();

} // namespace pelorin
