/*
 * Drives the PDF card of the CV editor from the outside: each test puts a draft into the
 * preferences, opens the screen, presses buttons and then compares what the card, the stored draft
 * or the drive holds. The fixture answers the picker and printing channels and records what they
 * were asked. Because uploads, saves and previews finish later, a step is usually followed by a
 * wait for its message and then for idle(), which needs both the PDF work and the save to be over.
 * An open viewer page keeps the card busy until it is popped.
 */
#include "app/account/current_user.h"
#include "app/account/feature_drive_files.h"
#include "app/account/private_snapshot_files.h"
#include "app/boats/media_module.h"
#include "app/community/community_routes.h"
#include "app/core/language_controller.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_pdf_viewer_page.h"
#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>

using namespace pelorin;

namespace {

// A CV of `pages` A4 pages, each with a blue band across its top on white.
QByteArray cvPdfCardDocument(int pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // Painter and writer end with this block, the painter first. Only then is the PDF complete
        // in the buffer, so reading it inside the block would give an unfinished document.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dots per inch and without margins one unit is one point, so an A4 page is about
        // 595 wide and 842 high; the band's rectangle relies on that.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.fillRect(QRect(0, 0, 595, 140), QColor(20, 60, 200));
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
            painter.drawText(QRect(40, 200, 500, 60), Qt::AlignLeft,
                             QStringLiteral("Ann Sailor, skipper (%1)").arg(page + 1));
        }
    }
    return buffer.data();
}

bool cvPdfCardLibraryLoaded(const QByteArray& name)
{
    // Linux lists the files mapped into the process here. The slash before the name keeps a longer
    // file name that ends the same way from matching; if the list cannot be read, the answer is
    // false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + name);
}

