/*
 * Holds the fixed option lists of the expense editor and turns a stored category into its label.
 * Each list is built on its first call and then shared by reference. Stored categories are
 * recognized by their Greek text alone, so rewording an entry makes rows saved under the old
 * wording count as typed categories.
 */
#include "app/finance/boat_expense_choices.h"

#include "app/core/texts.h"

#include <algorithm>

namespace pelorin::BoatExpenseChoices {

namespace {

// The Greek text serves as both stored value and label. The pointers are kept as they are, so the
// arguments must outlive the list, as string literals do.
Option expenseChoice(const char* greek, const char* english)
{
    return Option{QString::fromUtf8(greek), greek, english};
}

} // namespace

const std::vector<Option>& categories()
{
    static const std::vector<Option> list = {
        expenseChoice("Καρνάγιο", "Boatyard"),
        expenseChoice("Ασφάλιση σκάφους", "Boat insurance"),
        expenseChoice("Γερανός / Ανέλκυση / Καθέλκυση", "Crane / Haul-out / Launch"),
        expenseChoice("Σωστικά", "Lifesaving equipment"),
        expenseChoice("Πυροσβεστικά", "Fire safety equipment"),
        expenseChoice("VHF / Τηλεπικοινωνίες", "VHF / Telecommunications"),
        expenseChoice("Ελλιμενισμός / Μαρίνα", "Mooring / Marina"),
        expenseChoice("Συντήρηση μηχανών / Service", "Engine maintenance / Service"),
        expenseChoice("Ανταλλακτικά", "Spare parts"),
        expenseChoice("Ηλεκτρολογικά / Μπαταρίες", "Electrical / Batteries"),
        expenseChoice("Υδραυλικά / Ύδρευση", "Hydraulics / Plumbing"),
        expenseChoice("Υφαλοχρώματα / Βαφές", "Antifouling / Painting"),
        expenseChoice("Ιστία / Εξαρτισμός", "Sails / Rigging"),
        expenseChoice("Καθαρισμός / Πλυντήριο", "Cleaning / Laundry"),
        expenseChoice("Επιθεωρήσεις / Πιστοποιητικά", "Inspections / Certificates"),
        expenseChoice("Τέλη / Άδειες", "Fees / Permits"),
        expenseChoice("Εξοπλισμός καταστρώματος", "Deck equipment"),
        expenseChoice("Άλλο", "Other"),
    };
    return list;
}

bool isCatalogueCategory(const QString& text)
{
    // The comparison is exact: surrounding spaces or the English name do not match, so callers
    // trim first.
    const std::vector<Option>& list = categories();
    return std::any_of(list.begin(), list.end(), [&](const Option& option) { return option.value == text; });
}

QString categoryLabel(const QString& stored, const QString& language)
{
    // With English chosen, "Καρνάγιο" is shown as "Boatyard", while a typed "Fuel" matches no
    // entry and comes back unchanged.
    for (const Option& option : categories())
        if (option.value == stored)
            return pickText(language, option.greek, option.english);
    return stored;
}

const std::vector<Option>& documentTypes()
{
    static const std::vector<Option> list = {
        Option{QString(), "Δεν έχει οριστεί", "Not specified"},
        Option{QStringLiteral("invoice"), "Τιμολόγιο", "Invoice"},
        Option{QStringLiteral("receipt"), "Απόδειξη", "Receipt"},
    };
    return list;
}

} // namespace pelorin::BoatExpenseChoices
