/*
 * Holds decodeAttachmentBase64 to the answers of Qt's strict decoder, both on which texts it
 * accepts and on the bytes it returns. One test walks a table of short and awkward texts; the
 * other encodes random bytes, decodes them again and then spoils single characters.
 */
#include "app/transfer/attachment_base64.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Qt's strict decoder is what files were read with before; every text must get its answer.
std::optional<QByteArray> qtStrict(const QByteArray& text)
{
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // An accepted text without bytes stays distinct from a refused one.
    return result ? std::optional<QByteArray>(result.decoded) : std::nullopt;
}

TEST(AttachmentBase64Test, AcceptsAndDecodesExactlyWhatQtsStrictDecoderDoes)
{
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    // The expected answer comes from qtStrict, so the grouping only helps the reader. Bytes such
    // as 0x80 are negative where char is signed, which would upset a lookup table indexed by plain
    // char.
    const QByteArray cases[] = {
        "",
        "QQ==",
        "QUI=",
        "QUJD",
        "QUJDRA==",
        "QQ",
        "QUI",
        "Q",
        "QUJDR",
        "+/+/",
        "//8=",
        everyByte.toBase64(),
        everyByte.left(254).toBase64(),
        everyByte.left(253).toBase64(),
        // refused
        "QQ=",
        "QUI==",
        "Q===",
        "QQ=A",
        "=QUJ",
        "====",
        "QQ==QQ==",
        "QU JD",
        "QUJD\n",
        "\nQUJD",
        "QUJ-",
        "QUJ_",
        "QUJ.",
        QByteArray("QU\0D", 4),
        "QUJ\x80",
        "QUJ\xFF",
        "QUJDR===",
        "QUJDRA=",
        "QUJD=",
    };
    for (const QByteArray& text : cases) {
        const std::optional<QByteArray> expected = qtStrict(text);
        const std::optional<QByteArray> decoded = decodeAttachmentBase64(text);
        // Must stop here on a mismatch, as the next check dereferences decoded.
        ASSERT_EQ(decoded.has_value(), expected.has_value()) << text.toHex().constData();
        if (expected) {
            EXPECT_EQ(*decoded, *expected) << text.toHex().constData();
        }
    }
}

TEST(AttachmentBase64Test, GivesBackTheBytesOfFilesOfEveryLengthAndAnyCharacterSpoilsThem)
{
    QRandomGenerator random(11);
    // 1, 2 and 3 bytes end in two, one and no padding characters. 524289 is 174763 groups of
    // three, so it has no padding, and 524290 has two.
    for (const qsizetype size :
         {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(65536), qsizetype(524289), qsizetype(524290)}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        QByteArray text = bytes.toBase64();
        EXPECT_EQ(decodeAttachmentBase64(text), std::optional<QByteArray>(bytes)) << size;
        // A character outside the alphabet anywhere, the last group included.
        for (const qsizetype at : {qsizetype(0), text.size() / 2, text.size() - 1}) {
            // A fresh copy each time, so exactly one character is wrong.
            QByteArray spoiled = text;
            spoiled[at] = '*';
            EXPECT_FALSE(decodeAttachmentBase64(spoiled).has_value()) << size << " at " << at;
        }
    }
}

} // namespace
