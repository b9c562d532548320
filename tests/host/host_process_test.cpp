/*
 * Runs the built program as a child process and judges it by what shows from outside: its output,
 * its exit code and the files mapped into it. The fixture holds one QProcess, which start()
 * launches and expectCleanExitAfter() ends with a signal, so a test can start the program again
 * after that. installCopy() lays out a separate program folder where a test needs a different
 * application library or none. Waits have time limits and mostly also stop when the process ends,
 * so a failed start is reported with its error output.
 */
#include "host/single_instance.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <algorithm>
#include <csignal>

using namespace pelorin;

// The program as the user starts it: its own process, offscreen, watched from outside.
class HostProcessTest : public test::TestEnvironment {
protected:
    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave the program running; it is ended
        // before the environment is taken down.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        TestEnvironment::TearDown();
    }

    void start(const QString& program, const QStringList& arguments, const QString& workingDirectory)
    {
        // The child inherits the test's own environment and gets only the platform changed, so it
        // needs no display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory);
        process.start(program, arguments);
        // A fatal failure leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // A copy of the program in its own folder, with `library` (if any) as its data/libapp.so.
    QString installCopy(const QString& name, const QString& library)
    {
        // For the name "bare" this gives root/bare/pelorin and root/bare/data. QFile::copy does
        // not overwrite, so a name can be used once per test.
        const QString folder = root() + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/data")));
        EXPECT_TRUE(QFile::copy(QStringLiteral(PELORIN_PROGRAM), folder + QStringLiteral("/pelorin")));
        if (!library.isEmpty()) {
            EXPECT_TRUE(QFile::copy(library, folder + QStringLiteral("/data/libapp.so")));
        }
        return folder + QStringLiteral("/pelorin");
    }

    // Reads standard output until a line starts with prefix; the rest of that line.
    std::optional<QString> waitForLine(const QString& prefix, int timeoutMs = 20000)
    {
        // One deadline covers the whole search, however many lines arrive. Lines without the
        // prefix are read and dropped, so callers must wait for lines in the order the program
        // prints them.
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line.mid(prefix.size());
            }
            // Checked after the buffered lines are used up, so the output of a program that has
            // already ended is still searched.
            if (process.state() == QProcess::NotRunning)
                return std::nullopt;
            // The time can run out between the loop's check and here; the wait is then 1 ms rather
            // than 0.
            process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        return std::nullopt;
    }

    QString mappedFiles() const
    {
        // Read anew at each call, so libraries loaded since the last one show up. Once the process
        // has ended the file cannot be opened and the answer is empty, which holds no library.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
        return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
    }

    void expectCleanExitAfter(int signal)
    {
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(10000));
        // A process killed by the signal's default action would count as a crash exit. A normal
        // exit with code 0 shows that the program caught the signal and ended by itself.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    QProcess process;
};

TEST_F(HostProcessTest, StartsWithItsOwnLibraryWhereverItIsStartedFromAndEndsCleanlyOnSigterm)
{
    // The working directory gets a data/libapp.so of its own, which a program that looked there
    // instead of beside itself would pick up.
    const QString elsewhere = root() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere + QStringLiteral("/data"));
    QFile decoy(elsewhere + QStringLiteral("/data/libapp.so"));
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    decoy.write("garbage, not a library");
    decoy.close();

    start(QStringLiteral(PELORIN_PROGRAM), {}, elsewhere);
    // The maps list resolved paths, so links in the configured path have to be resolved before
    // comparing.
    const QString ownLibrary = QFileInfo(QStringLiteral(PELORIN_APP_LIBRARY)).canonicalFilePath();
    // Also stops when the process ends, so a failed start does not use up the 20 seconds; the
    // assertion below then reports its error output.
    test::waitUntil([&] { return process.state() == QProcess::NotRunning || mappedFiles().contains(ownLibrary); },
                    20000);
    ASSERT_TRUE(mappedFiles().contains(ownLibrary)) << process.readAllStandardError().toStdString();
    EXPECT_FALSE(mappedFiles().contains(elsewhere));
    expectCleanExitAfter(SIGTERM);
}

TEST_F(HostProcessTest, WithoutItsLibraryTheProgramEndsWithCodeOneAndSaysWhy)
{
    const QString copy = installCopy(QStringLiteral("bare"), {});
    start(copy, {}, root());
    ASSERT_TRUE(process.waitForFinished(20000));
    // A normal exit with code 1 means the program noticed the missing library and gave up, rather
    // than crashing.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("pelorin: the application library is missing: "));
    EXPECT_FALSE(process.readAllStandardOutput().contains("shown"));
}

