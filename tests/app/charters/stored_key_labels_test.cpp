/*
 * Checks that values stored as Greek text or short codes reach the user as labels in the chosen
 * language. The first test asks the label functions directly, for both languages and for values
 * they don't know. The second follows the same values into real widgets and into the data behind a
 * report, where it mostly looks for stray Greek letters. It creates Qt widgets, so a QApplication
 * has to exist before it runs.
 */
#include "app/charters/charter_editor_values.h"
#include "app/charters/charter_step_charter.h"
#include "app/companies/company_expense_detail_cards.h"
#include "app/companies/company_payment_rules.h"
#include "app/core/clock.h"
#include "app/finance/boat_expense_choices.h"
#include "app/reports/expiry_report_pdf_data.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// True if a single character belongs to the Greek script, accented letters included. Being static,
// the pattern is built once and reused across the many calls.
bool hasGreek(const QString& text)
{
    static const QRegularExpression greek(QStringLiteral("\\p{Greek}"));
    return greek.match(text).hasMatch();
}

} // namespace

// Keys stored in Greek or as codes are shown through their labels in the screen's language.
TEST(StoredKeyLabelsTest, CategoriesAndPaymentMethodsReadInTheScreensLanguage)
{
    for (const BoatExpenseChoices::Option& option : BoatExpenseChoices::categories()) {
        const QString english = BoatExpenseChoices::categoryLabel(option.value, QStringLiteral("en"));
        EXPECT_EQ(english, QString::fromUtf8(option.english)) << option.greek;
        EXPECT_FALSE(hasGreek(english)) << option.greek;
        // The stored key is itself the Greek label, so asking for Greek returns the key unchanged.
        EXPECT_EQ(BoatExpenseChoices::categoryLabel(option.value, QStringLiteral("el")), option.value);
    }
    EXPECT_EQ(BoatExpenseChoices::categoryLabel(QStringLiteral("Ελλιμενισμός / Μαρίνα"), QStringLiteral("en")),
              QStringLiteral("Mooring / Marina"));
    // A category the user typed is shown as typed.
    EXPECT_EQ(BoatExpenseChoices::categoryLabel(QStringLiteral("Ψάρεμα"), QStringLiteral("en")),
              QStringLiteral("Ψάρεμα"));

    // The code wire is not a known method and comes back as it is in both languages, so an
    // unexpected stored value still shows something.
    const struct {
        const char* code;
        const char* english;
        const char* greek;
    } methods[] = {
        {"bank", "Bank Transfer", "Τραπεζική μεταφορά"},
        {"cash", "Cash", "Μετρητά"},
        {"card", "Card", "Κάρτα"},
        {"other", "Other", "Άλλο"},
        {"wire", "wire", "wire"},
    };
    for (const auto& m : methods) {
        EXPECT_EQ(CompanyPaymentRules::methodLabel(QString::fromLatin1(m.code), QStringLiteral("en")),
                  QString::fromUtf8(m.english));
        EXPECT_EQ(CompanyPaymentRules::methodLabel(QString::fromLatin1(m.code), QStringLiteral("el")),
                  QString::fromUtf8(m.greek));
    }
}

TEST(StoredKeyLabelsTest, EnglishScreensAndReportsShowNoStoredGreekKey)
{
    // A company payment by bank transfer.
    const Row payment{{"uuid", "p1"},
                      {"expense_uuid", "e1"},
                      {"payment_date", "2026-12-18"},
                      {"amount_cents", 30050},
                      {"payment_method", "bank"},
                      {"notes", SqlValue()},
                      {"cancelled_at", SqlValue()},
                      {"cancellation_reason", SqlValue()}};
    CompanyPaymentCard card(CompanyExpensePayment::fromRow(payment), QStringLiteral("en"));
    const QString details = card.findChild<QLabel*>(QStringLiteral("paymentDetails"))->text();
    EXPECT_TRUE(details.contains(QStringLiteral("Bank Transfer"))) << details.toStdString();
    // The search is case-sensitive, so "Bank Transfer" does not trip it and only the raw stored
    // code would.
    EXPECT_FALSE(details.contains(QStringLiteral("bank"))) << details.toStdString();

    // The charter's VAT options.
    CharterEditorValues values;
    // Set before the step is constructed, since the step receives the values through its
    // constructor.
    values.language = QStringLiteral("en");
    CharterStepCharter step(values, false);
    for (const char* name : {"charterVatRate", "charterTaxableShare"}) {
        const auto* combo = step.findChild<QComboBox*>(QLatin1String(name));
        // Stops here if the object name has changed, as the pointer is used right after.
        ASSERT_TRUE(combo) << name;
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_FALSE(hasGreek(combo->itemText(i))) << name << ": " << combo->itemText(i).toStdString();
    }

    // The expiry report's services and tasks of the default set, named in both languages.
    const Rows services{Row{{"name_el", "Αλλαγή λαδιών"},
                            {"name_en", "Oil change"},
                            {"engine_key", "port"},
                            {"last_service_date", SqlValue()},
                            {"interval_months", 12},
                            {"cost", SqlValue()},
                            {"company_name", SqlValue()}}};
    const Rows tasks{Row{{"name_el", "Έλεγχος σεντινών"},
                         {"name_en", "Bilge check"},
                         {"role_el", "Ναύτης"},
                         {"role_en", "Deckhand"},
                         {"status", "ok"}}};
    // Both names of each record are supplied, so a clean result means that the English one was
    // picked. The engine key is a code, port, and is checked through its label.
    const PdfReportData report = expiryPdfData(QStringLiteral("Aura"), {}, QStringLiteral("all"), QStringLiteral("en"),
                                               Clock::instance().now(), services, tasks);
    // The sizes are asserted first because the loop below indexes the first element of each list.
    ASSERT_EQ(report.services.size(), 1u);
    ASSERT_EQ(report.tasks.size(), 1u);
    for (const QString& shown :
         {report.services[0].name, report.services[0].engineLabel, report.tasks[0].name, report.tasks[0].role})
        EXPECT_FALSE(hasGreek(shown)) << shown.toStdString();
}
