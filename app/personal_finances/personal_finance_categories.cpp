/*
 * Holds the fixed table of income and expense categories and answers lookups on it. The key is
 * what entries carry, while the Greek and English names are only for display, so a key has to stay
 * the same even when its name changes. The entry dialog takes its choices, their names and the
 * default from here.
 */
#include "app/personal_finances/personal_finance_categories.h"

#include "app/core/texts.h"

namespace pelorin {

const std::vector<PersonalCategory>& personalCategories()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The key and the English name can differ, as with Restaurants and Dining /
    // Coffee.
    static const std::vector<PersonalCategory> categories{
        {"Salary", true, "Μισθός", "Salary"},
        {"Freelance", true, "Εργασία", "Freelance"},
        {"Tips", true, "Φιλοδωρήματα (Tips)", "Tips"},
        {"Other income", true, "Άλλο έσοδο", "Other income"},
        {"Groceries", false, "Σούπερ μάρκετ", "Groceries"},
        {"Housing", false, "Σπίτι", "Housing"},
        {"Bills", false, "Λογαριασμοί", "Bills"},
        {"Transport", false, "Μετακινήσεις", "Transport"},
        {"Health", false, "Υγεία", "Health"},
        {"Leisure", false, "Διασκέδαση", "Leisure"},
        {"Water", false, "Νερό / ΕΥΔΑΠ", "Water / utility"},
        {"Electricity", false, "Ρεύμα / ΔΕΗ", "Electricity"},
        {"Mobile phone", false, "Κινητό τηλέφωνο", "Mobile phone"},
        {"Landline", false, "Σταθερό τηλέφωνο", "Landline"},
        {"Internet", false, "Internet", "Internet"},
        {"Rent", false, "Ενοίκιο", "Rent"},
        {"Building fees", false, "Κοινόχρηστα", "Building fees"},
        {"Heating", false, "Θέρμανση", "Heating"},
        {"Fuel", false, "Καύσιμα", "Fuel"},
        {"Vehicle expenses", false, "Έξοδα οχήματος", "Vehicle expenses"},
        {"Insurance", false, "Ασφάλειες", "Insurance"},
        {"Subscriptions", false, "Συνδρομές", "Subscriptions"},
        {"Education", false, "Εκπαίδευση", "Education"},
        {"Clothing", false, "Ένδυση", "Clothing"},
        {"Restaurants", false, "Εστίαση / Καφές", "Dining / Coffee"},
        {"Travel", false, "Ταξίδια", "Travel"},
        {"Pets", false, "Κατοικίδια", "Pets"},
        {"Gifts", false, "Δώρα", "Gifts"},
        {"Other expense", false, "Άλλο έξοδο", "Other expense"},
    };
    return categories;
}

// The keys come in table order, which is also the order the dialog offers them in.
QStringList personalCategoryKeys(bool income)
{
    QStringList keys;
    for (const PersonalCategory& category : personalCategories()) {
        if (category.income == income)
            keys << QLatin1String(category.key);
    }
    return keys;
}

// The search covers both kinds, so the caller need not know the type. An unknown key comes back
// unchanged: "Boat" is shown as "Boat".
QString personalCategoryName(const QString& key, const QString& language)
{
    for (const PersonalCategory& category : personalCategories()) {
        if (key == QLatin1String(category.key))
            return pickText(language, category.greek, category.english);
    }
    return key;
}

// Each default must be a key of its own kind in the table, or fillCategories() would add it as an
// extra choice.
QString personalDefaultCategory(bool income)
{
    return income ? QStringLiteral("Salary") : QStringLiteral("Groceries");
}

} // namespace pelorin
