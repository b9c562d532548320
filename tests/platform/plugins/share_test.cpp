/*
 * Exercises the share sheet and what lies under it: building mailto addresses, choosing free file
 * names, copying files, and the channel that opens the sheet. Most tests build a ShareDialog from
 * a ShareRequest plus a callback that stands for the desktop's opener, click buttons found by
 * object name, and then read the sheet's outcome and the files on disk. The callback records the
 * addresses or just returns whether they opened, so no real mail program starts. Saving goes
 * through a file dialog that appears after the click, so those tests wait for it. The last two
 * tests also change the application's style, palette and style sheet, and put them back at the
 * end.
 */
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/theme_controller.h"
#include "app/ui/themed_control_style.h"
#include "platform/engine/method_channel_registry.h"
#include "platform/engine/channel_names.h"
#include "platform/plugins/plugins.h"
#include "platform/plugins/share_dialog.h"
#include "platform/plugins/share_support.h"
#include "tests/platform/plugins/plugin_test_support.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QStyleOption>
#include <string_view>

using namespace pelorin;
using plugins::ShareDialog;
using plugins::ShareRequest;

class ShareTest : public test::TestEnvironment {
protected:
    // The relative path may name folders, as in "out/report.pdf"; missing ones are created first.
    // A file already there is replaced.
    QString writeFile(const QString& relative, const QByteArray& bytes)
    {
        const QString path = root() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Returns an empty array when the file cannot be opened, so a missing copy fails a comparison
    // with real content.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The file dialog the share sheet opened, answered like a user would.
    static void answerSaveDialog(ShareDialog& sheet, const QString& chosen)
    {
        QFileDialog* dialog = nullptr;
        // The dialog may come up some time after the click, so the search is repeated until it
        // finds one. The found pointer is kept by the assignment inside the condition.
        ASSERT_TRUE(test::waitUntil(
            [&] { return (dialog = sheet.findChild<QFileDialog*>(QStringLiteral("shareSaveDialog"))); }));
        dialog->selectFile(chosen);
        // accept is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so QFileDialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it; the user's OK button calls it
    }
};

TEST_F(ShareTest, MailtoAddressesEncodeEveryPartSafely)
{
    // An empty subject or body leaves out its whole parameter, and an empty recipient leaves
    // nothing after the colon. Both "\n" and "\r\n" become one %0D%0A, so a Windows line end is
    // not doubled. Greek text is encoded by its UTF-8 bytes: the first letter of the sample
    // becomes %CE%A3. A question mark in the recipient turns into %3F and stays part of the
    // address instead of starting the parameters.
    const struct {
        QString to, subject, body;
        QByteArray expected;
    } cases[] = {
        {{},
         QStringLiteral("Expiry report"),
         QStringLiteral("See attached."),
         "mailto:?subject=Expiry%20report&body=See%20attached."},
        {QStringLiteral("skipper@example.com"), {}, {}, "mailto:skipper@example.com"},
        {{}, QStringLiteral("A&B=C?#+"), {}, "mailto:?subject=A%26B%3DC%3F%23%2B"},
        {{}, {}, QStringLiteral("line one\nline two\r\nthree"), "mailto:?body=line%20one%0D%0Aline%20two%0D%0Athree"},
        {{}, QStringLiteral("Σκάφος"), {}, "mailto:?subject=%CE%A3%CE%BA%CE%AC%CF%86%CE%BF%CF%82"},
        {QStringLiteral("a@x.gr?cc=spy@evil.com"), {}, {}, "mailto:a@x.gr%3Fcc%3Dspy@evil.com"},
    };
    for (const auto& c : cases) {
        const QUrl url = plugins::buildMailtoUrl(c.to, c.subject, c.body);
        EXPECT_TRUE(url.isValid());
        // The encoded bytes are compared, since a decoded form would hide the difference between
        // "&" as text and "&" as a separator.
        EXPECT_EQ(url.toEncoded(), c.expected);
    }
}

TEST_F(ShareTest, CopiesNeverOverwriteOtherFilesAndArriveWhole)
{
    const QString folder = root() + QStringLiteral("/out");
    QDir().mkpath(folder);
    // A name that is still free comes back unchanged.
    EXPECT_EQ(plugins::uniqueFilePath(folder, QStringLiteral("report.pdf")), folder + QStringLiteral("/report.pdf"));
    // With the plain name and number 1 both taken, the first free number is 2.
    writeFile(QStringLiteral("out/report.pdf"), "old");
    writeFile(QStringLiteral("out/report (1).pdf"), "older");
    EXPECT_EQ(plugins::uniqueFilePath(folder, QStringLiteral("report.pdf")),
              folder + QStringLiteral("/report (2).pdf"));
    // A name without an extension gets its number at the very end.
    writeFile(QStringLiteral("out/notes"), "x");
    EXPECT_EQ(plugins::uniqueFilePath(folder, QStringLiteral("notes")), folder + QStringLiteral("/notes (1)"));

    // 3 << 20 is 3,145,728 bytes.
    const QByteArray content(3 << 20, 'z'); // several chunks
    const QString source = writeFile(QStringLiteral("big.bin"), content);
    // The target exists already and holds "old". The copy replaces exactly the path it is given,
    // so keeping other files is up to the caller, who asks uniqueFilePath for a name first.
    plugins::copyFileAtomically(source, folder + QStringLiteral("/report.pdf"));
    EXPECT_EQ(read(folder + QStringLiteral("/report.pdf")), content);

    // A source that cannot be read must throw and leave no empty or partial target behind.
    EXPECT_THROW(plugins::copyFileAtomically(root() + QStringLiteral("/missing"), folder + QStringLiteral("/x")),
                 plugins::PluginFailure);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/x")));
}

TEST_F(ShareTest, TheSheetSavesACopyWhereTheUserChooses)
{
    const QString report = writeFile(QStringLiteral("tmp/Expiry_Report.pdf"), "%PDF report");
    // The request's fields are given by position: files, text, subject, recipient, whether the
    // sheet is in Greek, and the folder the save dialog should open in. The callback answers
    // whether an address could be opened.
    ShareDialog sheet(ShareRequest{{report}, {}, QStringLiteral("Report"), {}, false, {}},
                      [](const QUrl&) { return true; });
    sheet.show();
    sheet.findChild<QPushButton*>(QStringLiteral("shareSaveButton"))->click();
    const QString chosen = root() + QStringLiteral("/home/Copy.pdf");
    answerSaveDialog(sheet, chosen);

    // The copy may land after the dialog has been accepted, so the test waits for the file before
    // it reads anything.
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(chosen); }));
    EXPECT_EQ(read(chosen), QByteArray("%PDF report"));
    EXPECT_EQ(sheet.outcome().value(QStringLiteral("status")).toString(), QStringLiteral("success"));
    // savedTo is a list even when a single file was saved.
    EXPECT_EQ(sheet.outcome().value(QStringLiteral("savedTo")).toStringList(), QStringList{chosen});
    EXPECT_TRUE(sheet.findChild<QLabel*>(QStringLiteral("shareStatus"))->text().startsWith(QStringLiteral("Saved: ")));
}

