#include "app/account/drive_api.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/google_drive_service.h"
#include "app/boat_finances/boat_expense_dialog.h"
#include "app/boat_finances/boat_expense_receipt_store.h"
#include "app/boat_finances/boat_expense_service.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/boats/boat_records.h"
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/print/report_fonts.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The bar appends the cause of the failure to this text, so it is compared as a prefix.
const QString kUploadFailed = QStringLiteral("Expense saved, but the receipt was not uploaded: ");

// The finance page and the expense editor against the drive stand-in, with one boat and a
// file picker that answers the receipt the test wrote.
class BoatExpenseDriveTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the sign-in, the database and the channels used
        // below belong to it.
        ScreenTest::SetUp();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        signIn(kOwner);
        boatId = test::taskResult(
            BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Thalassa"))));
        // The insert hands back the row id, while the Drive folder name is built with the uuid, so
        // that is read back from the table.
        boatUuid = query(QStringLiteral("SELECT uuid FROM boats")).front().value(QStringLiteral("uuid")).toText();
        // The handler reads pickedFile when the picker is opened, not when it is registered, so a
        // test can change the path between clicks. An empty path answers a null value instead of a
        // list with one entry.
        channels().setHandler(channels::kFilePicker,
                              [this](const QString&, const QVariant&, engine::ChannelReply reply) {
            reply(pickedFile.isEmpty() ? QVariant() : QVariant(QStringList{pickedFile}));
        });
        // A plain widget serves as the bottom page, so that the finance page and the editor are
        // pushed above something.
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }
    void TearDown() override
    {
        // Screens are closed while the base fixture is still up, since they work with its database
        // and channels. The asset root is set on a shared instance and is reset so that it does
        // not carry over into the next test.
        closeScreens();
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    // A two-page PDF receipt of the marina, dated 14 March 2025, for 148,80.
    QString writeReceipt(const QString& name)
    {
        // The sums agree: 24% of 120,00 is 28,80, and together they make 148,80. The column header
        // in the third line is followed by its one position on the next page.
        const QStringList lines = {"Μαρίνα Ζέας",
                                   "Ημερομηνία παραστατικού 14/03/2025",
                                   "Περιγραφή Ποσότητα Τιμή",
                                   "1 Καθαρισμός γάστρας 120,00",
                                   "ΦΠΑ 24% 28,80",
                                   "Σύνολο πληρωμής 148,80"};
        QBuffer buffer;
        // The PDF is built in memory and copied to disk once it is complete.
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block ends the painter and then the writer before the buffer is read. The
            // end of a PDF is written when painting finishes, so reading earlier would give a
            // truncated file.
            QPdfWriter writer(&buffer);
            // At 72 dots per inch one unit is one point, so the offsets below are in points.
            writer.setResolution(72);
            QPainter painter(&writer);
            // The lines are Greek, so the font has to carry Greek letters for the text to be drawn
            // and read back.
            painter.setFont(ReportFonts::notoSans().regular(11));
            for (qsizetype index = 0; index < lines.size(); ++index) {
                if (index == 3)
                    writer.newPage();
                painter.drawText(QPointF(40, 60 + 24 * (index % 3)), lines.at(index));
            }
        }
        const QString path = QDir(root()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(buffer.data());
        // The local file object closes on return, which flushes the bytes before a caller opens
        // the path.
        return path;
    }
    // A null parent gives null instead of a crash, so a wait can look for a widget before its page
    // exists. Callers that use the result at once must know that the widget is there.
    template <typename T = QWidget> static T* child(const QWidget* parent, const char* name)
    {
        return parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // The page on the receipts' year.
    BoatFinancesScreen* openPage(std::optional<QString> quickCreate = std::nullopt)
    {
        // quickCreate names an entry to start right away: with "expense" the editor opens without
        // a click on the new expense button.
        auto* page = new BoatFinancesScreen(boatId, true, false, std::move(quickCreate));
        RootNavigator::instance().push(page);
        // The first load has to be over before the year is changed, and settle lets the page catch
        // up with the new year before a test looks for cards.
        EXPECT_TRUE(test::waitFollowing([&] { return !page->loading(); }));
        page->setYear(2025);
        settle();
        return page;
    }
    // Gives null while another page is on top, which is how tests wait for the editor to open. It
    // is looked up anew on each use, so no pointer outlives the dialog.
    static BoatExpenseDialog* editor()
    {
        return qobject_cast<BoatExpenseDialog*>(RootNavigator::instance().currentPage());
    }
    // Attaches the picked receipt in the open editor and waits until it was read.
    void attach(const QString& path)
    {
        // Set before the click, because the picker handler answers with whatever stands here at
        // that moment.
        pickedFile = path;
        child<QPushButton>(editor(), "attachReceiptButton")->click();
        // Any status text ends the wait, whether the receipt was recognized or could not be read;
        // the caller checks which. A failed assertion leaves this helper but not the calling test.
        ASSERT_TRUE(
            test::waitFollowing([&] { return !child<QLabel>(editor(), "receiptStatusText")->text().isEmpty(); }));
    }
    void chooseFirstCategory()
    {
        auto* category = child<QComboBox>(editor(), "expenseCategory");
        category->setCurrentIndex(0);
        // Setting the index from code does not send activated, which Qt keeps for choices made by
        // the user, so the signal is emitted by hand.
        emit category->activated(0);
    }
    Rows query(const QString& sql)
    {
        // The statement is copied into the closure, so the read does not depend on the caller's
        // string. taskResult turns the asynchronous read into a plain return value.
        return test::taskResult(AccountDatabase::instance().read([sql](Database& db) { return db.query(sql); }));
    }
    // A missing table counts as no receipts, so waits and failure tests can ask before a receipt
    // was ever recorded.
    Rows receiptRows()
    {
        return test::taskResult(AccountDatabase::instance().read([](Database& db) {
            return db.tableExists(QStringLiteral("boat_expense_receipts"))
                ? db.query(QStringLiteral("SELECT * FROM boat_expense_receipts"))
                : Rows();
        }));
    }
    // Climbs from the given folder through the first parent of each, putting names in front so
    // that the outermost comes first. The folder without parents is the drive's root, and its name
    // is left out. A month folder thus yields "top/.../2025/03 - Μάρτιος". The id is taken by
    // value because it serves as the cursor of the climb.
    QString folderPath(QString id)
    {
        QStringList path;
        while (true) {
            const DriveFile folder = test::taskResult(drive().get(id, QStringLiteral("id,name,parents")));
            if (folder.parents.isEmpty())
                break;
            path.prepend(folder.name);
            id = folder.parents.front();
        }
        return path.join(QLatin1Char('/'));
    }
    // An expense with a filed receipt, saved through the service.
    QString saveWithReceipt(const QString& uuid)
    {
        // The amount and date match the PDF, but nothing is read from it here: the service gets
        // the finished row. Using a uuid a second time updates that expense and replaces its
        // receipt.
        const Row row{{"uuid", uuid},
                      {"boat_id", boatId},
                      {"receipt_type", "receipt"},
                      {"expense_date", "2025-03-14"},
                      {"title", "Hull cleaning"},
                      {"category", "Καρνάγιο"},
                      {"amount_cents", 14880},
                      {"notes", ""}};
        const std::optional<QString> failure = test::taskResult(BoatExpenseService::save(
            AccountDatabase::instance(), row, BoatExpenseReceipt{writeReceipt(uuid + ".pdf"), uuid + ".pdf"},
            BoatExpenseBoat{QStringLiteral("Thalassa"), boatUuid}, QStringLiteral("en")));
        // An empty result means that both the expense and its receipt were stored. A text means
        // that the receipt failed, even though the expense may have been kept.
        EXPECT_FALSE(failure) << failure.value_or(QString()).toStdString();
        return receiptRows().back().value(QStringLiteral("drive_file_id")).toText();
    }

    qint64 boatId = 0;
    QString boatUuid;
    QString pickedFile;
};

} // namespace

