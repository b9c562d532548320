/*
 * Sends FilePicker, Share and Printing calls into handlers set on a method channel registry, then
 * checks the arguments that went out and the value that came back. A test sets a handler, starts a
 * facade call, lets test::taskResult wait for its end and reads the recorded calls. Where a dialog
 * starts depends on folders that earlier calls stored in Preferences, so in the tests of
 * remembered folders the order of the rows matters.
 */
#include "app/core/file_picker.h"
#include "app/core/preferences.h"
#include "app/core/platform_channels.h"
#include "app/core/printing.h"
#include "app/core/share.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/support/task_result.h"
#include "tests/support/test_environment.h"

#include <QTimer>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The file picker and share facades over fake plugins on their channels: what they send, what
// they make of each answer, and that they wait on the user past the reply time-out.
class PlatformFacadesTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        PlatformChannels::instance().attach(&registry);
    }
    void TearDown() override
    {
        // Detached before the fixture goes: the singleton outlives registry and would otherwise
        // keep a pointer to a destroyed member.
        PlatformChannels::instance().attach(nullptr);
        TestEnvironment::TearDown();
    }

    // The plugin on channel answers with answer once the test has moved past the time-out.
    void answerLate(const QLatin1String& channel, QVariant answer)
    {
        // Loops call this once per row on the same channel, so they count on the newest handler
        // taking the place of the one before.
        registry.setHandler(
            channel, [this, answer](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
                calls.emplace_back(method, arguments.toMap());
                // The zero timer puts the answer off to a later turn of the event loop, when the
                // handler has returned. reply and answer are captured by copy because they are
                // needed after that.
                QTimer::singleShot(0, [this, reply, answer] {
                    // Twice the time-out has passed on the test clock when the answer comes, so a
                    // call that gave up at kReplyTimeout could not return it.
                    time().advance(PlatformChannels::kReplyTimeout * 2);
                    reply(answer);
                });
            });
    }

    engine::MethodChannelRegistry registry;
    // Method name and argument map of each call, oldest first. Tests that read it clear it before
    // each new call, so a size of 1 also proves that nothing was asked twice.
    std::vector<std::pair<QString, QVariantMap>> calls;
};

TEST_F(PlatformFacadesTest, FilePickerAsksForOneFileAndReadsTheAnswer)
{
    const struct {
        QVariant answer;
        // Empty for no file. A list holding one empty path counts as no file, just like an empty
        // list.
        std::optional<QString> picked;
    } cases[] = {
        {QStringList{QStringLiteral("/home/ann/a.pdf")}, QStringLiteral("/home/ann/a.pdf")},
        {QVariant(), std::nullopt}, // cancelled
        {QStringList{}, std::nullopt}, // nothing chosen
        {QStringList{QString()}, std::nullopt},
    };
    for (const auto& c : cases) {
        calls.clear();
        answerLate(channels::kFilePicker, c.answer);
        EXPECT_EQ(test::taskResult(FilePicker::pickFile({QStringLiteral("pdf")}, QStringLiteral("cases"))), c.picked);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, channels::file_picker::kPickFiles);
        EXPECT_EQ(calls[0].second.value(QStringLiteral("allowMultiple")), QVariant(false));
        EXPECT_EQ(calls[0].second.value(QStringLiteral("extensions")).toStringList(),
                  QStringList{QStringLiteral("pdf")});
    }
}