TEST_F(ShareTest, TheSaveDialogOpensInTheFolderAskedForWhileItExists)
{
    const QString report = writeFile(QStringLiteral("tmp/Expiry_Report.pdf"), "%PDF report");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The fallback folder has to exist, or the dialog could not open there in the second case.
    ASSERT_TRUE(QDir().mkpath(documents));
    const QString asked = root() + QStringLiteral("/last copies");
    QDir().mkpath(asked);
    // The first folder was created above and the second never is, so the dialog should fall back
    // to Documents for it.
    const struct {
        const char* what;
        QString requested;
        QString opensIn;
    } cases[] = {
        {"the folder asked for", asked, asked},
        {"a folder that is gone", root() + QStringLiteral("/gone"), documents},
    };
    for (const auto& c : cases) {
        ShareRequest request{{report}, {}, QStringLiteral("Report"), {}, false, c.requested};
        ShareDialog sheet(request, [](const QUrl&) { return true; });
        sheet.show();
        sheet.findChild<QPushButton*>(QStringLiteral("shareSaveButton"))->click();
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            return (dialog = sheet.findChild<QFileDialog*>(QStringLiteral("shareSaveDialog")));
        })) << c.what;
        // Both sides go through QDir, so two spellings of the same folder compare equal.
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(c.opensIn).absolutePath()) << c.what;
        // The file's own name is suggested in either folder. value(0) gives an empty string when
        // nothing is selected, so that case fails the check instead of reading past the list.
        EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QStringLiteral("/Expiry_Report.pdf"))) << c.what;
        // The dialog is closed before the sheet goes out of scope at the end of this round.
        dialog->reject();
    }
}

