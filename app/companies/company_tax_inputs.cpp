/*
 * Converts typed tax fields to numbers and stored rows back to field texts. Parsing and the
 * readability check share one normalising step and one pattern, so they agree on what a number is.
 * Empty and unreadable texts both parse to 0, so readable() has to be asked before values() is
 * stored.
 */
#include "app/companies/company_tax_inputs.h"

#include "app/core/json_value.h"

#include <QRegularExpression>

namespace pelorin {

namespace {

QString companyTaxInputNormal(const QString& text)
{
    QString normal = text.trimmed();
    // Each comma is replaced, so "1.234,50" becomes "1.234.50", which the pattern refuses instead
    // of misreading.
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    return normal;
}

bool companyTaxInputIsNumber(const QString& normal)
{
    // Takes "12", "12." and ".5", but no sign, exponent or grouping, so a parsed field is never
    // negative.
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(normal).hasMatch();
}

// The shortest text that reads back as the same real, with ".0" on whole numbers; 0 stays empty.
QString companyTaxStoredText(double value)
{
    if (value == 0)
        return {};
    return QString::fromLatin1(JsonValue(value).serialize());
}

} // namespace

double parseCompanyTaxInput(const QString& text)
{
    const QString normal = companyTaxInputNormal(text);
    return companyTaxInputIsNumber(normal) ? normal.toDouble() : 0.0;
}

bool isReadableCompanyTaxInput(const QString& text)
{
    const QString normal = companyTaxInputNormal(text);
    return normal.isEmpty() || companyTaxInputIsNumber(normal);
}

QString companyTaxInputText(std::optional<double> value)
{
    if (!value || *value == 0)
        return {};
    return QString::number(*value, 'f', 2);
}

CompanyTaxValues CompanyTaxInputs::values() const
{
    return {parseCompanyTaxInput(taxRate),   parseCompanyTaxInput(advanceRate), parseCompanyTaxInput(credits),
            parseCompanyTaxInput(incomeTax), parseCompanyTaxInput(newAdvance),  parseCompanyTaxInput(fees)};
}

bool CompanyTaxInputs::readable() const
{
    for (const QString* field : {&taxRate, &advanceRate, &credits, &incomeTax, &newAdvance, &fees}) {
        if (!isReadableCompanyTaxInput(*field))
            return false;
    }
    return true;
}

bool CompanyTaxInputs::hasActuals() const
{
    return !incomeTax.isEmpty() || !newAdvance.isEmpty() || !fees.isEmpty();
}

CompanyTaxInputs companyTaxInputsFrom(const CompanyTaxStored& stored)
{
    CompanyTaxInputs inputs;
    if (stored.actuals) {
        inputs.incomeTax = companyTaxInputText(stored.actuals->incomeTax);
        inputs.newAdvance = companyTaxInputText(stored.actuals->advance);
        inputs.fees = companyTaxInputText(stored.actuals->fees);
    }
    if (stored.estimate) {
        // The estimate's values keep their full precision. With two decimals a stored 12.346 would
        // show as 12.35, and the next save would store that.
        inputs.taxRate = companyTaxStoredText(stored.estimate->taxRate);
        inputs.advanceRate = companyTaxStoredText(stored.estimate->advanceRate);
        inputs.credits = companyTaxStoredText(stored.estimate->credits);
    }
    // Must follow the block above, because it may overwrite the credits set there. A stored 0 with
    // 1500 carried over shows "1500.00", while a stored 800 stays.
    const bool offsetKept = stored.estimate && stored.estimate->credits != 0;
    if (stored.previousAdvance && !offsetKept)
        inputs.credits = companyTaxInputText(stored.previousAdvance);
    return inputs;
}

} // namespace pelorin