// Follows one receipt from the picker to the drive: the editor fills its fields from the PDF,
// saving writes the expense and uploads the file, and the stored Drive id then leads to the file,
// whose name, type, folder and content are checked.
TEST_F(BoatExpenseDriveTest, AReadReceiptIsFiledUnderTheBoatAndMonthWithItsRecord)
{
    BoatFinancesScreen* page = openPage(QStringLiteral("expense"));
    ASSERT_TRUE(test::waitFollowing([&] { return editor() != nullptr; }));
    chooseFirstCategory();
    attach(writeReceipt(QStringLiteral("receipt-0314.pdf")));
    // The date stands on the first page of the PDF, the position and the total on the second, so
    // these fields together show that both pages were read. The total "148,80" appears in the
    // amount field with a point.
    EXPECT_EQ(child<QLabel>(editor(), "receiptStatusText")->text(),
              QStringLiteral("Title, date and amount recognized. Review before saving."));
    EXPECT_EQ(child<QLineEdit>(editor(), "expenseTitleField")->text(), QStringLiteral("Καθαρισμός γάστρας"));
    EXPECT_EQ(child<QLineEdit>(editor(), "expenseAmountField")->text(), QStringLiteral("148.80"));
    EXPECT_EQ(child<QLabel>(editor(), "expenseDateText")->text(), QStringLiteral("14/03/2025"));
    EXPECT_EQ(child<QLabel>(editor(), "attachedReceiptName")->text(), QStringLiteral("receipt-0314.pdf"));

    // With this variable set, a picture of the filled editor goes into the named directory. It is
    // scrolled to its end and settled first, and no check depends on it.
    const QString shots = qEnvironmentVariable("PELORIN_EXPENSE_SHOTS");
    if (!shots.isEmpty()) {
        auto* list = editor()->findChild<QScrollArea*>();
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        settle();
        editor()->grab().save(QDir(shots).filePath(QStringLiteral("expense_read_receipt.png")));
    }
    child<QPushButton>(editor(), "saveExpenseButton")->click();
    // The receipt record carries the Drive id, so waiting for it covers the upload as well as the
    // expense row. The limit is longer than the default for that reason.
    ASSERT_TRUE(test::waitFollowing([&] { return !receiptRows().empty(); }, 15000));
    const Rows expenses = query(QStringLiteral("SELECT * FROM boat_finance_expenses"));
    ASSERT_EQ(expenses.size(), 1u);
    const Row& expense = expenses.front();
    EXPECT_EQ(expense.value(QStringLiteral("category")).toText(), QStringLiteral("Καρνάγιο"));
    // The field's 148.80 is stored as 14880 whole cents, and the shown 14/03/2025 as an ISO date.
    EXPECT_EQ(expense.value(QStringLiteral("amount_cents")).toInt(), 14880);
    EXPECT_EQ(expense.value(QStringLiteral("expense_date")).toText(), QStringLiteral("2025-03-14"));
    const Row receipt = receiptRows().front();
    EXPECT_EQ(receipt.value(QStringLiteral("expense_uuid")), expense.value(QStringLiteral("uuid")));
    EXPECT_EQ(receipt.value(QStringLiteral("file_name")).toText(), QStringLiteral("receipt-0314.pdf"));

    const DriveFile file = test::taskResult(drive().get(receipt.value(QStringLiteral("drive_file_id")).toText(),
                                                        QStringLiteral("id,name,parents,mimeType")));
    // The name in the drive gets digits and an underscore in front, which vary between runs, while
    // the record above keeps the picked name unchanged.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+_receipt-0314\\.pdf$")).match(file.name).hasMatch())
        << file.name.toStdString();
    EXPECT_EQ(file.mimeType, QStringLiteral("application/pdf"));
    // The path holds the boat's name with its uuid, then the year and the month of the expense
    // date, with the month's name in Greek.
    EXPECT_EQ(
        folderPath(file.parents.front()),
        QStringLiteral("Pelorin - DO NOT DELETE/Εταιρικά Παραστατικά/Thalassa (%1)/2025/03 - Μάρτιος").arg(boatUuid));
    // Checks the stored bytes, since name and type alone would not show that the content arrived.
    EXPECT_TRUE(driveContent(file.id).startsWith("%PDF"));
    EXPECT_TRUE(RootNavigator::instance().isCurrent(page));
}

