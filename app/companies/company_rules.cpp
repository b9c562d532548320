/*
 * Derives what the company screens show from a company's texts: its icon, missing required labels,
 * the dialog's starting texts, and the card and billing lines. The required check and starting
 * texts walk the shared column list, while the card and billing text each name their own fields
 * and order. Both of those go through one helper that skips blanks and writes "label: value".
 */
#include "app/companies/company_rules.h"

#include "app/core/texts.h"

namespace pelorin {

namespace {

// Pairs a field of Company with its two labels; the member pointer lets one loop read whichever
// field a list names.
struct CompanyLabel {
    QString Company::*member;
    const char* greek;
    const char* english;
};

QStringList companyLabelledLines(const Company& company, const QString& language,
                                 std::initializer_list<CompanyLabel> labels)
{
    QStringList lines;
    for (const CompanyLabel& label : labels) {
        // The trimmed value is both tested and printed, so a field of spaces gives no line and
        // outer spaces are never shown.
        const QString value = (company.*label.member).trimmed();
        if (!value.isEmpty())
            lines << pickText(language, label.greek, label.english) + QStringLiteral(": ") + value;
    }
    return lines;
}

} // namespace

CompanyIconKind companyIconKind(const QString& legalForm)
{
    // Upper case makes the match independent of case but keeps accents: "Ατομική" becomes
    // "ΑΤΟΜΙΚΉ", which still contains the stem "ΑΤΟΜΙΚ" tested below.
    const QString form = legalForm.toUpper();
    const auto has = [&form](const char* part) { return form.contains(QString::fromUtf8(part)); };
    // The first match wins, so the order of the tests matters. "ΝΕ" must be the whole form because
    // it also occurs inside "ΣΥΝΕΤΑΙΡΙΣ", and a cooperative would otherwise get the boat.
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
        // A column absent from the texts reads as empty and is reported like one holding only
        // spaces.
        if (column.required && company.value(QLatin1String(column.column)).trimmed().isEmpty())
            missing << pickText(language, column.greek, column.english);
    }
    return missing;
}

CompanyTexts companyStartingTexts(const Company& company, const CompanyTexts& prefill)
{
    const CompanyTexts stored = company.texts();
    CompanyTexts texts;
    for (const CompanyColumn& column : companyColumns()) {
        const QString name = QLatin1String(column.column);
        // Presence decides, not content: a prefill that holds a column with empty text replaces
        // the stored value with empty. A column in neither source still gets an entry.
        texts.insert(name, prefill.contains(name) ? prefill.value(name) : stored.value(name));
    }
    return texts;
}

QString companyBillingText(const Company& company, const QString& language)
{
    // The heading, a rule of 16 line characters and an empty line are always there; with just a
    // name and tax ID filled in, the whole text has five lines.
    QStringList lines{pickText(language, "ΣΤΟΙΧΕΙΑ ΤΙΜΟΛΟΓΗΣΗΣ", "BILLING DETAILS"), QString(16, QChar(0x2500)),
                      QString()};
    lines << companyLabelledLines(company, language,
                                  {{&Company::name, "Επωνυμία", "Company name"},
                                   {&Company::tradeName, "Διακριτικός τίτλος", "Trading name"},
                                   {&Company::taxId, "ΑΦΜ", "Tax ID"},
                                   {&Company::taxOffice, "ΔΟΥ", "Tax office"},
                                   {&Company::legalForm, "Νομική μορφή", "Legal form"},
                                   {&Company::address, "Διεύθυνση", "Address"},
                                   {&Company::city, "Πόλη", "City"},
                                   {&Company::postalCode, "Τ.Κ.", "Postal code"},
                                   {&Company::country, "Χώρα", "Country"},
                                   {&Company::email, "Email", "Email"},
                                   {&Company::phone, "Τηλέφωνο", "Phone"}});
    return lines.join(QLatin1Char('\n'));
}

QString companyBillingSubject(const Company& company, const QString& language)
{
    // The name is trimmed as in the billing lines; a blank one leaves the prefix alone.
    return pickText(language, "Στοιχεία τιμολόγησης - ", "Billing details - ") + company.name.trimmed();
}

QStringList companyCardLines(const Company& company, const QString& language)
{
    // Name and trading name are not among these lines, and phone comes before email, the reverse
    // of the billing text.
    return companyLabelledLines(company, language,
                                {{&Company::legalForm, "Νομική μορφή", "Legal form"},
                                 {&Company::taxId, "ΑΦΜ", "Tax ID"},
                                 {&Company::taxOffice, "ΔΟΥ", "Tax office"},
                                 {&Company::address, "Διεύθυνση", "Address"},
                                 {&Company::city, "Πόλη", "City"},
                                 {&Company::postalCode, "Τ.Κ.", "Postal code"},
                                 {&Company::country, "Χώρα", "Country"},
                                 {&Company::phone, "Τηλέφωνο", "Phone"},
                                 {&Company::email, "Email", "Email"}});
}

} // namespace pelorin