TEST_F(PlatformFacadesTest, EachKindOfFileStartsInItsLastFolderElseInDocuments)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    QTemporaryDir receipts;
    QTemporaryDir transfers;
    const QString gone = receipts.path() + QStringLiteral("/gone");
    QDir().mkpath(gone);
    struct FolderCase {
        const char* what;
        bool save;
        const char* kind;
        QString answer;
        // The folder sent with this row's request, so it reflects the answers of earlier rows and
        // not this row's own.
        QString startsIn;
    };
    // Read top to bottom: the first receipt starts in Documents and is picked from gone, so the
    // second starts in gone and is picked from receipts, where the third starts. Its empty answer
    // stores nothing, since the last row still starts in receipts. The transfer rows show that
    // saving and opening share one folder per kind.
    const std::vector<FolderCase> cases{
        {"first receipt", false, "receipts", gone + QStringLiteral("/a.pdf"), documents},
        {"next receipt", false, "receipts", receipts.path() + QStringLiteral("/b.pdf"), gone},
        {"cancelled receipt", false, "receipts", QString(), receipts.path()},
        {"first transfer save", true, "boatTransfer", transfers.path() + QStringLiteral("/Aura.boatbackup"), documents},
        {"a transfer opened", false, "boatTransfer", QString(), transfers.path()},
        {"receipts keep their own folder", false, "receipts", QString(), receipts.path()},
    };
    for (const FolderCase& c : cases) {
        calls.clear();
        // A save is answered with one path and a pick with a list. A cancelled pick thus gets a
        // list with one empty path, not an empty list.
        answerLate(channels::kFilePicker, c.save ? QVariant(c.answer) : QVariant(QStringList{c.answer}));
        if (c.save)
            test::taskResult(FilePicker::saveFile(QByteArray("x"), QStringLiteral("Aura.boatbackup"),
                                                  QStringLiteral("Save"), QLatin1String(c.kind)));
        else
            test::taskResult(FilePicker::pickFile({QStringLiteral("pdf")}, QLatin1String(c.kind)));
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].second.value(QStringLiteral("initialDirectory")).toString(), c.startsIn) << c.what;
    }
    // A remembered folder that is gone falls back to Documents.
    QDir(gone).removeRecursively();
    // The rows left receipts.path() stored, so the deleted folder is put back by hand under the
    // key made of file_folder_ and the kind.
    Preferences::instance().setString(QStringLiteral("file_folder_receipts"), gone);
    EXPECT_EQ(FilePicker::startFolder(QStringLiteral("receipts")), documents);
}

TEST_F(PlatformFacadesTest, PicturesStartInPicturesAndAMissingStandardFolderGivesWayToTheNext)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString home = QDir::homePath();
    ASSERT_NE(QDir::currentPath(), home); // or a dialog in the working folder would pass unseen
    struct StandardCase {
        const char* what;
        bool documentsExist, picturesExist;
        QStringList extensions;
        QString startsIn;
    };
    const QStringList photos{QStringLiteral("JPG"), QStringLiteral("png")};
    // Pictures is chosen when the extensions are all of pictures, in upper or lower case: pdf with
    // jpg goes to Documents, and so does an empty list. The way down is Pictures, Documents, home,
    // so a PDF without Documents goes home although Pictures exists.
    const std::vector<StandardCase> cases{
        {"photos", true, true, photos, pictures},
        {"a PDF or a photo", true, true, {QStringLiteral("pdf"), QStringLiteral("jpg")}, documents},
        {"any file", true, true, {}, documents},
        {"photos without Pictures", true, false, photos, documents},
        {"photos with neither", false, false, photos, home},
        {"a PDF without Documents", false, true, {QStringLiteral("pdf")}, home},
    };
    for (const StandardCase& c : cases) {
        for (const auto& [folder, exists] :
             {std::pair{documents, c.documentsExist}, std::pair{pictures, c.picturesExist}})
            ASSERT_TRUE(exists ? QDir().mkpath(folder) : QDir(folder).removeRecursively()) << c.what;
        calls.clear();
        // Nothing is picked, so no folder gets stored for this kind and each row sees the standard
        // folders alone.
        answerLate(channels::kFilePicker, QVariant());
        EXPECT_EQ(test::taskResult(FilePicker::pickFile(c.extensions, QStringLiteral("never chosen"))), std::nullopt)
            << c.what;
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].second.value(QStringLiteral("initialDirectory")).toString(), c.startsIn) << c.what;
    }
    // A saved picture starts where pictures do.
    ASSERT_TRUE(QDir().mkpath(pictures) && QDir().mkpath(documents));
    calls.clear();
    answerLate(channels::kFilePicker, QVariant());
    test::taskResult(
        FilePicker::saveFile(QByteArray("x"), QStringLiteral("chart.png"), QString(), QStringLiteral("charts")));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second.value(QStringLiteral("initialDirectory")).toString(), pictures);
}

