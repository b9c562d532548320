/*
 * Checks how safeFileName turns a name from elsewhere into one that can be used for a file. A
 * single table pairs raw names with their exact results, and one loop runs each through the
 * function, then checks the length cap and that a second pass changes nothing.
 */
#include "app/core/safe_file_name.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(SafeFileNameTest, ANameFromElsewhereKeepsOnlyItsLastPartWithoutReservedCharacters)
{
    // Stems beyond the cap of 120. The extension counts towards it: 116 letters and the 4 of
    // ".pdf" make 120, as do 115 and the 5 of ".jpeg".
    const QString longStem(300, QLatin1Char('a'));
    const QString greekStem(200, QChar(0x03B1));
    // One character but two UTF-16 units in a QString. After 119 letters only one unit is left, so
    // the emoji is dropped whole and the result is 119 long.
    const QString emoji = QString::fromUtf8("\U0001F6A2");
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral("..\\..\\con:a*?.pdf"), QStringLiteral("con_a__.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("C:\\Users\\x\\report.pdf"), QStringLiteral("report.pdf")},
        {QStringLiteral("a/b\\c.png"), QStringLiteral("c.png")},
        {QStringLiteral("<re|port>\"?.jpg"), QStringLiteral("_re_port___.jpg")},
        {QStringLiteral("line\nfeed\t.pdf"), QStringLiteral("line_feed_.pdf")},
        {QStringLiteral(".hidden"), QStringLiteral("_hidden")},
        {QStringLiteral("folder/"), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral(".."), QStringLiteral("_.")},
        {QStringLiteral("CON"), QStringLiteral("_CON")},
        {QStringLiteral("nul.pdf"), QStringLiteral("_nul.pdf")},
        {QStringLiteral("lpt1.txt"), QStringLiteral("_lpt1.txt")},
        {QStringLiteral("console.pdf"), QStringLiteral("console.pdf")},
        {QStringLiteral("Ασφάλεια σκάφους.pdf"), QStringLiteral("Ασφάλεια σκάφους.pdf")},
        // Capped, keeping the extension.
        {longStem + QStringLiteral(".pdf"), QString(116, QLatin1Char('a')) + QStringLiteral(".pdf")},
        {greekStem + QStringLiteral(".jpeg"), QString(115, QChar(0x03B1)) + QStringLiteral(".jpeg")},
        // An ending too long to be an extension is cut like the rest.
        {QStringLiteral("x.") + longStem, QStringLiteral("x.") + QString(118, QLatin1Char('a'))},
        // Never half a character.
        {QString(119, QLatin1Char('b')) + emoji + emoji, QString(119, QLatin1Char('b'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString safe = safeFileName(c.name);
        EXPECT_EQ(safe, c.expected);
        EXPECT_LE(safe.size(), kSafeFileNameLength);
        // A name may pass through twice, so the replacements must not trigger again: ".." gives
        // "_.", which has to come back as "_.".
        EXPECT_EQ(safeFileName(safe), safe) << "a safe name stays as it is";
    }
}