// The PDF card of the CV editor against pelorin-cloud's drive, with the owner signed in through
// the OAuth stand-in; the file picker and the printing plugin answer from the test.
class MaritimeCvPdfCardTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        test::showCommunityRoot();
        // One channel serves both file dialogs. A save call records its arguments and answers with
        // a fixed path, writing no file; other calls count as a pick and get m_picked as the
        // single chosen file.
        channels().setHandler(channels::kFilePicker,
                              [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            if (method == channels::file_picker::kSaveFile) {
                m_saveArguments = arguments.toMap();
                reply(QStringLiteral("/home/ann/Documents/Ann CV.pdf"));
                return;
            }
            ++m_picks;
            reply(QStringList{m_picked});
        });
        channels().setHandler(channels::kPrinting,
                              [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            m_printed << method;
            m_printArguments = arguments.toMap();
            reply(QVariant(true));
        });
        // The uid is part of the draft's preference key, so signing in has to come before
        // storeLocalCv and localCv.
        uid = signIn(kOwner).user->uid;
    }
    void TearDown() override
    {
        // Pages are popped before the screens are closed and before the base class takes down its
        // own set-up.
        RootNavigator::instance().popUntilRoot();
        closeScreens();
        test::resetCommunityPages();
        ScreenTest::TearDown();
    }

    MaritimeCvScreen* open()
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMaritimeCv));
        auto* screen = qobject_cast<MaritimeCvScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(screen);
        // The screen is ready once loading has ended and the assignments are there; pressing a
        // button sooner would test a half-filled form. Events are then run once more for work
        // queued by that time.
        EXPECT_TRUE(test::waitUntil([&] { return screen && !screen->isLoading() && screen->assignments(); }));
        QCoreApplication::processEvents();
        return screen;
    }
    void close()
    {
        // Qt deletes a popped page later, from the event loop, unless deferred deletes are run
        // here; the old screen could otherwise still be alive when the next one opens.
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
    // The next pick gives this file, written under the test's folder.
    void pick(const QString& name, const QByteArray& bytes)
    {
        m_picked = QDir(root()).filePath(name);
        // The file is flushed and closed when it leaves scope, so it is complete on disk before a
        // button makes the picker return its path.
        QFile file(m_picked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The local CV with these members over an otherwise filled CV.
    void storeLocalCv(const QString& pdfId, const QString& pdfEmail, const QString& pdfName = QStringLiteral("old.pdf"))
    {
        JsonValue cv = JsonValue::parse(QByteArrayLiteral(
            R"({"role":"Drone pilot","years":"8","summary":"Ten seasons in the Cyclades.","freelance":true,"available":true,)"
            R"("certificateKeys":["first_aid"],"dates":{"2026-07-01":"booked"},"bookingDetails":{"2026-07-01":{"vessel":"Aura"}}})"));
        // An empty id leaves the three PDF keys out, which is the draft of a CV without a PDF; the
        // name and e-mail are then ignored.
        if (!pdfId.isEmpty()) {
            cv.insert(QStringLiteral("pdfDriveId"), pdfId);
            cv.insert(QStringLiteral("pdfName"), pdfName);
            cv.insert(QStringLiteral("pdfDriveEmail"), pdfEmail);
        }
        Preferences::instance().set(PreferenceKeys::maritimeCvDraft(uid), QString::fromUtf8(cv.serialize()));
    }
    JsonValue localCv()
    {
        Preferences::instance().reload();
        return JsonValue::parse(
            Preferences::instance().get(PreferenceKeys::maritimeCvDraft(uid)).value_or(QString()).toUtf8());
    }
    // A PDF in the CV folder, as an earlier upload left it.
    QString uploadedBefore(const QString& name, int pages = 1)
    {
        // Calls the upload directly, past the screen, so no draft mentions the file until
        // storeLocalCv is given the returned id.
        return test::taskResult(FeatureDriveFiles::uploadMaritimeCvPdf(std::nullopt, cvPdfCardDocument(pages), name));
    }
    // No error means the file is there. A request that fails for another reason than a missing
    // file reads as absent too.
    bool driveHolds(const QString& id) { return errorOf(drive().get(id, QStringLiteral("id"))).isEmpty(); }
    int driveRequests() const
    {
        // Counts from the test server's log, plain and upload addresses alike. Tests compare two
        // counts to prove that a step sent nothing, so they take the second one before asking the
        // drive anything themselves.
        return int(server()
                       .requestLog()
                       .filter(QRegularExpression(QStringLiteral("/www\\.googleapis\\.com/(upload/)?drive/")))
                       .size());
    }
    QString folderPath(QString id)
    {
        QStringList path;
        // Climbs through the first parent. A folder without parents ends the loop before its name
        // is added, so the top of the drive is not part of the path and the CV folder gives
        // "Pelorin - DO NOT DELETE/Βιογραφικό".
        while (true) {
            const DriveFile folder = test::taskResult(drive().get(id, QStringLiteral("id,name,parents")));
            if (folder.parents.isEmpty())
                break;
            path.prepend(folder.name);
            id = folder.parents.front();
        }
        return path.join(QLatin1Char('/'));
    }
    template <typename T> static T* child(QWidget* screen, const QString& name)
    {
        // A missing widget is reported and null returned. The template argument has to fit the
        // widget's class, or the search finds nothing.
        T* widget = screen->findChild<T*>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    static void press(MaritimeCvScreen* screen, const char* button)
    {
        // An earlier message is removed first. Two steps may expect the same text, and
        // messageShown would otherwise be satisfied by the one left from the step before.
        if (TransientBar* bar = TransientBar::find(&RootNavigator::instance()))
            bar->dismiss();
        child<QPushButton>(screen, QString::fromLatin1(button))->click();
    }
    static bool messageShown(const QString& message)
    {
        return test::waitUntil([&] { return TransientBar::visibleText(&RootNavigator::instance()) == message; });
    }
    static bool idle(MaritimeCvScreen* screen)
    {
        return test::waitUntil([&] { return !screen->isPdfBusy() && !screen->isSaving(); });
    }
    // The file row and the upload button as the card shows them.
    static QString cardShows(MaritimeCvScreen* screen)
    {
        // A rebuilt editor shows its new sections from the event loop.
        QCoreApplication::processEvents();
        // Deferred deletes drop the sections of an earlier build; until then the search by name
        // could find the old widgets.
        test::runDeferredDeletes();
        QStringList shown;
        // isVisibleTo asks only whether the row is hidden within the screen, so it still gives the
        // card's state while the viewer covers the screen.
        if (child<QWidget>(screen, QStringLiteral("cvPdfFileRow"))->isVisibleTo(screen))
            shown << child<QLabel>(screen, QStringLiteral("cvPdfFileTitle"))->text()
                  << child<QLabel>(screen, QStringLiteral("cvPdfFileEmail"))->text();
        shown << child<QPushButton>(screen, QStringLiteral("cvPdfUploadButton"))->text();
        return shown.join(QStringLiteral(" | "));
    }
    // The card's section as built last (a theme switch builds the editor again).
    static QWidget* section(MaritimeCvScreen* screen)
    {
        test::runDeferredDeletes();
        return child<QWidget>(screen, QStringLiteral("cvPdfSection"));
    }
    MaritimeCvPdfViewerPage* viewer()
    {
        MaritimeCvPdfViewerPage* page = nullptr;
        // The page comes up some time after the press, so it is polled for; on a timeout the
        // result is null.
        EXPECT_TRUE(test::waitUntil([&] {
            page = qobject_cast<MaritimeCvPdfViewerPage*>(RootNavigator::instance().currentPage());
            return page != nullptr;
        }));
        QCoreApplication::processEvents();
        return page;
    }

    QString uid;
    QString m_picked;
    int m_picks = 0;
    QVariantMap m_saveArguments;
    QStringList m_printed;
    QVariantMap m_printArguments;
};

} // namespace

TEST_F(MaritimeCvPdfCardTest, AnUploadLandsInTheCvFolderAndAReplaceRemovesOnlyTheSameAccountsOldFile)
{
    // A PDF kept by another drive account stays where it is.
    const QString foreign = uploadedBefore(QStringLiteral("crew.pdf"));
    // Both files are in the same test drive and only the recorded e-mail differs, so it is the
    // e-mail that must keep crew.pdf from being deleted.
    storeLocalCv(foreign, QStringLiteral("Crew@Other.example"), QStringLiteral("crew.pdf"));
    MaritimeCvScreen* screen = open();
    EXPECT_EQ(cardShows(screen), QStringLiteral("crew.pdf | Crew@Other.example | Replace PDF"));

    const QByteArray first = cvPdfCardDocument(2);
    pick(QStringLiteral("CV.PDF"), first);
    press(screen, "cvPdfUploadButton");
    // Read straight after the click, with no wait in between: the busy state has to be set at
    // once.
    EXPECT_EQ(child<QPushButton>(screen, QStringLiteral("cvPdfUploadButton"))->text(),
              QStringLiteral("Please wait..."));
    ASSERT_TRUE(messageShown(QStringLiteral("CV saved to Google Drive.")));
    // The message can come while work is still going on, so the draft and the drive are read only
    // after this.
    ASSERT_TRUE(idle(screen));
    const std::vector<DriveFile> uploaded = filesNamed(QStringLiteral("CV.PDF"));
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_EQ(folderPath(driveMetadata(uploaded.front().id).parents.front()),
              QStringLiteral("Pelorin - DO NOT DELETE/Βιογραφικό"));
    EXPECT_EQ(driveContent(uploaded.front().id), first);
    JsonValue stored = localCv();
    EXPECT_EQ(stored.value(QStringLiteral("pdfDriveId")).toString(), uploaded.front().id);
    EXPECT_EQ(stored.value(QStringLiteral("pdfName")).toString(), QStringLiteral("CV.PDF"));
    EXPECT_EQ(stored.value(QStringLiteral("pdfDriveEmail")).toString(), kOwner);
    EXPECT_TRUE(driveHolds(foreign));
    EXPECT_EQ(cardShows(screen), QStringLiteral("CV.PDF | ann@example.com | Replace PDF"));

    // The next replacement is of the same account: its old file goes once the save holds the new id.
    pick(QStringLiteral("second.pdf"), cvPdfCardDocument(1));
    press(screen, "cvPdfUploadButton");
    ASSERT_TRUE(messageShown(QStringLiteral("CV saved to Google Drive.")));
    ASSERT_TRUE(idle(screen));
    const std::vector<DriveFile> second = filesNamed(QStringLiteral("second.pdf"));
    ASSERT_EQ(second.size(), 1u);
    // Polled, as the old file is removed after the save and may outlast the message.
    EXPECT_TRUE(test::waitUntil([&] { return !driveHolds(uploaded.front().id); }));
    EXPECT_TRUE(driveHolds(foreign));
    EXPECT_EQ(localCv().value(QStringLiteral("pdfDriveId")).toString(), second.front().id);
    EXPECT_EQ(m_picks, 2);
}

TEST_F(MaritimeCvPdfCardTest, OnlyAValidPdfUpToFiveMegabytesIsUploaded)
{
    storeLocalCv(QString(), QString());
    MaritimeCvScreen* screen = open();
    // 5242880 is 5 × 1024 × 1024. The header takes 5 bytes and spaces fill the rest, which makes
    // this file exactly the limit and tooLarge one byte more.
    const QByteArray largest = QByteArray("%PDF-") + QByteArray(5242880 - 5, ' ');
    QByteArray tooLarge = largest;
    tooLarge.append(' ');
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // One reason each: a header cut short before its dash, one byte too many, content that is no
    // PDF, and a name not ending in .pdf although the bytes begin as they should.
    const Case refused[] = {{"cv.pdf", QByteArray("%PDF")},
                            {"cv.pdf", tooLarge},
                            {"cv.pdf", QByteArray("<html>a web page</html>")},
                            {"cv.txt", largest.left(64)}};
    const int before = driveRequests();
    for (const Case& c : refused) {
        pick(QString::fromLatin1(c.name), c.bytes);
        press(screen, "cvPdfUploadButton");
        EXPECT_TRUE(messageShown(QStringLiteral("Select a valid PDF up to 5 MB."))) << c.name << " " << c.bytes.size();
        EXPECT_FALSE(screen->isPdfBusy());
    }
    EXPECT_EQ(driveRequests(), before);
    EXPECT_EQ(cardShows(screen), QStringLiteral("Upload PDF"));

    pick(QStringLiteral("largest.Pdf"), largest);
    press(screen, "cvPdfUploadButton");
    ASSERT_TRUE(messageShown(QStringLiteral("CV saved to Google Drive.")));
    ASSERT_TRUE(idle(screen));
    const std::vector<DriveFile> files = filesNamed(QStringLiteral("largest.Pdf"));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(driveContent(files.front().id).size(), 5242880);
}

TEST_F(MaritimeCvPdfCardTest, AnotherAccountsPdfOrNoDriveSignInStopsBeforeAnyDriveRequest)
{
    // The test uploads no such file, and none is needed: the recorded e-mail alone must stop the
    // work.
    storeLocalCv(QStringLiteral("someone-elses-file"), QStringLiteral("someone@else.example"));
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    MaritimeCvScreen* screen = open();
    const int before = driveRequests();
    press(screen, "cvPdfViewButton");
    EXPECT_TRUE(messageShown(QStringLiteral("Σφάλμα PDF: Λάθος λογαριασμός Drive.")));
    ASSERT_TRUE(idle(screen));
    // Changed while the screen is open: the next message must follow the new language.
    LanguageController::instance().setLanguage(QStringLiteral("en"));
    // The answer must be waiting before the press. With a yes given, it is the account check and
    // not the dialog that stops the delete.
    Dialogs::answerNextConfirmForTesting(true);
    press(screen, "cvPdfDeleteButton");
    EXPECT_TRUE(messageShown(QStringLiteral("PDF error: Wrong Drive account.")));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(localCv().value(QStringLiteral("pdfDriveId")).toString(), QStringLiteral("someone-elses-file"));
    EXPECT_EQ(cardShows(screen), QStringLiteral("old.pdf | someone@else.example | Replace PDF"));

    // Without a drive sign-in of the user's own, an upload stops at the account step.
    const struct {
        const char* what;
        std::function<void()> become;
        const char* message;
    } accounts[] = {
        {"another user",
         [] { CurrentUser::instance().setSignedIn(QStringLiteral("other-uid"), QStringLiteral("bob@example.com")); },
         "PDF error: Google Drive authorization is required."},
        {"nobody", [] { CurrentUser::instance().setSignedOut(); }, "PDF error: Sign in is required."},
    };
    pick(QStringLiteral("cv.pdf"), cvPdfCardDocument(1));
    for (const auto& c : accounts) {
        c.become();
        press(screen, "cvPdfUploadButton");
        EXPECT_TRUE(messageShown(QString::fromLatin1(c.message))) << c.what;
        ASSERT_TRUE(idle(screen)) << c.what;
        EXPECT_EQ(screen->form().pdfDriveId, QStringLiteral("someone-elses-file")) << c.what;
    }
    // Covers the view, the delete and both uploads, as the test itself asks the drive for nothing
    // in between.
    EXPECT_EQ(driveRequests(), before);
}

TEST_F(MaritimeCvPdfCardTest, TheViewerShowsThePdfAndHoldsTheCardUntilItCloses)
{
    const QString id = uploadedBefore(QStringLiteral("Ann CV.pdf"), 2);
    storeLocalCv(id, kOwner, QStringLiteral("Ann CV.pdf"));
    MaritimeCvScreen* screen = open();
    // Qt's PDF libraries and the module holding them come with the first preview. CTest runs
    // each case in a process of its own; a process that ran other cases first may hold them.
    const QByteArrayList onDemand{"libpelorin_media.so", "libQt6Pdf.so", "libQt6PdfWidgets.so"};
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    // gtest starts its counts anew for each repetition, so a count of zero does not prove a fresh
    // process when tests are repeated; hence the look at the flag. When either condition fails,
    // only the later check that the libraries are loaded remains.
    if (GTEST_FLAG_GET(repeat) == 1 && run.successful_test_count() + run.failed_test_count() == 0) {
        for (const QByteArray& library : onDemand)
            EXPECT_FALSE(cvPdfCardLibraryLoaded(library)) << library.toStdString();
    }
    press(screen, "cvPdfViewButton");
    MaritimeCvPdfViewerPage* page = viewer();
    ASSERT_TRUE(page);
    for (const QByteArray& library : onDemand)
        EXPECT_TRUE(cvPdfCardLibraryLoaded(library)) << library.toStdString();
    // The bar is found by its type, as a null name matches a widget whatever it is called.
    EXPECT_EQ(child<NauticalAppBar>(page, QString())->title(), QStringLiteral("Ann CV.pdf"));
    QWidget* view = child<QWidget>(page, QStringLiteral("pdfDocumentView"));
    // Reached as a plain QObject through properties, so this test needs no Qt PDF type, whose
    // library would have to be absent before the preview.
    auto* document = view->property("document").value<QObject*>();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->property("pageCount").toInt(), 2);
    // The band at the top of the first page, drawn across the view's width.
    EXPECT_TRUE(test::waitUntil([&] {
        // Drawing may come later than the page, so the view is grabbed anew until it shows. The
        // band's blue of 200 and red of 20 pass; white fails on its red of 255.
        const QImage shown = view->grab().toImage();
        const QColor band = shown.pixelColor(shown.width() / 2, 60);
        return band.blue() > 150 && band.red() < 80;
    }));

    // Nothing else starts while the viewer is open, not even the file picker or a dialog.
    const int requests = driveRequests();
    // Called directly, since disabled buttons would swallow a click and leave the methods' own
    // refusal untested.
    screen->uploadPdf();
    screen->previewPdf();
    screen->deletePdf();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_picks, 0);
    EXPECT_EQ(ModalOverlay::topmost(screen), nullptr);
    EXPECT_EQ(RootNavigator::instance().currentPage(), page);
    EXPECT_EQ(driveRequests(), requests);
    EXPECT_FALSE(child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(screen, QStringLiteral("cvPdfUploadButton"))->isEnabled());

    // Print on Letter paper and share the file as it came from the drive.
    auto* paper = child<QComboBox>(page, QStringLiteral("cvPdfPaper"));
    // Chosen by its data, which does not depend on the order or language of the shown texts.
    paper->setCurrentIndex(paper->findData(QStringLiteral("letter")));
    child<QPushButton>(page, QStringLiteral("cvPdfPrint"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return m_printed.size() == 1; }));
    EXPECT_EQ(m_printed.front(), QLatin1String(channels::printing::kPrintPdf));
    EXPECT_EQ(m_printArguments.value(QStringLiteral("paper")).toString(), QStringLiteral("letter"));
    EXPECT_EQ(m_printArguments.value(QStringLiteral("jobName")).toString(), QStringLiteral("Ann CV.pdf"));
    const QByteArray previewed = m_printArguments.value(QStringLiteral("bytes")).toByteArray();
    EXPECT_EQ(previewed, driveContent(id));
    // Saved where the user chose, and the page says where.
    child<QPushButton>(page, QStringLiteral("cvPdfShare"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !m_saveArguments.isEmpty(); }));
    EXPECT_EQ(m_saveArguments.value(QStringLiteral("fileName")).toString(), QStringLiteral("Ann CV.pdf"));
    EXPECT_EQ(m_saveArguments.value(QStringLiteral("bytes")).toByteArray(), driveContent(id));
    ASSERT_TRUE(test::waitUntil([&] {
        return TransientBar::visibleText(page) == QStringLiteral("✅ Saved: /home/ann/Documents/Ann CV.pdf");
    })) << TransientBar::visibleText(page).toStdString();

    // The previewed bytes, first page drawn: the blue band above the white page.
    const std::optional<QImage> first = MediaModule::load()->pdfFirstPage(previewed);
    ASSERT_TRUE(first);
    if (const QString folder = qEnvironmentVariable("PELORIN_THEME_SHOTS"); !folder.isEmpty())
        first->save(QDir(folder).filePath(QStringLiteral("maritime_cv_pdf_first_page.png")));
    // Both points lie half across the page: 100 from the top is inside the band, and 40 from the
    // bottom is clear of both the band and the text.
    EXPECT_EQ(first->pixelColor(first->width() / 2, 100), QColor(20, 60, 200));
    EXPECT_EQ(first->pixelColor(first->width() / 2, first->height() - 40), QColor(Qt::white));

    // Leaving the viewer is what frees the card; a wait for idle() before the pop would time out.
    RootNavigator::instance().pop();
    ASSERT_TRUE(idle(screen));
    EXPECT_TRUE(child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->isEnabled());
    EXPECT_TRUE(child<QPushButton>(screen, QStringLiteral("cvPdfViewButton"))->isEnabled());
}

