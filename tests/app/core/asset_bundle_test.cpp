/*
 * Reads assets through the process-wide AssetBundle from a small folder tree written for each
 * test. SetUp writes the files and then points the bundle at data/assets; TearDown clears that
 * root again before the test environment goes. One file lies just outside the root and one is not
 * UTF-8, for the cases that must fail.
 */
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>

using namespace pelorin;

class AssetBundleTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        assets = root() + QStringLiteral("/data/assets");
        write(QStringLiteral("data/assets/icon/app_icon.png"), "\x89PNG bytes");
        write(QStringLiteral("data/assets/templates/notes.txt"), "Καλημέρα\n");
        // The byte E9 is a whole letter in Latin-1 but an incomplete sequence in UTF-8, which
        // loadText has to refuse.
        write(QStringLiteral("data/assets/templates/latin1.txt"), "caf\xe9");
        write(QStringLiteral("data/secret.txt"), "outside the assets");
        AssetBundle::instance().setRoot(assets);
    }

    void TearDown() override
    {
        AssetBundle::resetForTesting();
        TestEnvironment::TearDown();
    }

    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = root() + QLatin1Char('/') + relative;
        // Opening a file for writing does not create its folder, so that comes first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString assets;
};

TEST_F(AssetBundleTest, KeysWithOrWithoutTheAssetsFolderNameReadTheSameFile)
{
    auto& bundle = AssetBundle::instance();
    EXPECT_EQ(bundle.load(QStringLiteral("assets/icon/app_icon.png")), QByteArray("\x89PNG bytes"));
    EXPECT_EQ(bundle.load(QStringLiteral("icon/app_icon.png")), QByteArray("\x89PNG bytes"));
    EXPECT_EQ(bundle.loadText(QStringLiteral("assets/templates/notes.txt")), QStringLiteral("Καλημέρα\n"));
    EXPECT_EQ(bundle.filePath(QStringLiteral("assets/templates/notes.txt")),
              assets + QStringLiteral("/templates/notes.txt"));
    EXPECT_TRUE(bundle.contains(QStringLiteral("assets/icon/app_icon.png")));
    EXPECT_FALSE(bundle.contains(QStringLiteral("assets/icon")));
}

TEST_F(AssetBundleTest, MissingEscapingAndUndecodableAssetsFailClearly)
{
    auto& bundle = AssetBundle::instance();
    try {
        bundle.load(QStringLiteral("assets/fonts/Roboto-Regular.ttf"));
        FAIL() << "a missing asset loaded";
    } catch (const AppError& error) {
        // The message quotes the key as the caller gave it, with the assets/ prefix.
        EXPECT_EQ(error.text(), QStringLiteral("Unable to load asset: \"assets/fonts/Roboto-Regular.ttf\"."));
    }
    EXPECT_THROW(bundle.load(QStringLiteral("assets/templates")), AppError); // a folder is no asset
    EXPECT_THROW(bundle.filePath(QStringLiteral("assets/missing.png")), AppError);
    // Seen from data/assets, the first key leads to data/secret.txt, which exists, so a missing
    // file cannot be the reason for that refusal. load throws, while contains just answers false.
    for (const char* escaping : {"../secret.txt", "assets/../../secret.txt", "/etc/passwd"}) {
        EXPECT_THROW(bundle.load(QString::fromUtf8(escaping)), ArgumentError) << escaping;
        EXPECT_FALSE(bundle.contains(QString::fromUtf8(escaping))) << escaping;
    }
    EXPECT_THROW(bundle.loadText(QStringLiteral("templates/latin1.txt")), FormatError);

    // After the reset the bundle has no root and refuses even a key that could be loaded before.
    // TearDown then resets it a second time.
    AssetBundle::resetForTesting();
    EXPECT_THROW(AssetBundle::instance().load(QStringLiteral("assets/icon/app_icon.png")), StateError);
}
