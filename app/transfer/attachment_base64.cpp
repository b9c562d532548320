#include "app/transfer/attachment_base64.h"

#include <array>

namespace pelorin {

namespace {

constexpr quint8 kNotBase64 = 0xFF;

constexpr std::array<quint8, 256> base64Values()
{
    std::array<quint8, 256> values{};
    values.fill(kNotBase64);
    for (int i = 0; i < 26; ++i) {
        values[size_t('A' + i)] = quint8(i);
        values[size_t('a' + i)] = quint8(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        values[size_t('0' + i)] = quint8(52 + i);
    values[size_t('+')] = 62;
    values[size_t('/')] = 63;
    return values;
}

constexpr std::array<quint8, 256> kBase64Values = base64Values();

// A character's six bits already in their place within a group's 24, so a group costs four
// loads and three ors; a foreign character sets a bit above them.
constexpr quint32 kForeignBit = 1u << 24;

constexpr std::array<quint32, 256> placedValues(int shift)
{
    std::array<quint32, 256> placed{};
    for (size_t i = 0; i < placed.size(); ++i)
        placed[i] = kBase64Values[i] == kNotBase64 ? kForeignBit : quint32(kBase64Values[i]) << shift;
    return placed;
}

constexpr std::array<quint32, 256> kFirst = placedValues(18);
constexpr std::array<quint32, 256> kSecond = placedValues(12);
constexpr std::array<quint32, 256> kThird = placedValues(6);
constexpr std::array<quint32, 256> kFourth = placedValues(0);

} // namespace

std::optional<QByteArray> decodeAttachmentBase64(QByteArrayView text)
{
    const auto* in = reinterpret_cast<const uchar*>(text.data());
    qsizetype length = text.size();
    if (length > 0 && in[length - 1] == '=') {
        if (length % 4 != 0)
            return std::nullopt;
        length -= (length >= 2 && in[length - 2] == '=') ? 2 : 1;
    }
    const qsizetype groups = length / 4;
    const qsizetype rest = length % 4;
    // A lone last character carries no whole byte and is dropped, as Qt's decoder drops it.
    QByteArray bytes(groups * 3 + (rest > 1 ? rest - 1 : 0), Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    // Refused after the loop, not inside it: a foreign character is the rare case.
    quint32 marks = 0;
    for (qsizetype group = 0; group < groups; ++group, in += 4, out += 3) {
        const quint32 bits = kFirst[in[0]] | kSecond[in[1]] | kThird[in[2]] | kFourth[in[3]];
        marks |= bits;
        out[0] = uchar(bits >> 16);
        out[1] = uchar(bits >> 8);
        out[2] = uchar(bits);
    }
    if (marks & kForeignBit)
        return std::nullopt;
    quint32 bits = 0;
    for (qsizetype i = 0; i < rest; ++i) {
        const quint32 value = kBase64Values[in[i]];
        if (value == kNotBase64)
            return std::nullopt;
        bits = (bits << 6) | value;
    }
    if (rest == 2) {
        out[0] = uchar(bits >> 4);
    } else if (rest == 3) {
        out[0] = uchar(bits >> 10);
        out[1] = uchar(bits >> 2);
    }
    return bytes;
}

} // namespace pelorin