TEST_F(MaritimeCvPdfCardTest, ADeleteNullsTheThreePdfKeysAndKeepsEveryOtherDetail)
{
    const QString id = uploadedBefore(QStringLiteral("Ann CV.pdf"));
    // The same account as kOwner in other letter case, so the comparison of accounts must ignore
    // case.
    storeLocalCv(id, QStringLiteral("ANN@example.com"), QStringLiteral("Ann CV.pdf"));
    MaritimeCvScreen* screen = open();
    // Taken from the form and not from storeLocalCv's text, so it also has the keys that text
    // leaves out, with the values they load as.
    const JsonValue before = screen->form().toMap();

    Dialogs::answerNextConfirmForTesting(false);
    const int requests = driveRequests();
    press(screen, "cvPdfDeleteButton");
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(driveRequests(), requests);
    EXPECT_TRUE(driveHolds(id));

    Dialogs::answerNextConfirmForTesting(true);
    press(screen, "cvPdfDeleteButton");
    ASSERT_TRUE(messageShown(QStringLiteral("CV saved to Google Drive.")));
    ASSERT_TRUE(idle(screen));
    EXPECT_FALSE(driveHolds(id));
    const JsonValue stored = localCv();
    const QStringList pdfKeys{QStringLiteral("pdfDriveId"), QStringLiteral("pdfName"), QStringLiteral("pdfDriveEmail")};
    // A PDF key must be there and be null, not be left out. Other members are compared serialised,
    // which also catches a change in the order of their contents.
    for (const auto& [key, value] : before.members()) {
        ASSERT_TRUE(stored.contains(key)) << key.toStdString();
        if (pdfKeys.contains(key))
            EXPECT_TRUE(stored.value(key).isNull()) << key.toStdString();
        else
            EXPECT_EQ(stored.value(key).serialize(), value.serialize()) << key.toStdString();
    }
    EXPECT_EQ(cardShows(screen), QStringLiteral("Upload PDF"));
}

