/*
 * Checks the file dialogs behind the picker and printing channels, from the parsing of the
 * arguments to the folder shown and the file written. A call opens a dialog and is answered later
 * from the event loop, so the tests make the call, wait for a visible dialog, accept or reject it
 * as a user would, and wait for the answer. The folder last accepted influences where the next
 * dialog opens, which makes the order of dialogs within a test matter.
 */
#include "platform/engine/method_channel_registry.h"
#include "platform/engine/channel_names.h"
#include "platform/plugins/file_dialog_request.h"
#include "platform/plugins/plugins.h"
#include "tests/platform/plugins/plugin_test_support.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

using namespace pelorin;
using plugins::FileDialogRequest;

namespace {

// An empty result means that parsing succeeded, so a case accepted by mistake fails the comparison
// with "bad-arguments". Exceptions of other types are not caught here.
QString parseFailure(const QVariantMap& arguments)
{
    try {
        FileDialogRequest::parse(plugins::Arguments(arguments));
    } catch (const plugins::PluginFailure& failure) {
        return failure.failure().code;
    }
    return {};
}

// Null while no dialog is up, so it can serve as a wait condition. A closed dialog that is not
// deleted yet is still a top-level widget, and the visibility check keeps it from being taken for
// the next one.
QFileDialog* openFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class FilePickerTest : public test::TestEnvironment { };

TEST_F(FilePickerTest, ExtensionsBecomeOneFilterAndUnsafeNamesAreRefused)
{
    const FileDialogRequest request = FileDialogRequest::parse(plugins::Arguments(
        QVariantMap{{QStringLiteral("extensions"),
                     QStringList{QStringLiteral(".PDF"), QStringLiteral("png"), QStringLiteral("pdf")}},
                    {QStringLiteral("allowMultiple"), true},
                    {QStringLiteral("fileName"), QStringLiteral("Αναφορά.pdf")}}));
    // ".PDF" loses its dot and becomes lower case, after which the third entry "pdf" is a
    // duplicate and is dropped. The filter then lists both spellings of each extension, "*.pdf
    // *.PDF", for file systems that tell case apart.
    EXPECT_EQ(request.extensions, (QStringList{QStringLiteral("pdf"), QStringLiteral("png")}));
    EXPECT_EQ(request.nameFilter(), QStringLiteral("PDF, PNG (*.pdf *.PDF *.png *.PNG)"));
    EXPECT_TRUE(request.allowMultiple);
    EXPECT_FALSE(request.hasBytes);
    EXPECT_TRUE(FileDialogRequest::parse(plugins::Arguments(QVariant())).nameFilter().isEmpty());

    // The first extension would close the filter's bracket and add a pattern of its own. Names
    // with either kind of slash could lead out of the chosen folder. The rest have the wrong type,
    // and nothing is converted: a lone string is no list, "yes" is no boolean and text is no byte
    // array.
    for (const QVariantMap& bad : {
             QVariantMap{{QStringLiteral("extensions"), QStringList{QStringLiteral("pdf) (*")}}},
             QVariantMap{{QStringLiteral("extensions"), QStringList{QString()}}},
             QVariantMap{{QStringLiteral("extensions"), QStringLiteral("pdf")}},
             QVariantMap{{QStringLiteral("fileName"), QStringLiteral("../escape.pdf")}},
             QVariantMap{{QStringLiteral("fileName"), QStringLiteral("dir\\name.pdf")}},
             QVariantMap{{QStringLiteral("allowMultiple"), QStringLiteral("yes")}},
             QVariantMap{{QStringLiteral("bytes"), QStringLiteral("text, not bytes")}},
         })
        EXPECT_EQ(parseFailure(bad), QStringLiteral("bad-arguments")) << QVariant(bad).toString().toStdString();
}

TEST_F(FilePickerTest, ASavedFileGetsTheBytesAndACancelledDialogAnswersNull)
{
    engine::MethodChannelRegistry registry;
    plugins::registerFilePickerPlugin(registry);
    const QVariantMap arguments{{QStringLiteral("fileName"), QStringLiteral("export.csv")},
                                {QStringLiteral("extensions"), QStringList{QStringLiteral("csv")}},
                                {QStringLiteral("initialDirectory"), root()},
                                {QStringLiteral("bytes"), QByteArray("a;b\n1;2\n")}};

    auto saved = test::callChannel(registry, channels::kFilePicker, channels::file_picker::kSaveFile, arguments);
    QFileDialog* dialog = nullptr;
    // The assignment inside the condition is intended: it keeps the dialog that ended the wait for
    // the lines below.
    ASSERT_TRUE(test::waitUntil([&] { return (dialog = openFileDialog()); }));
    EXPECT_FALSE(saved->answered()); // answered from the loop, not while the dialog is open
    const QString target = root() + QStringLiteral("/export.csv");
    dialog->selectFile(target);
    // QFileDialog declares accept() protected while it is public in QDialog. The call is virtual,
    // so the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(test::waitUntil([&] { return saved->answered(); }));
    EXPECT_EQ(saved->value().toString(), target);
    // The file is read right after the answer arrived, so the bytes have to be written before the
    // plugin replies.
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a;b\n1;2\n"));

    // Given no folder, the next dialog opens where the last one was accepted, not the working folder.
    auto cancelled = test::callChannel(registry, channels::kFilePicker, channels::file_picker::kPickFiles);
    ASSERT_TRUE(test::waitUntil([&] { return (dialog = openFileDialog()); }));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(root()).absolutePath());
    dialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return cancelled->answered(); }));
    // Cancelling is a normal outcome, told apart from an error by a null value without a failure.
    EXPECT_FALSE(cancelled->failed());
    EXPECT_TRUE(cancelled->value().isNull());
}