TEST_F(ShareTest, SeveralFilesGoIntoAChosenFolderBesideWhatIsThere)
{
    const QString a = writeFile(QStringLiteral("tmp/a.csv"), "a");
    const QString b = writeFile(QStringLiteral("tmp/b.csv"), "b");
    const QString folder = root() + QStringLiteral("/exports");
    // This file holds the name a.csv, so the shared a.csv has to become "a (1).csv" while b.csv
    // keeps its name.
    writeFile(QStringLiteral("exports/a.csv"), "kept");
    ShareDialog sheet(ShareRequest{{a, b}, {}, {}, {}, true, {}}, [](const QUrl&) { return true; });
    sheet.show();
    sheet.findChild<QPushButton*>(QStringLiteral("shareSaveButton"))->click();
    // With several files the dialog asks for a folder, and each file goes into it under its own
    // name.
    answerSaveDialog(sheet, folder);

    ASSERT_TRUE(
        test::waitUntil([&] { return sheet.outcome().value(QStringLiteral("savedTo")).toStringList().size() == 2; }));
    EXPECT_EQ(read(folder + QStringLiteral("/a.csv")), QByteArray("kept"));
    EXPECT_EQ(read(folder + QStringLiteral("/a (1).csv")), QByteArray("a"));
    EXPECT_EQ(read(folder + QStringLiteral("/b.csv")), QByteArray("b"));
    EXPECT_TRUE(
        sheet.findChild<QLabel*>(QStringLiteral("shareStatus"))->text().startsWith(QStringLiteral("Αποθηκεύτηκε: ")));
}

TEST_F(ShareTest, TheMailProgramGetsSubjectAndTextAndAFailureIsShown)
{
    // The callback's answer is the only difference between the rounds: true gives "success" and an
    // empty status line, false gives "dismissed" and a message.
    for (const bool mailOpens : {true, false}) {
        // Declared before the sheet, so the list outlives the callback that holds a reference to
        // it.
        QList<QUrl> opened;
        ShareDialog sheet(ShareRequest{{},
                                       QStringLiteral("Hello crew"),
                                       QStringLiteral("Muster list"),
                                       QStringLiteral("crew@example.com"),
                                       false,
                                       {}},
                          [&](const QUrl& url) {
            opened.append(url);
            return mailOpens;
        });
        EXPECT_EQ(sheet.findChild<QPushButton*>(QStringLiteral("shareSaveButton")), nullptr); // nothing to save
        sheet.findChild<QPushButton*>(QStringLiteral("shareEmailButton"))->click();
        // The opener runs within the click, so there is no waiting. The count is asserted first
        // because first() needs an element.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first().toEncoded(),
                  QByteArray("mailto:crew@example.com?subject=Muster%20list&body=Hello%20crew"));
        EXPECT_EQ(sheet.outcome().value(QStringLiteral("status")).toString(),
                  mailOpens ? QStringLiteral("success") : QStringLiteral("dismissed"));
        EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("shareStatus"))->text(),
                  mailOpens ? QString() : QStringLiteral("No e-mail program could be opened."));
    }
}

