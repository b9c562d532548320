/*
 * Checks how argv becomes the application's arguments: the program name is dropped, order is kept
 * and the texts are read as UTF-8.
 */
#include "host/command_line.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(CommandLine, ArgumentsAfterTheProgramNameKeepTheirOrderAndBadTextBecomesEmpty)
{
    char program[] = "pelorin";
    char plain[] = "--verbose";
    char spaced[] = "two words";
    char greek[] = "\xce\xba\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1";
    // The byte 0xff never occurs in UTF-8; the whole argument turns empty but keeps its place, so
    // later ones do not shift.
    char broken[] = "\xff\xfe broken";
    char last[] = "last";

    char* only[] = {program, nullptr};
    EXPECT_TRUE(commandLineArguments(1, only).isEmpty());

    char* all[] = {program, plain, spaced, greek, broken, last, nullptr};
    EXPECT_EQ(commandLineArguments(6, all),
              (QStringList{QStringLiteral("--verbose"), QStringLiteral("two words"), QStringLiteral("καλημέρα"),
                           QString(), QStringLiteral("last")}));
    EXPECT_EQ(argumentText(nullptr), QString());
    EXPECT_EQ(argumentText(""), QString());
}
