/*
 * Holds two fixed lists for editing a company: its columns with their labels, and the legal forms
 * on offer. Both are built on the first call and returned by reference, so callers share one
 * unchanging copy that lasts as long as the program.
 */
#include "app/companies/company_fields.h"

namespace pelorin {

const std::vector<CompanyColumn>& companyColumns()
{
    // The order is that of the dialog, so required and optional entries are mixed. Eight are
    // required; phone, email, trade name, website and contact person may stay empty.
    static const std::vector<CompanyColumn> columns{
        {"name", "Επωνυμία", "Company name", true},
        {"legal_form", "Νομική μορφή (ΙΚΕ, ΝΕΠΑ κ.λπ.)", "Legal form (PC, NEPA, etc.)", true},
        {"tax_id", "ΑΦΜ", "Tax ID", true},
        {"tax_office", "ΔΟΥ", "Tax office", true},
        {"address", "Διεύθυνση", "Address", true},
        {"phone", "Τηλέφωνο", "Phone", false},
        {"email", "Email", "Email", false},
        {"trade_name", "Διακριτικός τίτλος", "Trading name", false},
        {"country", "Χώρα", "Country", true},
        {"postal_code", "Ταχυδρομικός κώδικας", "Postal code", true},
        {"city", "Πόλη", "City", true},
        {"website", "Ιστοσελίδα", "Website", false},
        {"contact_person", "Υπεύθυνος επικοινωνίας", "Contact person", false},
    };
    return columns;
}

const std::vector<CompanyLegalForm>& companyLegalForms()
{
    // The Greek text is the key that gets stored, so rewording one would leave companies saved
    // with the old text without a match here. The English names are for display and can be
    // reworded freely.
    static const std::vector<CompanyLegalForm> forms{
        {"Ατομική Επιχείρηση", "Sole proprietorship"},
        {"ΙΚΕ", "Private Capital Company (IKE)"},
        {"Μονοπρόσωπη ΙΚΕ", "Single-member IKE"},
        {"ΟΕ", "General partnership (OE)"},
        {"ΕΕ", "Limited partnership (EE)"},
        {"ΑΕ", "Société Anonyme (AE)"},
        {"ΕΠΕ", "Limited Liability Company (EPE)"},
        {"Μονοπρόσωπη ΕΠΕ", "Single-member EPE"},
        {"ΝΕ", "Shipping Company (NE)"},
        {"ΝΕΠΑ", "Pleasure Yacht Shipping Company (NEPA)"},
        {"Αστική Εταιρεία", "Civil company"},
        {"ΚοινΣΕπ", "Social cooperative enterprise"},
        {"Συνεταιρισμός", "Cooperative"},
        {"Κοινοπραξία", "Joint venture"},
        {"Υποκατάστημα Αλλοδαπής", "Foreign company branch"},
        {"Άλλη νομική μορφή", "Other legal form"},
    };
    return forms;
}

} // namespace pelorin