// The expense is stored before the upload is tried, and a failing upload does not take it back.
// The user learns of it in the bar on the finance page.
TEST_F(BoatExpenseDriveTest, AFailedUploadKeepsTheSavedExpenseWithoutAReceiptRecord)
{
    BoatFinancesScreen* page = openPage();
    child<QPushButton>(page, "newExpenseButton")->click();
    ASSERT_TRUE(test::waitFollowing([&] { return editor() != nullptr; }));
    chooseFirstCategory();
    attach(writeReceipt(QStringLiteral("receipt.pdf")));
    // Set after the receipt was attached, so that the fault meets the save and not the steps
    // before it.
    server().service().faults().failNext({"www.googleapis.com", "/upload/drive/v3/files"}, 503, 100);
    child<QPushButton>(editor(), "saveExpenseButton")->click();
    ASSERT_TRUE(test::waitFollowing([&] { return TransientBar::visibleText(page).startsWith(kUploadFailed); }, 15000))
        << TransientBar::visibleText(page).toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM boat_finance_expenses")).size(), 1u);
    EXPECT_TRUE(receiptRows().empty());
    // The reload shows the kept expense.
    ASSERT_TRUE(test::waitFollowing([&] { return child(page, "expenseCard") != nullptr; }));
}

// Without a stored token the service still writes the expense and reports the missing
// authorization as its returned text, not as a failed task.
TEST_F(BoatExpenseDriveTest, WithoutADriveTokenTheExpenseIsSavedAndTheReceiptRefused)
{
    WebAuthTokenStore::instance().clear();
    EXPECT_FALSE(BoatExpenseService::silentAuthorization());
    const Row row{{"uuid", "e-1"},   {"boat_id", boatId},  {"receipt_type", ""},  {"expense_date", "2025-03-14"},
                  {"title", "Fuel"}, {"category", "Άλλο"}, {"amount_cents", 100}, {"notes", ""}};
    const std::optional<QString> failure = test::taskResult(
        BoatExpenseService::save(AccountDatabase::instance(), row,
                                 BoatExpenseReceipt{writeReceipt(QStringLiteral("r.pdf")), QStringLiteral("r.pdf")},
                                 BoatExpenseBoat{QStringLiteral("Thalassa"), boatUuid}, QStringLiteral("en")));
    EXPECT_EQ(failure, QStringLiteral("Bad state: Google Drive authorization is required to upload the receipt."));
    EXPECT_EQ(query(QStringLiteral("SELECT uuid FROM boat_finance_expenses")).size(), 1u);
    EXPECT_TRUE(receiptRows().empty());
}

