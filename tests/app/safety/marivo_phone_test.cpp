/*
 * Checks how free-form phone text is brought to one form and which results count as a phone
 * number.
 */
#include "app/safety/marivo_phone.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(MarivoPhoneTest, NormalisedNumbers)
{
    // Separators are dropped and a leading 00 becomes +. Ten digits starting with 69 gain +30:
    // 6912345678 does, while 2101234567 and the eleven digits 69123456789 stay as they are.
    const struct {
        QVariant value;
        QString normalised;
    } cases[] = {
        {QStringLiteral("69 1234-5678"), QStringLiteral("+306912345678")},
        {QStringLiteral("0030 (210) 123.4567"), QStringLiteral("+302101234567")},
        {QStringLiteral("+44 20 7946 0000"), QStringLiteral("+442079460000")},
        {QStringLiteral("69\u00A01234\t5678"), QStringLiteral("+306912345678")},
        {QStringLiteral("6912345678 9"), QStringLiteral("69123456789")},
        {QStringLiteral("2101234567"), QStringLiteral("2101234567")},
        {QVariant(), QString()},
        {QVariant(306912345678LL), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeMarivoPhone(c.value), c.normalised) << c.value.toString().toStdString();
}

TEST(MarivoPhoneTest, AcceptedNumbers)
{
    // Seven digits are too few, sixteen after the + too many, and spaces must be gone beforehand.
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"+306912345678", true},      {"2101234567", true}, {"1234567", false},
        {"+1234567890123456", false}, {"+30 691", false},   {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isMarivoPhone(QString::fromUtf8(c.text)), c.accepted) << c.text;
}
