#include "app/store/medical_catalogue.h"

#include "app/store/medical_catalogue_rows.h"
#include "app/store/database.h"
#include "app/store/statement.h"
#include "app/store/transaction.h"

#include <QSet>
#include <span>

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

const QString catalogueColumns = QStringLiteral(
    "category, code, required_quantity, required_quantity_2_24h, required_quantity_under_2h, name_el, name_en, "
    "active_ingredient, form, description_el, description_en, search_keywords, first_aid_el, first_aid_en, "
    "warnings_el, warnings_en, recognition_el, recognition_en, treatment_el, treatment_en, reassessment_el, "
    "reassessment_en, monitoring_el, monitoring_en, evacuation_el, evacuation_en");

// Whether the stored rows of the catalogue's categories are exactly those a rewrite would
// leave, in the same order; rows of other categories do not count.
bool catalogueIsCurrent(Database& db, std::span<const MedicalCatalogueSection> sections)
{
    QSet<QString> categories;
    std::vector<std::vector<SqlValue>> expected;
    for (const MedicalCatalogueSection& section : sections) {
        categories.insert(QString::fromUtf8(section.category));
        for (const MedicalCatalogueRow& row : section.rows)
            expected.push_back(catalogueValues(section.category, row));
    }
    Statement stored(db, QStringLiteral("SELECT %1 FROM medical_catalog ORDER BY id").arg(catalogueColumns));
    size_t next = 0;
    while (stored.step()) {
        if (!categories.contains(stored.column(0).toText()))
            continue;
        if (next == expected.size())
            return false;
        const std::vector<SqlValue>& values = expected[next++];
        for (size_t column = 0; column < values.size(); ++column) {
            if (!(stored.column(int(column)) == values[column]))
                return false;
        }
    }
    return next == expected.size();
}

} // namespace

void writeMedicalCatalogue(Database& db)
{
    const auto sections = medicalCatalogueSections();
    // Most opens find it current: no write, no commit.
    if (catalogueIsCurrent(db, sections))
        return;
    // One transaction: a failure part-way leaves the previous catalogue whole, and an open
    // commits once instead of once per row.
    Transaction transaction(db);
    for (const MedicalCatalogueSection& section : sections)
        db.execute(QStringLiteral("DELETE FROM medical_catalog WHERE category = ?"), {catalogueText(section.category)});

    Statement insert(db, QStringLiteral("INSERT OR REPLACE INTO medical_catalog (%1) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                             .arg(catalogueColumns));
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