// Deletes one of two expenses and then the other with a failing drive, checking rows and files
// after both.
TEST_F(BoatExpenseDriveTest, DeletingRemovesBothRowsAndTrashesTheFile)
{
    EXPECT_EQ(BoatExpenseService::silentAuthorization(), kOwner);
    const QString kept = saveWithReceipt(QStringLiteral("e-kept"));
    const QString trashed = saveWithReceipt(QStringLiteral("e-gone"));
    // Saving again with a new receipt replaces the expense's record.
    const QString replaced = saveWithReceipt(QStringLiteral("e-gone"));
    EXPECT_NE(replaced, trashed);
    // Three saves leave two records, one for each uuid.
    EXPECT_EQ(receiptRows().size(), 2u);

    BoatFinancesScreen* page = openPage();
    const auto cards = page->findChildren<QWidget*>(QStringLiteral("expenseCard"));
    ASSERT_EQ(cards.size(), 2);
    // The answer is queued beforehand, because the deletion asks for confirmation while it runs.
    Dialogs::answerNextConfirmForTesting(true);
    test::taskResult(page->confirmDeleteOtherExpense(
        query(QStringLiteral("SELECT * FROM boat_finance_expenses WHERE uuid = 'e-gone'")).front()));
    EXPECT_EQ(TransientBar::visibleText(page), QStringLiteral("Expense deleted."));
    // The message is built from the row, with 14880 cents shown as 148,80 €.
    EXPECT_EQ(Dialogs::requestsForTesting().back().message,
              QStringLiteral("Delete the expense \"Hull cleaning\" for 148,80 €?"));
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM boat_finance_expenses WHERE uuid = 'e-gone'")).empty());
    ASSERT_EQ(receiptRows().size(), 1u);
    EXPECT_EQ(receiptRows().front().value(QStringLiteral("expense_uuid")).toText(), QStringLiteral("e-kept"));
    // The file to check is the one linked at the time of deletion, which is the replacement, not
    // the first upload.
    EXPECT_TRUE(test::taskResult(drive().get(replaced, QStringLiteral("id,trashed"))).trashed);
    EXPECT_FALSE(test::taskResult(drive().get(kept, QStringLiteral("id,trashed"))).trashed);

    // A drive that fails the trash undoes nothing and is told after the deletion.
    server().service().faults().failNext({"www.googleapis.com", "/drive/v3/files", "PATCH"}, 503, 100);
    Dialogs::answerNextConfirmForTesting(true);
    // One expense is left by now, so the first row is e-kept.
    test::taskResult(
        page->confirmDeleteOtherExpense(query(QStringLiteral("SELECT * FROM boat_finance_expenses")).front()));
    EXPECT_TRUE(TransientBar::visibleText(page).startsWith(
        QStringLiteral("Expense deleted. The receipt file stays in Google Drive: ")))
        << TransientBar::visibleText(page).toStdString();
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM boat_finance_expenses")).empty());
    EXPECT_TRUE(receiptRows().empty());
}