TEST_F(PlatformFacadesTest, ASavedSharedCopyIsWhereTheNextShareAndSharedPdfStart)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    QTemporaryDir chosen;
    const struct {
        const char* what;
        QVariantMap answer;
        // Sent before the answer is known: the row that saves a copy still starts in Documents,
        // and the folder of a.pdf shows up in the next row.
        QString startsIn;
    } cases[] = {
        {"first share", {{QStringLiteral("status"), QStringLiteral("dismissed")}}, documents},
        {"a copy saved",
         {{QStringLiteral("status"), QStringLiteral("success")},
          {QStringLiteral("savedTo"), QStringList{chosen.filePath(QStringLiteral("a.pdf"))}}},
         documents},
        {"after the copy", {{QStringLiteral("status"), QStringLiteral("success")}}, chosen.path()},
    };
    for (const auto& c : cases) {
        calls.clear();
        answerLate(channels::kShare, c.answer);
        test::taskResult(Share::shareFiles({QStringLiteral("/home/ann/a.pdf")}, QStringLiteral("en")));
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].second.value(QStringLiteral("initialDirectory")).toString(), c.startsIn) << c.what;
    }
    calls.clear();
    // Printing answers with a plain bool on a channel of its own, yet starts in the folder a share
    // stored. The last share named no savedTo, so such an answer leaves the folder as it was.
    answerLate(channels::kPrinting, true);
    EXPECT_TRUE(test::taskResult(Printing::sharePdf(QByteArray("%PDF-1.4"), QStringLiteral("Report.pdf"))));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, channels::printing::kSharePdf);
    EXPECT_EQ(calls[0].second.value(QStringLiteral("initialDirectory")).toString(), chosen.path());
}

TEST_F(PlatformFacadesTest, ShareHandsOverThePathsInTheUsersLanguage)
{
    const struct {
        QString language;
        QString status;
        // The language the plugin gets: el and en go through as they are, fr becomes en.
        QString sentLanguage;
        Share::Outcome outcome;
    } cases[] = {
        {QStringLiteral("el"), QStringLiteral("success"), QStringLiteral("el"), Share::Outcome::Shared},
        {QStringLiteral("en"), QStringLiteral("dismissed"), QStringLiteral("en"), Share::Outcome::Dismissed},
        {QStringLiteral("fr"), QStringLiteral("success"), QStringLiteral("en"), Share::Outcome::Shared},
    };
    for (const auto& c : cases) {
        calls.clear();
        answerLate(channels::kShare, QVariantMap{{QStringLiteral("status"), c.status}});
        const QStringList paths{QStringLiteral("/home/ann/a.pdf"), QStringLiteral("/home/ann/b.jpg")};
        EXPECT_EQ(test::taskResult(Share::shareFiles(paths, c.language)), c.outcome);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, channels::share::kShare);
        EXPECT_EQ(calls[0].second.value(QStringLiteral("paths")).toStringList(), paths);
        EXPECT_EQ(calls[0].second.value(QStringLiteral("language")).toString(), c.sentLanguage);
    }
}

TEST_F(PlatformFacadesTest, PluginFailuresReachTheCaller)
{
    // Replies inside the call, with no timer, so the failure is there before the handler returns.
    registry.setHandler(channels::kShare, [](const QString&, const QVariant&, engine::ChannelReply reply) {
        reply(engine::ChannelFailure{QStringLiteral("not-found"), QStringLiteral("No such file")});
    });
    try {
        test::taskResult(Share::shareFiles({QStringLiteral("/gone.pdf")}, QStringLiteral("en")));
        // Reached when nothing was thrown. Without it a failure turned into an ordinary outcome
        // would pass.
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("not-found"));
    }
}

} // namespace