TEST_F(MaritimeCvPdfCardTest, AnUploadWhoseSaveWasSkippedKeepsThePreviousFileForTheNextSave)
{
    const QString previous = uploadedBefore(QStringLiteral("old.pdf"));
    storeLocalCv(previous, kOwner);
    MaritimeCvScreen* screen = open();
    // A save held open by the drive-copy question: the upload's own save is skipped.
    test::taskResult(PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, JsonValue::parse(R"({"role":"elsewhere"})"),
                                                              kOwner, std::nullopt, uid));
    // The drive copy was written above without the screen's doing, so this save stops at a
    // question and stays open until the overlay is finished.
    press(screen, "cvSaveButton");
    ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topmost(screen) != nullptr; }));
    pick(QStringLiteral("new.pdf"), cvPdfCardDocument(1));
    press(screen, "cvPdfUploadButton");
    // Waits for the PDF work alone. idle() would time out here, since the save is still waiting
    // for an answer.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isPdfBusy(); }));
    ASSERT_TRUE(screen->isSaving());
    const std::vector<DriveFile> uploaded = filesNamed(QStringLiteral("new.pdf"));
    ASSERT_EQ(uploaded.size(), 1u);
    // The form already names the new file, but its save was skipped. Deleting the old file now
    // could leave the stored CV pointing at nothing.
    EXPECT_EQ(screen->form().pdfDriveId, uploaded.front().id);
    EXPECT_TRUE(driveHolds(previous));

    // Keeping both copies ends the held save, which then writes the file list as it is now:
    // the stored CV never names a file the form no longer holds.
    ModalOverlay::topmost(screen)->finish(QVariant());
    ASSERT_TRUE(messageShown(QStringLiteral("Saved on this device. The Drive update did not complete.")));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(localCv().value(QStringLiteral("pdfDriveId")).toString(), uploaded.front().id);
    EXPECT_TRUE(driveHolds(previous));

    // The next save carries the new id.
    Dialogs::answerNextChoiceForTesting(1);
    // The answer queued above settles the drive-copy question, so this save can run to its end.
    press(screen, "cvSaveButton");
    ASSERT_TRUE(messageShown(QStringLiteral("CV saved to Google Drive.")));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(localCv().value(QStringLiteral("pdfDriveId")).toString(), uploaded.front().id);
    EXPECT_EQ(driveMetadata(uploaded.front().id).id, uploaded.front().id);
}