// An image gives no text to fill the fields from, yet it can be attached and filed with values
// typed by hand. A file over the size limit is refused before it is attached.
TEST_F(BoatExpenseDriveTest, APhotoIsNotReadButStillFiledAndOversizedFilesAreRefused)
{
    BoatFinancesScreen* page = openPage();
    child<QPushButton>(page, "newExpenseButton")->click();
    ASSERT_TRUE(test::waitFollowing([&] { return editor() != nullptr; }));
    const QString big = QDir(root()).filePath(QStringLiteral("big.pdf"));
    QFile bigFile(big);
    ASSERT_TRUE(bigFile.open(QIODevice::WriteOnly));
    // The limit is 15 * 1024 * 1024 = 15728640 bytes, so this file is too large by a single byte.
    bigFile.write(QByteArray(15728641, '%'));
    bigFile.close();
    pickedFile = big;
    // Clicked directly instead of through attach, since a refused file shows up in the error label
    // and not in the receipt status.
    child<QPushButton>(editor(), "attachReceiptButton")->click();
    ASSERT_TRUE(test::waitFollowing([&] { return !child<QLabel>(editor(), "expenseError")->text().isEmpty(); }));
    EXPECT_EQ(child<QLabel>(editor(), "expenseError")->text(),
              QStringLiteral("Bad state: File must be 15 MB or smaller."));
    // Visibility is asked relative to the editor, so the answer does not depend on whether the
    // editor's window is shown.
    EXPECT_FALSE(child(editor(), "attachedReceipt")->isVisibleTo(editor()));

    QImage photo(40, 40, QImage::Format_RGB32);
    photo.fill(Qt::white);
    const QString path = QDir(root()).filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(photo.save(path, "JPEG"));
    attach(path);
    EXPECT_EQ(child<QLabel>(editor(), "receiptStatusText")->text(),
              QStringLiteral("Could not read receipt. Enter title, date and amount manually."));
    // Attaching an accepted file also clears the error left by the refused one.
    EXPECT_TRUE(child<QLabel>(editor(), "expenseError")->text().isEmpty());
    EXPECT_EQ(child<QLabel>(editor(), "attachedReceiptName")->text(), QStringLiteral("photo.jpg"));
    chooseFirstCategory();
    QTest::keyClicks(child<QLineEdit>(editor(), "expenseTitleField"), QStringLiteral("Fenders"));
    QTest::keyClicks(child<QLineEdit>(editor(), "expenseAmountField"), QStringLiteral("40"));
    child<QPushButton>(editor(), "saveExpenseButton")->click();
    ASSERT_TRUE(test::waitFollowing([&] { return !receiptRows().empty(); }, 15000));
    const DriveFile file = test::taskResult(drive().get(
        receiptRows().front().value(QStringLiteral("drive_file_id")).toText(), QStringLiteral("id,name,mimeType")));
    EXPECT_EQ(file.mimeType, QStringLiteral("image/jpeg"));
    EXPECT_TRUE(file.name.endsWith(QStringLiteral("_photo.jpg")));
}