TEST_F(ShareTest, TheChannelChecksWhatItIsGivenAndAnswersWhenTheSheetCloses)
{
    engine::MethodChannelRegistry registry;
    plugins::registerSharePlugin(registry);
    namespace names = channels::share;

    // Bad requests are answered at once, without a sheet. An empty map fails as bad arguments,
    // while a well-formed path to a file that does not exist gets its own code.
    EXPECT_EQ(test::callChannel(registry, channels::kShare, names::kShare, QVariantMap{})->code(),
              QStringLiteral("bad-arguments"));
    auto missing = test::callChannel(
        registry, channels::kShare, names::kShare,
        QVariantMap{{QStringLiteral("paths"), QStringList{root() + QStringLiteral("/gone.pdf")}}});
    EXPECT_EQ(missing->code(), QStringLiteral("not-found"));

    const QString report = writeFile(QStringLiteral("r.pdf"), "x");
    // The paths come as a QVariantList here and as a QStringList above; the channel takes both.
    auto call = test::callChannel(registry, channels::kShare, names::kShare,
                                  QVariantMap{{QStringLiteral("paths"), QVariantList{report}},
                                              {QStringLiteral("language"), QStringLiteral("el")}});
    ShareDialog* sheet = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if ((sheet = qobject_cast<ShareDialog*>(widget)) && sheet->isVisible())
                return true;
        return false;
    }));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Κοινοποίηση"));
    // The reply is held back while the sheet is open and comes once it closes. Closing without
    // saving or sending reports "dismissed".
    EXPECT_FALSE(call->answered());
    sheet->findChild<QPushButton*>(QStringLiteral("shareCloseButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return call->answered(); }));
    EXPECT_EQ(call->value().toMap().value(QStringLiteral("status")).toString(), QStringLiteral("dismissed"));
}

TEST_F(ShareTest, SendingByEmailKeepsACopyInDocumentsAndShowsWhereItLies)
{
    const QString report = writeFile(QStringLiteral("tmp/report-1/Expiry_Report.pdf"), "%PDF report");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // This path is the Documents folder the line above returns, seen from the test's root. A
    // different file already has the report's name there, so the copy must take number 1.
    writeFile(QStringLiteral("home/Documents/Expiry_Report.pdf"), "someone else's");
    QList<QUrl> opened;
    ShareDialog sheet(ShareRequest{{report},
                                   QStringLiteral("Expiry report for vessel Aura\n\nTo: a@b.gr"),
                                   QStringLiteral("Pelorin - Expiry report Aura"),
                                   QStringLiteral("a@b.gr"),
                                   false,
                                   {}},
                      [&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    sheet.show();
    // The folder button does not exist until there is a copy to show.
    EXPECT_FALSE(sheet.findChild<QPushButton*>(QStringLiteral("shareOpenFolderButton")));
    sheet.findChild<QPushButton*>(QStringLiteral("shareEmailButton"))->click();

    const QString copy = documents + QStringLiteral("/Expiry_Report (1).pdf");
    // The copy is read straight after the click, so sending has to write it before the click
    // returns.
    EXPECT_EQ(read(copy), QByteArray("%PDF report"));
    EXPECT_EQ(read(documents + QStringLiteral("/Expiry_Report.pdf")), QByteArray("someone else's"));
    ASSERT_EQ(opened.size(), 1);
    // The recipient keeps its @, while the same address inside the body becomes a%40b.gr. The
    // blank line in the text turns into two %0D%0A pairs.
    EXPECT_EQ(
        opened.first().toEncoded().toStdString(),
        std::string(
            "mailto:a@b.gr?subject=Pelorin%20-%20Expiry%20report%20Aura&body=Expiry%20report%20for%20vessel%20Aura%0D%0A%0D%0ATo%3A%20a%40b.gr"));
    EXPECT_TRUE(
        sheet.findChild<QLabel*>(QStringLiteral("shareStatus"))->text().endsWith(QDir::toNativeSeparators(copy)));
    EXPECT_EQ(sheet.outcome().value(QStringLiteral("savedTo")).toStringList(), QStringList{copy});

    // A second send reuses the copy; the folder button opens where it lies.
    sheet.findChild<QPushButton*>(QStringLiteral("shareEmailButton"))->click();
    // Number 2 would be the next free name, so its absence shows that the second send made no new
    // copy.
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/Expiry_Report (2).pdf")));
    auto* folder = sheet.findChild<QPushButton*>(QStringLiteral("shareOpenFolderButton"));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isVisible());
    folder->click();
    // Two mail addresses and one folder make three. The last one is the folder itself, not the
    // file in it.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(documents));
}

// The sheet over a window: centred on it, the window dimmed beneath it while it is open, and
// sending by e-mail the one filled, default action.
TEST_F(ShareTest, TheSheetSitsCentredOverTheDimmedWindowWithItsMainActionFirst)
{
    const QString report = writeFile(QStringLiteral("Expiry_Report.pdf"), "%PDF");
    // The application takes ownership of the style set here and deletes the one it replaces.
    QApplication::setStyle(new ThemedControlStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(std::string(language) + (mode == ThemeMode::Dark ? " dark" : " light"));
            // The mode is set before the theme is read, so the palette and style sheet below
            // belong to the mode under test.
            ThemeController::instance().setMode(mode);
            const AppTheme theme = AppTheme::current();
            QApplication::setPalette(theme.palette());
            qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
            QWidget window;
            window.setAutoFillBackground(true);
            window.resize(1280, 720);
            window.show();
            QCoreApplication::processEvents();
            {
                // The sheet lives in an inner scope, so it is destroyed before the window it was
                // given.
                ShareDialog sheet(
                    ShareRequest{{report},
                                 QStringLiteral("Expiry report for vessel Aura"),
                                 QStringLiteral("Pelorin - Expiry report Aura"),
                                 {},
                                 language == std::string_view("el"),
                                 {}},
                    [](const QUrl&) { return true; }, &window);
                // open() shows the sheet as modal and returns at once, unlike exec(), which would
                // block the test until the sheet closed.
                sheet.open();
                QCoreApplication::processEvents();
                auto* dim = window.findChild<QWidget*>(QStringLiteral("shareDim"));
                ASSERT_TRUE(dim);
                EXPECT_TRUE(dim->isVisible());
                // The dim is a child of the window, so its geometry is in the window's coordinates
                // and must start at 0, 0 and measure 1280 by 720.
                EXPECT_EQ(dim->geometry(), window.rect());
                EXPECT_TRUE(sheet.isModal());
                // Allows some slack, as the distances along both axes are added: 15 and 20 make 35
                // and pass, 25 and 20 make 45 and fail.
                const QPoint offset = sheet.geometry().center() - window.geometry().center();
                EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();
                auto* mail = sheet.findChild<QPushButton*>(QStringLiteral("shareEmailButton"));
                EXPECT_TRUE(mail->isDefault());
                // A property that was never set also reads as false, so the filled look is simply
                // the absence of "outlined".
                EXPECT_FALSE(mail->property("outlined").toBool());
                for (const char* other : {"shareSaveButton", "shareCloseButton"})
                    EXPECT_TRUE(sheet.findChild<QPushButton*>(QLatin1String(other))->property("outlined").toBool())
                        << other;

                // Pictures are saved only when this variable names a folder; otherwise the checks
                // run without them.
                const QString folder = qEnvironmentVariable("PELORIN_THEME_SHOTS");
                if (!folder.isEmpty()) {
                    QImage image = window.grab().toImage();
                    QPainter painter(&image);
                    // The sheet is a window of its own, so grabbing the main window leaves it out.
                    // It is painted on top at the distance between the two corners. The Greek
                    // sheet in dark mode is saved as share_sheet_el_dark.png.
                    painter.drawPixmap(sheet.geometry().topLeft() - window.geometry().topLeft(), sheet.grab());
                    painter.end();
                    image.save(QDir(folder).filePath(
                        QStringLiteral("share_sheet_%1_%2.png")
                            .arg(QLatin1String(language), mode == ThemeMode::Dark ? "dark" : "light")));
                }
                sheet.findChild<QPushButton*>(QStringLiteral("shareCloseButton"))->click();
                QCoreApplication::processEvents();
                // Checked while the window is still alive, so the dim has to go with the sheet and
                // not merely with its parent.
                EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("shareDim")));
            }
        }
    }
    // Style, palette and style sheet belong to the whole application, so without this reset they
    // would carry over into whatever runs next in the same process.
    ThemeController::resetForTesting();
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QPalette());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

