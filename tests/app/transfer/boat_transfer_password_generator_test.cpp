/*
 * Tests the generator of transfer passwords and its strength rating. Generated passwords are
 * matched against their fixed form, and the draw behind them is tested twice: with chosen bytes
 * for the exact rule and with many real passwords for an even spread. The rating is then checked
 * on both sides of its limits.
 */
#include "app/transfer/boat_transfer_password_generator.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>

using namespace pelorin;

namespace {

using Generator = BoatTransferPasswordGenerator;

TEST(BoatTransferPasswordGeneratorTest, GeneratedPasswordsAreFourGroupsOfTheAlphabetAndRateStrong)
{
    // The alphabet has 28 symbols: the capitals without I, O, S and Z, and the digits 3, 4, 6, 7,
    // 8 and 9. Sixteen symbols and three dashes make the length of 19.
    const QRegularExpression form(
        QStringLiteral("^[ABCDEFGHJKLMNPQRTUVWXY346789]{4}(-[ABCDEFGHJKLMNPQRTUVWXY346789]{4}){3}$"));
    for (int i = 0; i < 200; ++i) {
        const QString password = Generator::generate();
        ASSERT_TRUE(form.match(password).hasMatch()) << password.toStdString();
        EXPECT_EQ(password.size(), 19);
        EXPECT_EQ(Generator::checkStrength(password), PasswordStrength::strong);
    }
}

TEST(BoatTransferPasswordGeneratorTest, PositionsAreDrawnUniformlyWithoutTheRemainderBias)
{
    // Bytes from 252 up would favour positions 0 to 3; they are drawn again.
    std::vector<quint8> bytes{255, 252, 253, 254, 251};
    std::size_t next = 0;
    // 252 is 9 * 28, so the first four bytes are refused and 251 gives position 27. That all five
    // bytes were used shows that each refusal drew a new one.
    EXPECT_EQ(Generator::drawPosition([&] { return bytes[next++]; }), 251 % 28);
    EXPECT_EQ(next, bytes.size());

    std::map<QChar, int> secure;
    // 625 passwords of 16 symbols, with the dashes skipped, give the 10,000 draws.
    for (int i = 0; i < 625; ++i)
        for (const QChar symbol : Generator::generate())
            if (symbol != QLatin1Char('-'))
                ++secure[symbol];
    // 10,000 draws from the secure source: every symbol near 10000 / 28 ≈ 357 (a remainder
    // bias would put the first four near 391 and the rest near 352).
    ASSERT_EQ(secure.size(), 28u);
    for (const auto& [symbol, count] : secure) {
        EXPECT_GT(count, 280) << QString(symbol).toStdString();
        EXPECT_LT(count, 440) << QString(symbol).toStdString();
    }
}

TEST(BoatTransferPasswordGeneratorTest, GroupsCutIntoFours)
{
    EXPECT_EQ(Generator::groupChars(QStringLiteral("ABCDEFGHJKLMNPQR")), QStringLiteral("ABCD-EFGH-JKLM-NPQR"));
    EXPECT_EQ(Generator::groupChars(QStringLiteral("ABCDEF")), QStringLiteral("ABCD-EF"));
}

TEST(BoatTransferPasswordGeneratorTest, StrengthFollowsLengthWithoutDashesAndClasses)
{
    // Pairs of cases mark the limits. Seven characters are veryWeak even with four classes and
    // with dashes between them, as dashes do not count. At 11 characters three classes give weak,
    // at 12 fair; at 16 one class gives strong and three give excellent.
    const struct {
        const char* password;
        PasswordStrength strength;
    } cases[] = {
        {"", PasswordStrength::veryWeak},
        {"--------------", PasswordStrength::veryWeak},
        {"Ab3$xyz", PasswordStrength::veryWeak},
        {"A-b-3-$-x-y-z", PasswordStrength::veryWeak},
        {"abcdefgh", PasswordStrength::veryWeak},
        {"abcdefgh1", PasswordStrength::weak},
        {"abcdefghijk", PasswordStrength::veryWeak},
        {"abcdefghijkl", PasswordStrength::weak},
        {"abcdEFGHijkl", PasswordStrength::weak},
        {"abcdEFGH1234", PasswordStrength::fair},
        {"abcd-EFGH-1234", PasswordStrength::fair},
        {"abcdEFGH123", PasswordStrength::weak},
        {"abcdEFGH1234xyzw", PasswordStrength::excellent},
        {"abcdefghijklmnop", PasswordStrength::strong},
        {"ABCD-3467-EFGH-8899", PasswordStrength::strong},
        {"αβγδεζηθικλμνξοπ", PasswordStrength::strong},
        {"αβγδεζηθ ABCD 1234", PasswordStrength::excellent},
    };
    // Read as UTF-8, so the sixteen Greek letters count as 16 characters and not as 32 bytes.
    for (const auto& c : cases)
        EXPECT_EQ(Generator::checkStrength(QString::fromUtf8(c.password)), c.strength) << c.password;
}

} // namespace
