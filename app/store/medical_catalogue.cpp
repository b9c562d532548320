/*
 * Brings the medical_catalog table in line with the built-in catalogue, writing only when the two
 * differ. writeMedicalCatalogue takes the sections and has catalogueIsCurrent compare them with
 * the stored rows in id order. If they differ, it deletes the catalogue's categories and inserts
 * their rows again. Comparison and insert both draw on catalogueCells, so they agree on what a row
 * should hold. Columns are matched by position alone, which ties that function to catalogueColumns
 * and to the insert's placeholders.
 */
#include "app/store/medical_catalogue.h"

#include "app/store/medical_catalogue_rows.h"
#include "app/store/database.h"
#include "app/store/statement.h"
#include "app/store/transaction.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace pelorin {

namespace {

// A null pointer becomes SQL NULL, while "" stays an empty text; catalogueRowIsStored keeps the
// same distinction.
SqlValue catalogueText(const char* text)
{
    return text ? SqlValue(QString::fromUtf8(text)) : SqlValue();
}

// The cells of one row in the column order of catalogueColumns; the quantity, the one
// integer column, has no text cell.
constexpr size_t catalogueQuantityColumn = 2;

std::array<const char*, 26> catalogueCells(const char* category, const MedicalCatalogueRow& row)
{
    static const MedicalGuidance noGuidance;
    // Rows without guidance read from a default object, so the list below needs no test for each
    // field.
    const MedicalGuidance& g = row.guidance ? *row.guidance : noGuidance;
    return {category,
            row.code,
            nullptr,
            row.quantity2To24h,
            row.quantityUnder2h,
            row.nameEl,
            row.nameEn,
            row.activeIngredient,
            row.form,
            g.descriptionEl,
            g.descriptionEn,
            g.searchKeywords,
            g.firstAidEl,
            g.firstAidEn,
            g.warningsEl,
            g.warningsEn,
            g.recognitionEl,
            g.recognitionEn,
            g.treatmentEl,
            g.treatmentEn,
            g.reassessmentEl,
            g.reassessmentEn,
            g.monitoringEl,
            g.monitoringEn,
            g.evacuationEl,
            g.evacuationEn};
}

std::vector<SqlValue> catalogueValues(const char* category, const MedicalCatalogueRow& row)
{
    const auto cells = catalogueCells(category, row);
    std::vector<SqlValue> values;
    values.reserve(cells.size());
    for (size_t column = 0; column < cells.size(); ++column)
        values.push_back(column == catalogueQuantityColumn ? SqlValue(row.requiredQuantity)
                                                           : catalogueText(cells[column]));
    return values;
}

// Compares the stored bytes, so the common open decodes none of the catalogue's texts.
bool catalogueRowIsStored(const Statement& stored, const char* category, const MedicalCatalogueRow& row)
{
    const auto cells = catalogueCells(category, row);
    for (size_t column = 0; column < cells.size(); ++column) {
        const int index = int(column);
        if (column == catalogueQuantityColumn) {
            if (!(stored.column(index) == SqlValue(row.requiredQuantity)))
                return false;
        } else if (!cells[column]) {
            // An absent text matches only NULL. In the branch below, a NULL column yields an empty
            // optional, which equals no text, not even "".
            if (!stored.columnIsNull(index))
                return false;
        } else if (stored.columnUtf8(index) != QByteArrayView(cells[column])) {
            return false;
        }
    }
    return true;
}

// A new column needs a name here, a cell at the same position, a larger array and one more
// placeholder in the insert. The category must stay first, since catalogueIsCurrent reads it from
// column 0.
const QString catalogueColumns = QStringLiteral(
    "category, code, required_quantity, required_quantity_2_24h, required_quantity_under_2h, name_el, name_en, "
    "active_ingredient, form, description_el, description_en, search_keywords, first_aid_el, first_aid_en, "
    "warnings_el, warnings_en, recognition_el, recognition_en, treatment_el, treatment_en, reassessment_el, "
    "reassessment_en, monitoring_el, monitoring_en, evacuation_el, evacuation_en");

// Whether the stored rows of the catalogue's categories are exactly those a rewrite would
// leave, in the same order; rows of other categories do not count.
bool catalogueIsCurrent(Database& db, std::span<const MedicalCatalogueSection> sections)
{
    struct Expected {
        const char* category;
        const MedicalCatalogueRow* row;
    };
    std::vector<Expected> expected;
    for (const MedicalCatalogueSection& section : sections) {
        for (const MedicalCatalogueRow& row : section.rows)
            expected.push_back({section.category, &row});
    }
    Statement stored(db, QStringLiteral("SELECT %1 FROM medical_catalog ORDER BY id").arg(catalogueColumns));
    size_t next = 0;
    while (stored.step()) {
        const std::optional<QByteArrayView> category = stored.columnUtf8(0);
        if (!std::any_of(sections.begin(), sections.end(), [&category](const MedicalCatalogueSection& section) {
                return category == QByteArrayView(section.category);
            }))
            continue;
        // The size test must come first: with a surplus stored row, next is already past the end
        // of expected.
        if (next == expected.size() || !catalogueRowIsStored(stored, expected[next].category, *expected[next].row))
            return false;
        ++next;
    }
    // Catches missing rows: if three are expected and only two are stored, both matching, next
    // ends at 2 and the catalogue is rewritten.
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
    // Deleting by category also removes codes that are no longer in the tables. Reinserted rows
    // need not keep their ids, so references should go by code, as the expiry report's join does.
    for (const MedicalCatalogueSection& section : sections)
        db.execute(QStringLiteral("DELETE FROM medical_catalog WHERE category = ?"), {catalogueText(section.category)});

    Statement insert(
        db,
        QStringLiteral("INSERT OR REPLACE INTO medical_catalog (%1) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(catalogueColumns));
    for (const MedicalCatalogueSection& section : sections) {
        for (const MedicalCatalogueRow& row : section.rows) {
            insert.bindAll(catalogueValues(section.category, row));
            insert.run();
            // SQLite accepts new bindings only after a reset, so the one prepared statement is
            // reset after each row.
            insert.reset();
        }
    }
    insert.finalize();
    transaction.commit();
}

} // namespace pelorin
