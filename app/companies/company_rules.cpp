#include "app/companies/company_rules.h"

#include "app/core/texts.h"

namespace pelorin {

namespace {

struct CompanyLabel {
    const char* column;
    const char* greek;
    const char* english;
};

QString companyTrimmed(const Row& company, const char* column)
{
    const SqlValue value = company.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText().trimmed();
}

QStringList companyLabelledLines(const Row& company, const QString& language, std::initializer_list<CompanyLabel> labels)
{
    QStringList lines;
    for (const CompanyLabel& label : labels) {
        const QString value = companyTrimmed(company, label.column);
        if (!value.isEmpty())
            lines << pickText(language, label.greek, label.english) + QStringLiteral(": ") + value;
    }
    return lines;
}

} // namespace

CompanyIconKind companyIconKind(const QString& legalForm)
{
    const QString form = legalForm.toUpper();
    const auto has = [&form](const char* part) { return form.contains(QString::fromUtf8(part)); };
    if (has("ΝΕΠΑ") || form == QStringLiteral("ΝΕ") || has("SHIPPING"))
        return CompanyIconKind::Boat;
    if (has("ΟΕ") || has("ΕΕ") || has("ΣΥΝΕΤΑΙΡΙΣ") || has("ΚΟΙΝΣΕΠ"))
        return CompanyIconKind::Group;
    if (has("ΑΤΟΜΙΚ") || has("SOLE"))
        return CompanyIconKind::Briefcase;
    return CompanyIconKind::Building;
}

QStringList companyMissingLabels(const CompanyTexts& company, const QString& language)
{
    QStringList missing;
    for (const CompanyColumn& column : companyColumns()) {
        if (column.required && company.value(QLatin1String(column.column)).trimmed().isEmpty())
            missing << pickText(language, column.greek, column.english);
    }
    return missing;
}

CompanyTexts companyStartingTexts(const Row& company, const CompanyTexts& prefill)
{
    CompanyTexts texts;
    for (const CompanyColumn& column : companyColumns()) {
        const QString name = QLatin1String(column.column);
        if (prefill.contains(name))
            texts.insert(name, prefill.value(name));
        else if (company.contains(name) && !company.value(name).isNull())
            texts.insert(name, company.value(name).toText());
        else
            texts.insert(name, QString());
    }
    return texts;
}

QString companyBillingText(const Row& company, const QString& language)
{
    QStringList lines{pickText(language, "ΣΤΟΙΧΕΙΑ ΤΙΜΟΛΟΓΗΣΗΣ", "BILLING DETAILS"), QString(16, QChar(0x2500)), QString()};
    lines << companyLabelledLines(company, language,
                                  {{"name", "Επωνυμία", "Company name"},
                                   {"trade_name", "Διακριτικός τίτλος", "Trading name"},
                                   {"tax_id", "ΑΦΜ", "Tax ID"},
                                   {"tax_office", "ΔΟΥ", "Tax office"},
                                   {"legal_form", "Νομική μορφή", "Legal form"},
                                   {"address", "Διεύθυνση", "Address"},
                                   {"city", "Πόλη", "City"},
                                   {"postal_code", "Τ.Κ.", "Postal code"},
                                   {"country", "Χώρα", "Country"},
                                   {"email", "Email", "Email"},
                                   {"phone", "Τηλέφωνο", "Phone"}});
    return lines.join(QLatin1Char('\n'));
}

QString companyBillingSubject(const Row& company, const QString& language)
{
    return pickText(language, "Στοιχεία τιμολόγησης - ", "Billing details - ") + companyTrimmed(company, "name");
}

QStringList companyCardLines(const Row& company, const QString& language)
{
    return companyLabelledLines(company, language,
                                {{"legal_form", "Νομική μορφή", "Legal form"},
                                 {"tax_id", "ΑΦΜ", "Tax ID"},
                                 {"tax_office", "ΔΟΥ", "Tax office"},
                                 {"address", "Διεύθυνση", "Address"},
                                 {"city", "Πόλη", "City"},
                                 {"postal_code", "Τ.Κ.", "Postal code"},
                                 {"country", "Χώρα", "Country"},
                                 {"phone", "Τηλέφωνο", "Phone"},
                                 {"email", "Email", "Email"}});
}

} // namespace pelorin
