/*
 * Follows a boat expense from typed text to the row that is saved. The rules are fed amounts,
 * dates and receipt readings, while the form is started either empty or from a stored row, changed
 * and turned back into a row. Rows are built in memory, so these tests open no database. The
 * service test is the one that touches the disk, with files around the receipt size limit.
 */
#include "app/boat_finances/boat_expense_service.h"
#include "app/finance/boat_expense_choices.h"
#include "app/finance/boat_expense_form.h"
#include "app/finance/boat_expense_rules.h"
#include "tests/app/finance/finance_test.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelorin;
namespace rules = pelorin::BoatExpenseRules;

namespace {

// A form that passes canSave(), so a test can spoil one field and know that field caused the
// refusal. The fixed day keeps the expected date text independent of the clock.
BoatExpenseForm validExpenseForm()
{
    BoatExpenseForm form = BoatExpenseForm::start(std::nullopt, QDate(2025, 3, 14));
    form.title = QStringLiteral("Haul-out");
    // Goes through chooseCategory() because the choice and the category text are separate fields
    // that have to agree.
    form.chooseCategory(QStringLiteral("Καρνάγιο"));
    form.amount = QStringLiteral("125.50");
    return form;
}

} // namespace

TEST(BoatExpenseRules, AmountsReadAsHundredthsOrAreRefused)
{
    struct Case {
        const char* text;
        // Empty means refused, which differs from 0: " 0 " is a valid amount.
        std::optional<qint64> cents;
    };
    // Comma and point both mark decimals, but a grouped "1.234,50" is refused rather than guessed
    // at. "1,005" gives 100, as the nearest double lies just under 1.005 and times 100 is
    // 100.49999999999999, while 0.005 times 100 is 0.5 and rounds up to 1. 92233720368547758.07
    // would be the largest qint64 in cents, but as a double it rounds to 2^63, one past the range.
    for (const Case& c :
         {Case{"125,5", 12550}, Case{"125.50", 12550}, Case{" 0 ", 0}, Case{"1,005", 100}, Case{"0.005", 1},
          Case{"-1", std::nullopt}, Case{"1.234,50", std::nullopt}, Case{"1e300", std::nullopt},
          Case{"92233720368547758.07", std::nullopt}, Case{"inf", std::nullopt}, Case{"nan", std::nullopt},
          Case{"", std::nullopt}, Case{"12 €", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rules::amountCents(QString::fromUtf8(c.text)), c.cents);
    }
}

TEST(BoatExpenseRules, OnlyRealDaysWrittenInFullAreDates)
{
    struct Case {
        const char* text;
        std::optional<QDate> date;
    };
    // Spaces around the date are dropped, but month and day need two digits, and the digits must
    // be ASCII. 29 February passes in 2024, a leap year, and fails in 2023.
    for (const Case& c :
         {Case{"2025-03-14", QDate(2025, 3, 14)}, Case{" 2024-02-29 ", QDate(2024, 2, 29)},
          Case{"2024-02-30", std::nullopt}, Case{"2023-02-29", std::nullopt}, Case{"2024-13-01", std::nullopt},
          Case{"2024-5-1", std::nullopt}, Case{"2024-05-01T10:00", std::nullopt}, Case{"٢٠٢٤-05-01", std::nullopt},
          Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rules::readDate(QString::fromUtf8(c.text)), c.date);
    }
}

TEST(BoatExpenseRules, SaveNeedsDateTitleCategoryAndAmount)
{
    // Without this check the refusals below could come from a form that was never valid.
    EXPECT_TRUE(rules::canSave(validExpenseForm()));
    // Choosing the custom category empties the category text, so the form stays incomplete until
    // one is typed.
    const std::vector<std::function<void(BoatExpenseForm&)>> breaks = {
        [](BoatExpenseForm& f) { f.expenseDate = QStringLiteral("2024-02-30"); },
        [](BoatExpenseForm& f) { f.expenseDate = QStringLiteral("2024-5-1"); },
        [](BoatExpenseForm& f) { f.title = QStringLiteral("   "); },
        [](BoatExpenseForm& f) { f.chooseCategory(BoatExpenseChoices::kCustomCategory); },
        [](BoatExpenseForm& f) { f.amount = QStringLiteral("1e300"); },
        [](BoatExpenseForm& f) { f.amount = QStringLiteral("-1"); },
    };
    for (std::size_t index = 0; index < breaks.size(); ++index) {
        // A new form each round keeps one broken field from hiding the next.
        BoatExpenseForm form = validExpenseForm();
        breaks[index](form);
        EXPECT_FALSE(rules::canSave(form)) << index;
    }
    EXPECT_EQ(rules::checkFieldsText(QStringLiteral("en")), QStringLiteral("Check date, title and amount."));
    EXPECT_EQ(rules::checkFieldsText(QStringLiteral("el")), QStringLiteral("Έλεγξε ημερομηνία, περιγραφή και ποσό."));
}

TEST(BoatExpenseForm, StartsFromTheStoredRowAndSavesTrimmedTexts)
{
    // Pins the length of the list, so a category added or dropped has to be counted here too.
    EXPECT_EQ(BoatExpenseChoices::categories().size(), 18u);
    const BoatExpenseForm fresh = BoatExpenseForm::start(std::nullopt, QDate(2025, 3, 14));
    EXPECT_EQ(fresh.expenseDate, QStringLiteral("2025-03-14"));
    // The amount starts empty and not as 0.00; since an empty amount is refused, the user has to
    // type one.
    EXPECT_TRUE(fresh.amount.isEmpty());
    EXPECT_TRUE(fresh.categoryChoice.isEmpty());
    EXPECT_TRUE(fresh.receiptType.isEmpty());

    struct Case {
        SqlValue category;
        QString choice;
    };
    // A stored text is matched to the list without its outer spaces. One that is not listed
    // selects the custom choice, and null selects nothing.
    for (const Case& c :
         {Case{QStringLiteral(" Σωστικά "), QStringLiteral("Σωστικά")},
          Case{QStringLiteral("Boatyard"), BoatExpenseChoices::kCustomCategory}, Case{SqlValue(), QString()}}) {
        const Row row{{"uuid", "e-1"},         {"boat_id", 7},           {"expense_date", "2024-5-1"},
                      {"title", "Paint"},      {"category", c.category}, {"receipt_type", "invoice"},
                      {"amount_cents", 12550}, {"notes", SqlValue()}};
        const BoatExpenseForm form = BoatExpenseForm::start(row, QDate(2025, 3, 14));
        EXPECT_EQ(form.categoryChoice, c.choice);
        // Only the choice is matched trimmed; the category text keeps the stored spaces.
        EXPECT_EQ(form.category, c.category.isNull() ? QString() : c.category.toText());
        EXPECT_EQ(form.amount, QStringLiteral("125.50"));
        // A stored date that readDate() refuses is shown as it is, not replaced by today, so the
        // user must correct it before saving.
        EXPECT_EQ(form.expenseDate, QStringLiteral("2024-5-1"));
        EXPECT_EQ(form.receiptType, QStringLiteral("invoice"));
    }

    BoatExpenseForm form = validExpenseForm();
    form.chooseCategory(BoatExpenseChoices::kCustomCategory);
    EXPECT_TRUE(form.category.isEmpty());
    form.category = QStringLiteral("  Diver ");
    form.title = QStringLiteral(" Hull check ");
    form.amount = QStringLiteral("1,005");
    form.notes = QStringLiteral(" by the pier ");
    form.receiptType = QStringLiteral("receipt");
    // With no stored row, the boat id and uuid come from the arguments. The amount is rounded as
    // in the amounts test, so "1,005" is stored as 100.
    EXPECT_EQ(form.toRow(7, QStringLiteral("new-uuid")),
              (Row{{"uuid", "new-uuid"},
                   {"boat_id", 7},
                   {"receipt_type", "receipt"},
                   {"expense_date", "2025-03-14"},
                   {"title", "Hull check"},
                   {"category", "Diver"},
                   {"amount_cents", 100},
                   {"notes", "by the pier"}}));
    // An edited row keeps its own uuid and boat.
    form.row = Row{{"uuid", "e-1"}, {"boat_id", 3}};
    // The arguments are the same as above and must now give way to the stored values.
    const Row edited = form.toRow(7, QStringLiteral("new-uuid"));
    EXPECT_EQ(edited.value(QStringLiteral("uuid")).toText(), QStringLiteral("e-1"));
    EXPECT_EQ(edited.value(QStringLiteral("boat_id")).toInt(), 3);
}

TEST(BoatExpenseRules, ReceiptReadingsSayWhatWasRecognized)
{
    // The total is in whole currency units, not cents: 148.8 ends up in the form as "148.80".
    const QVariantMap full{{"title", "Hull cleaning"}, {"date", "2025-03-14"}, {"total", 148.8}};
    rules::ReceiptReading reading = rules::readingOf(full, QStringLiteral("en"));
    EXPECT_FALSE(reading.warning);
    EXPECT_EQ(reading.message, QStringLiteral("Title, date and amount recognized. Review before saving."));

    // A blank title, a missing date and a total of 0 all count as not recognized.
    reading = rules::readingOf({{"title", "  "}, {"total", 0.0}}, QStringLiteral("en"));
    EXPECT_TRUE(reading.warning);
    EXPECT_EQ(
        reading.message,
        QStringLiteral("Not recognized: title, date, amount. Fill them in manually and review the other fields."));
    reading = rules::readingOf({{"title", "Fuel"}, {"total", 12.4}}, QStringLiteral("el"));
    EXPECT_EQ(reading.message,
              QStringLiteral("Δεν αναγνωρίστηκαν: ημερομηνία. Συμπλήρωσέ τα χειροκίνητα και έλεγξε τα υπόλοιπα."));

    // A typed title stays; date and amount are replaced.
    BoatExpenseForm form = validExpenseForm();
    rules::applyReading(form, rules::readingOf(full, QStringLiteral("en")));
    EXPECT_EQ(form.title, QStringLiteral("Haul-out"));
    EXPECT_EQ(form.expenseDate, QStringLiteral("2025-03-14"));
    EXPECT_EQ(form.amount, QStringLiteral("148.80"));
    form.title.clear();
    // With the title cleared there is nothing typed to protect, so the reading fills it.
    rules::applyReading(form, rules::readingOf(full, QStringLiteral("en")));
    EXPECT_EQ(form.title, QStringLiteral("Hull cleaning"));

    // No such file exists here; the type follows from the extension, in either letter case.
    EXPECT_EQ(rules::receiptMimeType(QStringLiteral("a.PDF")), QStringLiteral("application/pdf"));
    EXPECT_EQ(rules::receiptMimeType(QStringLiteral("a.png")), QStringLiteral("image/png"));
    EXPECT_EQ(rules::receiptMimeType(QStringLiteral("a.jpeg")), QStringLiteral("image/jpeg"));
}

TEST(BoatExpenseService, PickedFilesMustHoldOneByteTo15MiB)
{
    QTemporaryDir folder;
    struct Case {
        qint64 size;
        bool accepted;
    };
    // 15 MiB is 15 * 1024 * 1024 = 15728640 bytes: that size passes and one byte more fails. An
    // empty file is refused with the same message.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{15728640, true}, Case{15728641, false}}) {
        const QString path = folder.filePath(QStringLiteral("r%1.pdf").arg(c.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(c.size, 'x'));
        // Closing flushes the buffered bytes, so the service reads the file at its full size.
        file.close();
        SCOPED_TRACE(c.size);
        // The size is compared inside the work, so it is checked only when reading does not throw.
        EXPECT_EQ(test::errorOf([&] { EXPECT_EQ(BoatExpenseService::readReceiptFile(path).size(), c.size); }),
                  c.accepted ? QString() : QStringLiteral("Bad state: File must be 15 MB or smaller."));
    }
}