// Every button of the sheet shows its whole text, in both languages and with the folder button
// a first send adds, under the theme's button rules.
TEST_F(ShareTest, EveryButtonOfTheSheetShowsItsWholeText)
{
    const QString report = writeFile(QStringLiteral("Expiry_Report.pdf"), "%PDF");
    QApplication::setStyle(new ThemedControlStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    const AppTheme theme = AppTheme::current();
    QApplication::setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
    const auto expectWholeTexts = [](const ShareDialog& sheet, const char* when) {
        const QList<QPushButton*> buttons = sheet.findChildren<QPushButton*>();
        // With no buttons the loop below would check nothing and pass.
        ASSERT_FALSE(buttons.isEmpty());
        for (const QPushButton* button : buttons) {
            // Only buttons on screen matter, and a hidden one may not have its final size yet.
            if (!button->isVisible())
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            // Asks the style for the space left to the label once frame and padding are taken off.
            // A text 90 pixels wide in a room of 84 would be cut and fails here.
            const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), room.width())
                << when << ": " << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\"";
            // The right edge is measured in the sheet's coordinates: a button at x 300 that is 120
            // wide ends at 420, and the sheet must be at least that wide.
            EXPECT_LE(button->mapTo(&sheet, QPoint(button->width(), 0)).x(), sheet.width()) << when;
        }
    };
    for (const char* language : {"en", "el"}) {
        SCOPED_TRACE(language);
        QWidget window;
        window.resize(1280, 720);
        window.show();
        ShareDialog sheet(
            ShareRequest{{report},
                         QStringLiteral("Expiry report for vessel Aura"),
                         QStringLiteral("Pelorin - Expiry report Aura"),
                         {},
                         language == std::string_view("el"),
                         {}},
            [](const QUrl&) { return true; }, &window);
        sheet.open();
        QCoreApplication::processEvents();
        expectWholeTexts(sheet, "opened");
        sheet.findChild<QPushButton*>(QStringLiteral("shareEmailButton"))->click();
        // Lets the layout settle after the folder button has appeared, since the extra button can
        // narrow the others.
        QCoreApplication::processEvents();
        const auto* folder = sheet.findChild<QPushButton*>(QStringLiteral("shareOpenFolderButton"));
        ASSERT_TRUE(folder);
        EXPECT_TRUE(folder->isVisible());
        expectWholeTexts(sheet, "after a send");
        sheet.findChild<QPushButton*>(QStringLiteral("shareCloseButton"))->click();
    }
    ThemeController::resetForTesting();
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QPalette());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}
