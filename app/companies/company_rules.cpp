#include "app/companies/company_rules.h"

#include "app/core/texts.h"

namespace pelorin {

namespace {

struct CompanyLabel {
    QString OwnerCompany::*member;
    const char* greek;
    const char* english;
};

QStringList companyLabelledLines(const OwnerCompany& company, const QString& language, std::initializer_list<CompanyLabel> labels)
{
    QStringList lines;
    for (const CompanyLabel& label : labels) {
        const QString value = (company.*label.member).trimmed();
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

CompanyTexts companyStartingTexts(const OwnerCompany& company, const CompanyTexts& prefill)
{
    const CompanyTexts stored = company.texts();
    CompanyTexts texts;
    for (const CompanyColumn& column : companyColumns()) {
        const QString name = QLatin1String(column.column);
        texts.insert(name, prefill.contains(name) ? prefill.value(name) : stored.value(name));
    }
    return texts;
}

QString companyBillingText(const OwnerCompany& company, const QString& language)
{
    QStringList lines{pickText(language, "ΣΤΟΙΧΕΙΑ ΤΙΜΟΛΟΓΗΣΗΣ", "BILLING DETAILS"), QString(16, QChar(0x2500)), QString()};
    lines << companyLabelledLines(company, language,
                                  {{&OwnerCompany::name, "Επωνυμία", "Company name"},
                                   {&OwnerCompany::tradeName, "Διακριτικός τίτλος", "Trading name"},
                                   {&OwnerCompany::taxId, "ΑΦΜ", "Tax ID"},
                                   {&OwnerCompany::taxOffice, "ΔΟΥ", "Tax office"},
                                   {&OwnerCompany::legalForm, "Νομική μορφή", "Legal form"},
                                   {&OwnerCompany::address, "Διεύθυνση", "Address"},
                                   {&OwnerCompany::city, "Πόλη", "City"},
                                   {&OwnerCompany::postalCode, "Τ.Κ.", "Postal code"},
                                   {&OwnerCompany::country, "Χώρα", "Country"},
                                   {&OwnerCompany::email, "Email", "Email"},
                                   {&OwnerCompany::phone, "Τηλέφωνο", "Phone"}});
    return lines.join(QLatin1Char('\n'));
}

QString companyBillingSubject(const OwnerCompany& company, const QString& language)
{
    return pickText(language, "Στοιχεία τιμολόγησης - ", "Billing details - ") + company.name.trimmed();
}

QStringList companyCardLines(const OwnerCompany& company, const QString& language)
{
    return companyLabelledLines(company, language,
                                {{&OwnerCompany::legalForm, "Νομική μορφή", "Legal form"},
                                 {&OwnerCompany::taxId, "ΑΦΜ", "Tax ID"},
                                 {&OwnerCompany::taxOffice, "ΔΟΥ", "Tax office"},
                                 {&OwnerCompany::address, "Διεύθυνση", "Address"},
                                 {&OwnerCompany::city, "Πόλη", "City"},
                                 {&OwnerCompany::postalCode, "Τ.Κ.", "Postal code"},
                                 {&OwnerCompany::country, "Χώρα", "Country"},
                                 {&OwnerCompany::phone, "Τηλέφωνο", "Phone"},
                                 {&OwnerCompany::email, "Email", "Email"}});
}

} // namespace pelorin