TEST_F(FilePickerTest, AFolderThatIsGoneGivesWayToTheLastAcceptedThenDocumentsThenHome)
{
    engine::MethodChannelRegistry registry;
    plugins::registerFilePickerPlugin(registry);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString accepted = root() + QStringLiteral("/accepted");
    QDir().mkpath(accepted);
    // Only the path is made up, the folder is never created, so each dialog asked to open there
    // has to fall back.
    const QString gone = root() + QStringLiteral("/gone");
    ASSERT_NE(QDir::currentPath(), QDir::homePath()); // or a dialog in the working folder would pass unseen

    // One dialog accepted in a folder, so every case below knows the last one.
    auto first = test::callChannel(registry, channels::kFilePicker, channels::file_picker::kPickDirectory,
                                   QVariantMap{{QStringLiteral("initialDirectory"), accepted}});
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (dialog = openFileDialog()); }));
    EXPECT_EQ(dialog->directory().absolutePath(), accepted);
    // In a folder dialog this selects the folder itself, which makes it the last accepted one.
    dialog->selectFile(accepted);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(test::waitUntil([&] { return first->answered(); }));

    // The rows build on one another and must stay in this order. The first has both folders, the
    // second deletes the accepted one and leaves Documents, and the third deletes Documents too,
    // so that only home remains. The accepted folder is not made again after its removal.
    const struct {
        const char* what;
        bool keepAccepted, documentsExist;
        QString opensIn;
    } cases[] = {
        {"the last accepted folder", true, true, accepted},
        {"Documents once that is gone", false, true, documents},
        {"home without Documents", false, false, QDir::homePath()},
    };
    for (const auto& c : cases) {
        if (!c.keepAccepted)
            QDir(accepted).removeRecursively();
        // mkpath() also succeeds when the folder is there already, so the step works whatever the
        // row before left behind.
        ASSERT_TRUE(c.documentsExist ? QDir().mkpath(documents) : QDir(documents).removeRecursively()) << c.what;
        auto picked = test::callChannel(registry, channels::kFilePicker, channels::file_picker::kPickFiles,
                                        QVariantMap{{QStringLiteral("initialDirectory"), gone}});
        ASSERT_TRUE(test::waitUntil([&] { return (dialog = openFileDialog()); })) << c.what;
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(c.opensIn).absolutePath()) << c.what;
        dialog->reject();
        ASSERT_TRUE(test::waitUntil([&] { return picked->answered(); })) << c.what;
    }
}

TEST_F(FilePickerTest, ThePrintingShareSavesThePdfUnderItsNameAndAnswersWhetherItDid)
{
    engine::MethodChannelRegistry registry;
    plugins::registerPrintingPlugin(registry);
    const QVariantMap arguments{{QStringLiteral("filename"), QStringLiteral("Pelorin_PersonalFinances_2025_3.pdf")},
                                {QStringLiteral("bytes"), QByteArray("%PDF-1.4 report")}};
    // A user who has no documents folder yet is shown home, not the program's working folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Guards the steps below, which create this folder: it must lie inside the test's own root and
    // not in the real user's home. It must also be absent at first, or the fallback to home would
    // not be reached.
    ASSERT_TRUE(documents.startsWith(root()));
    ASSERT_FALSE(QFileInfo(documents).exists());
    auto shared = test::callChannel(registry, channels::kPrinting, channels::printing::kSharePdf, arguments);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (dialog = openFileDialog()); }));
    // The "filename" argument becomes the suggested name. value(0) gives an empty string when
    // nothing is selected, so that case fails the check without reading past the end.
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QStringLiteral("/Pelorin_PersonalFinances_2025_3.pdf")));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::home().absolutePath());
    // Saved under another name and folder than suggested, so the bytes must follow the user's
    // choice. This also makes root() the folder the next share opens in.
    const QString target = root() + QStringLiteral("/report.pdf");
    dialog->selectFile(target);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(test::waitUntil([&] { return shared->answered(); }));
    EXPECT_EQ(shared->value(), QVariant(true));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("%PDF-1.4 report"));

    // The next share opens where the last one was saved, also once a documents folder is there.
    ASSERT_TRUE(QDir().mkpath(documents));
    auto cancelled = test::callChannel(registry, channels::kPrinting, channels::printing::kSharePdf, arguments);
    ASSERT_TRUE(test::waitUntil([&] { return (dialog = openFileDialog()); }));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(root()).absolutePath());
    dialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return cancelled->answered(); }));
    // Unlike the picker, which answers null, a cancelled share answers false.
    EXPECT_EQ(cancelled->value(), QVariant(false));

    // A name that leads out of the folder is refused. The test touches no dialog here, so the
    // failure has to arrive without any action by the user.
    auto refused = test::callChannel(registry, channels::kPrinting, channels::printing::kSharePdf,
                                     QVariantMap{{QStringLiteral("filename"), QStringLiteral("../away.pdf")}});
    ASSERT_TRUE(test::waitUntil([&] { return refused->answered(); }));
    EXPECT_TRUE(refused->failed());
}