// Replacing a receipt trashes the old file, unless another expense's record still holds its id.
TEST_F(BoatExpenseDriveTest, AReplacedReceiptLeavesOneFileUnlessAnotherExpenseLinksTheOld)
{
    const QString first = saveWithReceipt(QStringLiteral("e-1"));
    const QString second = saveWithReceipt(QStringLiteral("e-1"));
    ASSERT_NE(first, second);
    EXPECT_TRUE(test::taskResult(drive().get(first, QStringLiteral("id,trashed"))).trashed);
    const DriveFile kept = test::taskResult(drive().get(second, QStringLiteral("id,trashed,parents")));
    EXPECT_FALSE(kept.trashed);
    // Both saves have the same date and so share a month folder. Counting its files that are not
    // trashed shows that the first one was not left beside the second. The page token is requested
    // so that listAll can follow further pages.
    DriveListRequest inFolder;
    inFolder.query = QStringLiteral("%1 in parents and trashed = false").arg(DriveApi::quoted(kept.parents.front()));
    inFolder.fields = QStringLiteral("nextPageToken,files(id)");
    EXPECT_EQ(test::taskResult(drive().listAll(inFolder)).size(), 1u) << "one receipt file afterwards";

    // e-2 links the same file as e-1: replacing e-1's receipt leaves that file to e-2.
    test::taskResult(AccountDatabase::instance().write(
        {{QStringLiteral("boat_expense_receipts")}, std::nullopt}, BackupPolicy::NoBackup, [second](Database& db) {
            BoatExpenseReceiptStore::saveReceipt(db, QStringLiteral("e-2"), second, QStringLiteral("shared.pdf"),
                                                 QStringLiteral("2025-03-14T10:00:00Z"));
        }));
    const QString third = saveWithReceipt(QStringLiteral("e-1"));
    EXPECT_NE(third, second);
    EXPECT_FALSE(test::taskResult(drive().get(second, QStringLiteral("id,trashed"))).trashed) << "e-2 still links it";
    // A file that is still linked is not noted for later trashing either.
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM unlinked_receipt_files")).empty());
}

// A failed trashing does not fail the save. The old file's id is kept in unlinked_receipt_files,
// and the next backup trashes the file and removes the entry.
TEST_F(BoatExpenseDriveTest, AReceiptFileTheDriveWouldNotTrashGoesAfterTheNextBackup)
{
    const QString old = saveWithReceipt(QStringLiteral("e-1"));
    // The path contains the old file's id, so the new upload and other files are not hit by the
    // fault.
    server().service().faults().failNext({"www.googleapis.com", ("/drive/v3/files/" + old).toStdString(), "PATCH"}, 503,
                                         100);
    const QString replacement = saveWithReceipt(QStringLiteral("e-1")); // expects the save to succeed
    // The backup below has to reach the old file again, so the fault must be gone before it runs.
    server().service().faults().clear();
    EXPECT_NE(replacement, old);
    EXPECT_FALSE(test::taskResult(drive().get(old, QStringLiteral("id,trashed"))).trashed);
    EXPECT_EQ(query(QStringLiteral("SELECT drive_file_id FROM unlinked_receipt_files")).size(), 1u);

    prepareRestoredMachine();
    test::taskResult(GoogleDriveService().backupToDrive());
    EXPECT_TRUE(test::taskResult(drive().get(old, QStringLiteral("id,trashed"))).trashed);
    EXPECT_FALSE(test::taskResult(drive().get(replacement, QStringLiteral("id,trashed"))).trashed);
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM unlinked_receipt_files")).empty());
}