TEST_F(MaritimeCvPdfCardTest, TheCardLooksRightInItsThreeStates)
{
    const QString id = uploadedBefore(QStringLiteral("Ann CV.pdf"));
    for (const char* code : {"en", "el"}) {
        const QString language = QString::fromLatin1(code);
        LanguageController::instance().setLanguage(language);
        // Set at the start of each round, since the first round ends in the dark theme.
        test::switchTheme(ThemeMode::Light);
        storeLocalCv(QString(), QString());
        MaritimeCvScreen* screen = open();
        EXPECT_EQ(cardShows(screen), pickText(language, "Ανέβασμα PDF", "Upload PDF"));
        test::saveThemeShot(section(screen), QStringLiteral("maritime_cv_pdf_none_light_") + language);
        test::switchTheme(ThemeMode::Dark);
        test::saveThemeShot(section(screen), QStringLiteral("maritime_cv_pdf_none_dark_") + language);
        // The draft is read when a screen opens, so the kept state needs a new screen after the
        // next storeLocalCv.
        close();

        storeLocalCv(id, kOwner, QStringLiteral("Ann CV.pdf"));
        screen = open();
        // Still dark from the step before; an empty list means no colour of the light theme
        // remained.
        EXPECT_EQ(test::lightColoursShown(screen), QStringList()) << code;
        EXPECT_EQ(cardShows(screen),
                  QStringLiteral("Ann CV.pdf | ann@example.com | ")
                      + pickText(language, "Αντικατάσταση PDF", "Replace PDF"));
        test::saveThemeShot(section(screen), QStringLiteral("maritime_cv_pdf_kept_dark_") + language);
        test::switchTheme(ThemeMode::Light);
        test::saveThemeShot(section(screen), QStringLiteral("maritime_cv_pdf_kept_light_") + language);

        press(screen, "cvPdfViewButton");
        ASSERT_TRUE(viewer());
        // An open viewer keeps the card in its busy state, which holds that state still for the
        // pictures.
        EXPECT_EQ(cardShows(screen),
                  QStringLiteral("Ann CV.pdf | ann@example.com | ")
                      + pickText(language, "Παρακαλώ περίμενε...", "Please wait..."));
        test::saveThemeShot(section(screen), QStringLiteral("maritime_cv_pdf_busy_light_") + language);
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_pdf_viewer_light_") + language);
        test::switchTheme(ThemeMode::Dark);
        EXPECT_EQ(test::lightColoursShown(RootNavigator::instance().currentPage()), QStringList()) << code;
        test::saveThemeShot(section(screen), QStringLiteral("maritime_cv_pdf_busy_dark_") + language);
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_pdf_viewer_dark_") + language);
        RootNavigator::instance().pop();
        ASSERT_TRUE(idle(screen));
        close();
    }
}

