#include "app/store/medical_catalogue.h"

#include "app/store/medical_catalogue_rows.h"
#include "app/store/database.h"
#include "app/store/statement.h"
#include "app/store/transaction.h"

namespace pelorin {

namespace {

SqlValue catalogueText(const char* text)
{
    return text ? SqlValue(QString::fromUtf8(text)) : SqlValue();
}

std::vector<SqlValue> catalogueValues(const char* category, const MedicalCatalogueRow& row)
{
    static const MedicalGuidance noGuidance;
    const MedicalGuidance& g = row.guidance ? *row.guidance : noGuidance;
    return {
        catalogueText(category),
        catalogueText(row.code),
        row.requiredQuantity,
        catalogueText(row.quantity2To24h),
        catalogueText(row.quantityUnder2h),
        catalogueText(row.nameEl),
        catalogueText(row.nameEn),
        catalogueText(row.activeIngredient),
        catalogueText(row.form),
        catalogueText(g.descriptionEl),
        catalogueText(g.descriptionEn),
        catalogueText(g.searchKeywords),
        catalogueText(g.firstAidEl),
        catalogueText(g.firstAidEn),
        catalogueText(g.warningsEl),
        catalogueText(g.warningsEn),
        catalogueText(g.recognitionEl),
        catalogueText(g.recognitionEn),
        catalogueText(g.treatmentEl),
        catalogueText(g.treatmentEn),
        catalogueText(g.reassessmentEl),
        catalogueText(g.reassessmentEn),
        catalogueText(g.monitoringEl),
        catalogueText(g.monitoringEn),
        catalogueText(g.evacuationEl),
        catalogueText(g.evacuationEn),
    };
}

} // namespace

void writeMedicalCatalogue(Database& db)
{
    // One transaction: a failure part-way leaves the previous catalogue whole, and an open
    // commits once instead of once per row.
    Transaction transaction(db);
    const auto sections = medicalCatalogueSections();
    for (const MedicalCatalogueSection& section : sections)
        db.execute(QStringLiteral("DELETE FROM medical_catalog WHERE category = ?"), {catalogueText(section.category)});

    Statement insert(db, QStringLiteral(
        "INSERT OR REPLACE INTO medical_catalog (category, code, required_quantity, required_quantity_2_24h, "
        "required_quantity_under_2h, name_el, name_en, active_ingredient, form, description_el, description_en, "
        "search_keywords, first_aid_el, first_aid_en, warnings_el, warnings_en, recognition_el, recognition_en, "
        "treatment_el, treatment_en, reassessment_el, reassessment_en, monitoring_el, monitoring_en, "
        "evacuation_el, evacuation_en) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const MedicalCatalogueSection& section : sections) {
        for (const MedicalCatalogueRow& row : section.rows) {
            insert.bindAll(catalogueValues(section.category, row));
            insert.run();
            insert.reset();
        }
    }
    insert.finalize();
    transaction.commit();
}

} // namespace pelorin