TEST_F(HostProcessTest, ArgumentsReachTheApplicationAndTheWindowShowsThenCloses)
{
    const QString copy = installCopy(QStringLiteral("standin"), QStringLiteral(PELORIN_STAND_IN_APP));
    // The space, the Greek letters and the empty last argument each show a different way an
    // argument could be split, garbled or lost.
    const QStringList arguments{QStringLiteral("--print"), QStringLiteral("two words"), QStringLiteral("καλημέρα"),
                                QString()};
    // The same QProcess serves both rounds, which works because the first round waits for the
    // program to end.
    for (const int signal : {SIGTERM, SIGINT}) {
        start(copy, arguments, root());
        const auto received = waitForLine(QStringLiteral("arguments: "));
        ASSERT_TRUE(received.has_value()) << process.readAllStandardError().toStdString();
        // The arguments come back as a JSON array, so the borders between them are compared too:
        // "two words" must remain one entry.
        EXPECT_EQ(QJsonDocument::fromJson(received->toUtf8()).array().toVariantList(), QVariant(arguments).toList());
        ASSERT_TRUE(waitForLine(QStringLiteral("shown")).has_value());
        expectCleanExitAfter(signal);
    }
}

TEST_F(HostProcessTest, AFailingApplicationStartEndsWithCodeOneWithoutAWindow)
{
    const QString copy = installCopy(QStringLiteral("failing"), QStringLiteral(PELORIN_STAND_IN_APP));
    start(copy, {QStringLiteral("--print"), QStringLiteral("--fail")}, root());
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("pelorin: the application failed to start (code 3)"));
    EXPECT_FALSE(process.readAllStandardOutput().contains("shown"));
}

TEST_F(HostProcessTest, TheFirstFrameLoadsNoLibraryThatWaitsForItsFirstUse)
{
    // The probe quits by itself after its first painted frame, so no signal is needed and its
    // output is the complete list.
    start(QStringLiteral(PELORIN_FIRST_FRAME_PROBE), {}, root());
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QStringList mapped
        = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Looks for the name right after a slash, anywhere in the path: "libcrypto.so" matches
    // /usr/lib/libcrypto.so.3, and "imageformats/" matches any plugin in that folder.
    const auto loaded = [&](const QString& library) {
        return std::any_of(mapped.begin(), mapped.end(),
                           [&](const QString& path) { return path.contains(QLatin1Char('/') + library); });
    };
    // Has to come before the checks for absence: an empty list would pass all of those.
    ASSERT_TRUE(loaded(QStringLiteral("libapp.so"))) << mapped.join(QLatin1Char('\n')).toStdString();
    // The modules that carry them, and Qt's network (with Kerberos and the proxy library), ZIP,
    // PDF (with its viewer), multimedia, positioning and printing libraries; Qt's SVG library,
    // its image format and icon engine plugins and the JPEG and GIF decoders, which only
    // pictures read later need; OpenSSL's libcrypto, which only the sign-in, reports and boat
    // transfers call.
    for (const char* library : {"libpelorin_network.so",
                                "libpelorin_zip.so",
                                "libpelorin_media.so",
                                "libpelorin_instance_socket.so",
                                "libpelorin_deferred_plugins.so",
                                "libQt6Network.so",
                                "libgssapi_krb5.so",
                                "libproxy.so",
                                "libquazip1-qt6.so",
                                "libQt6Pdf.so",
                                "libQt6PdfWidgets.so",
                                "libQt6Multimedia.so",
                                "libQt6Positioning.so",
                                "libQt6PrintSupport.so",
                                "libQt6Svg.so",
                                "libcrypto.so",
                                "libQt6SvgWidgets.so",
                                "imageformats/",
                                "iconengines/",
                                "libjpeg.so",
                                "libgif.so"})
        EXPECT_FALSE(loaded(QString::fromLatin1(library))) << library;
}

TEST_F(HostProcessTest, ASecondStartBringsTheFirstWindowToTheFrontAndEnds)
{
    start(QStringLiteral(PELORIN_PROGRAM), {}, root());
    // The lock is taken before the engine starts; the first listens once its window is on screen.
    const QString lock = SingleInstance::defaultLockPath();
    // The second start may come only once the lock exists; before that, either process could turn
    // out to be the first.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(lock) || process.state() == QProcess::NotRunning; }, 20000));
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();

    QProcess second;
    // The same environment as the first, so that both are offscreen and agree on the lock's path.
    second.setProcessEnvironment(process.processEnvironment());
    second.setWorkingDirectory(root());
    second.start(QStringLiteral(PELORIN_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains(
        "pelorin: Pelorin is already running; its window was brought to the front."));

    // Reading empties the process's buffer, so the pieces are collected here; the message may
    // arrive split over several reads.
    QByteArray firstOutput;
    test::waitUntil(
        [&] {
        firstOutput += process.readAllStandardError();
        return firstOutput.contains("Another start of Pelorin brought this window to the front.");
        },
        10000);
    EXPECT_TRUE(firstOutput.contains("Another start of Pelorin brought this window to the front."))
        << firstOutput.toStdString();
    // Being brought to the front must not end the first program.
    EXPECT_EQ(process.state(), QProcess::Running);
    expectCleanExitAfter(SIGTERM);

    // With the first gone (and its lock with it), the next start is the first again.
    EXPECT_FALSE(QFile::exists(lock));
    // This last start gets no signal; TearDown ends it.
    start(QStringLiteral(PELORIN_PROGRAM), {}, root());
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(lock) || process.state() == QProcess::NotRunning; }, 20000));
    const bool exitedEarly = process.waitForFinished(1500);
    EXPECT_FALSE(exitedEarly) << process.readAllStandardError().toStdString();
}