// Where the PDF was saved, said over the viewer in each language and theme, every word of it.
TEST_F(MaritimeCvPdfCardTest, TheSavedPlaceIsSaidWholeInBothLanguagesAndThemes)
{
    const QString id = uploadedBefore(QStringLiteral("Ann CV.pdf"));
    storeLocalCv(id, kOwner, QStringLiteral("Ann CV.pdf"));
    const struct {
        const char* language;
        ThemeMode mode;
        const char* said;
    } looks[] = {
        {"en", ThemeMode::Light, "✅ Saved: /home/ann/Documents/Ann CV.pdf"},
        {"el", ThemeMode::Dark, "✅ Αποθηκεύτηκε: /home/ann/Documents/Ann CV.pdf"},
        {"el", ThemeMode::Light, "✅ Αποθηκεύτηκε: /home/ann/Documents/Ann CV.pdf"},
        {"en", ThemeMode::Dark, "✅ Saved: /home/ann/Documents/Ann CV.pdf"},
    };
    for (const auto& look : looks) {
        // Serves both as the trace of a failure and as the ending of the picture's name, e.g.
        // "el_dark".
        const QString name = QStringLiteral("%1_%2").arg(QLatin1String(look.language),
                                                         look.mode == ThemeMode::Dark ? "dark" : "light");
        SCOPED_TRACE(name.toStdString());
        LanguageController::instance().setLanguage(QLatin1String(look.language));
        test::switchTheme(look.mode);
        MaritimeCvScreen* screen = open();
        press(screen, "cvPdfViewButton");
        MaritimeCvPdfViewerPage* page = viewer();
        ASSERT_TRUE(page);
        child<QPushButton>(page, QStringLiteral("cvPdfShare"))->click();
        ASSERT_TRUE(test::waitUntil([&] { return TransientBar::visibleText(page) == QString::fromUtf8(look.said); }))
            << TransientBar::visibleText(page).toStdString();
        QCoreApplication::processEvents();
        auto* said = TransientBar::find(page)->findChild<QLabel*>(QStringLiteral("transientBarText"));
        ASSERT_TRUE(said);
        // heightForWidth gives the height the wrapped text needs at the label's present width; a
        // smaller label would cut off its last line.
        EXPECT_GE(said->height(), said->heightForWidth(said->width())) << "every line of it";
        // The visible part must be the whole label, so neither a parent's edge nor a widget above
        // it hides some of the text.
        EXPECT_TRUE(said->visibleRegion().boundingRect() == said->rect());
        if (look.mode == ThemeMode::Dark) {
            EXPECT_EQ(test::lightColoursShown(page), QStringList());
        }
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_pdf_saved_") + name);
        RootNavigator::instance().pop();
        ASSERT_TRUE(idle(screen));
        close();
        m_saveArguments.clear();
    }
}
