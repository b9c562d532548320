/*
 * Answers questions about company expense category codes from fixed tables compiled into the
 * program: names, explanations, subcategories and the folding of old or unknown codes into a
 * current group. The lookups take a code exactly as given and do not fold it first, so a caller
 * that wants the group's entry for a legacy code has to pass it through groupCode() beforehand. A
 * new group has to be added to groupCodes(), to the name table and to the subcategory lists
 * together, since nothing ties these to each other.
 */
#include "app/companies/company_expense_category_info.h"

#include "app/core/texts.h"

namespace pelorin {

namespace {

// One row of either text table. The pointers refer to string literals, so rows cost nothing to
// build and stay valid for the whole run.
struct CompanyCategoryText {
    const char* code;
    const char* greek;
    const char* english;
};

// Holds the six current groups plus registry and operations, which are no longer groups but still
// need a name for expenses stored under them. The row order has no effect, as lookups go by code;
// the order of the groups is set in groupCodes().
constexpr CompanyCategoryText kCompanyCategoryNames[] = {
    {"taxes", "Φόροι & Τέλη", "Taxes & Fees"},
    {"registry", "ΓΕΜΗ & Εταιρικές Υποχρεώσεις (παλιά κατηγορία)", "Registry & Company Obligations (legacy)"},
    {"professional_fees", "Αμοιβές Εξωτερικών Συνεργατών", "Professional & Contractor Fees"},
    {"third_party_services", "Παροχές Τρίτων & Συντηρήσεις", "Third-party Services & Maintenance"},
    {"finance_costs", "Τραπεζικά & Χρηματοοικονομικά Έξοδα", "Banking & Finance Costs"},
    {"personnel", "Μισθοδοσία & Ασφαλιστικές Εισφορές", "Payroll & Social Insurance"},
    {"operations", "Λειτουργικά Εταιρείας (παλιά κατηγορία)", "Company Operations (legacy)"},
    {"other", "Λειτουργικά & Λοιπά Έξοδα", "Operating & Other Expenses"},
};

// Covers five codes, not all eight: professional_fees, third_party_services and finance_costs have
// no row, so description() gives nothing for them and callers must handle that.
constexpr CompanyCategoryText kCompanyCategoryDescriptions[] = {
    {"taxes",
     "Φόροι, τέλη και επιβαρύνσεις που αφορούν την εταιρεία. Ο ΦΠΑ και ο φόρος εισοδήματος μπορεί να χρειάζονται "
     "ξεχωριστή λογιστική παρακολούθηση· συμβουλευτείτε τον λογιστή.",
     "Company taxes, fees and levies. VAT and income tax may require separate accounting treatment; consult your "
     "accountant."},
    {"registry", "Τέλη ΓΕΜΗ, επιμελητηρίου και λοιπές εταιρικές υποχρεώσεις ή καταχωρίσεις.",
     "Business registry, chamber and other company filing or compliance fees."},
    {"personnel",
     "Μικτές αποδοχές εταιρικού προσωπικού, εργοδοτικές ασφαλιστικές εισφορές και λοιπές παροχές. Μην καταχωρίζετε ξανά "
     "ως επιπλέον έξοδο τις εισφορές εργαζομένου που περιλαμβάνονται στις μικτές αποδοχές.",
     "Gross company staff wages, employer social insurance contributions and staff benefits. Do not count employee "
     "deductions already included in gross wages as an additional expense."},
    {"operations",
     "Αμοιβές λογιστή και εξωτερικών συνεργατών, υπηρεσίες τρίτων και γενικά λειτουργικά έξοδα της εταιρείας. Έξοδα "
     "συγκεκριμένου σκάφους καταχωρίζονται στην αντίστοιχη ενότητα όταν υπάρχει.",
     "Accountant and contractor fees, third-party services and general company operating costs. Use the dedicated boat "
     "expense section for boat-specific costs where available."},
    {"other",
     "Μετακινήσεις, αναλώσιμα, συνδρομές και λοιπά γενικά λειτουργικά έξοδα. Προσθέστε σαφή περιγραφή και παραστατικό.",
     "Travel, consumables, subscriptions and other general operating expenses. Add a clear description and receipt."},
};

struct CompanySubcategoryList {
    const char* group;
    std::vector<CompanySubcategory> entries;
};

// Built on the first call and kept until the program ends, which is why subcategories() may hand
// out references into it. A function-local static is initialised once even when several threads
// arrive together. The code registry appears here as a subcategory of taxes, separate from the
// legacy category of the same code.
const std::vector<CompanySubcategoryList>& companySubcategoryLists()
{
    static const std::vector<CompanySubcategoryList> lists = {
        {"personnel",
         {{"salary", "Μισθοί εταιρικού προσωπικού", "Office staff salaries"},
          {"employer_contributions", "Εργοδοτικές εισφορές ΕΦΚΑ", "Employer social contributions"},
          {"staff_benefits", "Παροχές προσωπικού", "Staff benefits"}}},
        {"professional_fees",
         {{"accountant", "Λογιστής", "Accountant"},
          {"lawyer", "Δικηγόρος", "Lawyer"},
          {"consultant", "Σύμβουλοι / Εξωτερικοί συνεργάτες", "Consultants / Contractors"}}},
        {"third_party_services",
         {{"office_rent", "Ενοίκιο γραφείου", "Office rent"},
          {"office_utilities", "Ρεύμα / Νερό / Τηλέφωνο γραφείου", "Office utilities"},
          {"office_cleaning", "Καθαρισμός γραφείων", "Office cleaning"},
          {"office_repairs", "Συντήρηση γραφείου", "Office maintenance"}}},
        {"taxes",
         {{"registry", "ΓΕΜΗ / Επιμελητήριο", "Business registry / Chamber"},
          {"company_fees", "Εταιρικά τέλη", "Company fees"},
          {"tax_obligations", "Φορολογικές υποχρεώσεις (με έλεγχο λογιστή)", "Tax obligations (accountant review)"}}},
        {"other",
         {{"supplies", "Αναλώσιμα γραφείου", "Office supplies"},
          {"subscriptions", "Συνδρομές / Λογισμικό", "Subscriptions / Software"},
          {"travel", "Εταιρικές μετακινήσεις", "Company travel"},
          {"other_overhead", "Λοιπά γενικά έξοδα", "Other overhead"}}},
        {"finance_costs",
         {{"bank_fees", "Τραπεζικές προμήθειες", "Bank fees"},
          {"loan_interest", "Τόκοι δανείων", "Loan interest"},
          {"other_finance", "Λοιπά χρηματοοικονομικά", "Other finance costs"}}},
    };
    return lists;
}

// Takes the array by reference so that its length N is deduced; the same search then serves the
// eight names and the five descriptions with no count to keep up to date. The result points into
// the table, or is null when the code has no row. The comparison is case-sensitive, so "Taxes"
// finds nothing.
template <size_t N>
const CompanyCategoryText* companyCategoryFind(const CompanyCategoryText (&table)[N], const QString& code)
{
    for (const CompanyCategoryText& entry : table) {
        if (code == QLatin1String(entry.code))
            return &entry;
    }
    return nullptr;
}

} // namespace

const QStringList& CompanyExpenseCategoryInfo::groupCodes()
{
    static const QStringList codes = {
        QStringLiteral("taxes"),         QStringLiteral("professional_fees"), QStringLiteral("third_party_services"),
        QStringLiteral("finance_costs"), QStringLiteral("personnel"),         QStringLiteral("other")};
    return codes;
}

bool CompanyExpenseCategoryInfo::isGroupCode(const QString& code)
{
    // A legacy code is not a group code: registry and operations give false here although label()
    // knows both.
    return groupCodes().contains(code);
}

QString CompanyExpenseCategoryInfo::label(const QString& code, const QString& language, const QString& fallback)
{
    const CompanyCategoryText* entry = companyCategoryFind(kCompanyCategoryNames, code);
    return entry ? pickText(language, entry->greek, entry->english) : fallback;
}

std::optional<QString> CompanyExpenseCategoryInfo::description(const QString& code, const QString& language)
{
    const CompanyCategoryText* entry = companyCategoryFind(kCompanyCategoryDescriptions, code);
    if (!entry)
        return std::nullopt;
    return pickText(language, entry->greek, entry->english);
}

const std::vector<CompanySubcategory>& CompanyExpenseCategoryInfo::subcategories(const QString& code)
{
    // A static empty list, because the method returns a reference and a local one would be gone by
    // the time the caller read it.
    static const std::vector<CompanySubcategory> none;
    for (const CompanySubcategoryList& list : companySubcategoryLists()) {
        if (code == QLatin1String(list.group))
            return list.entries;
    }
    return none;
}

// Searches just the list of the given code, since a subcategory code has meaning within its
// category. For example, "taxes" with "registry" gives the business registry entry, while
// "registry" with any subcategory finds an empty list and returns the subcategory code unchanged.
QString CompanyExpenseCategoryInfo::subcategoryLabel(const QString& code, const QString& subcategoryCode,
                                                     const QString& language)
{
    for (const CompanySubcategory& entry : subcategories(code)) {
        if (subcategoryCode == QLatin1String(entry.code))
            return pickText(language, entry.greek, entry.english);
    }
    return subcategoryCode;
}

QString CompanyExpenseCategoryInfo::groupCode(const QString& code)
{
    // Has to be named explicitly, as registry is not among the group codes and would otherwise end
    // up in other. The remaining legacy code, operations, takes exactly that path: it fails the
    // group test and falls through to other.
    if (code == QLatin1String("registry"))
        return QStringLiteral("taxes");
    if (isGroupCode(code))
        return code;
    return QStringLiteral("other");
}

} // namespace pelorin
