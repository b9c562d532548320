/*
 * Makes random passwords in dashed groups and rates the strength of typed ones. generate() joins
 * two halves: 16 symbols are picked one at a time through drawPosition(), then groupChars() sets
 * the dashes. The byte source is passed in as a function, so the picking works the same over
 * whatever source it is given. The rating stands apart from this and keeps no state.
 */
#include "app/transfer/boat_transfer_password_generator.h"

#include "app/transfer/boat_crypto_service.h"

namespace pelorin {

QString BoatTransferPasswordGenerator::generate()
{
    return groupChars(generateChars([] { return quint8(BoatCryptoService::randomBytes(1).at(0)); }));
}

int BoatTransferPasswordGenerator::drawPosition(const std::function<quint8()>& randomByte)
{
    const int size = int(kAlphabet.size());
    // The largest multiple of the alphabet's size within 256. It follows the alphabet, whose size
    // must stay between 1 and 256: a larger one would make the limit 0 and the loop endless.
    const int limit = 256 - 256 % size;
    for (;;) {
        const int byte = randomByte();
        if (byte < limit)
            return byte % size;
    }
}

QString BoatTransferPasswordGenerator::generateChars(const std::function<quint8()>& randomByte)
{
    QString chars;
    for (int i = 0; i < 16; ++i)
        chars += kAlphabet.at(drawPosition(randomByte));
    return chars;
}

QString BoatTransferPasswordGenerator::groupChars(const QString& chars)
{
    QStringList groups;
    for (qsizetype start = 0; start < chars.size(); start += 4)
        groups << chars.mid(start, 4);
    return groups.join(QLatin1Char('-'));
}

PasswordStrength BoatTransferPasswordGenerator::checkStrength(const QString& password)
{
    if (password.isEmpty())
        return PasswordStrength::veryWeak;
    QString measured = password;
    // A generated password has 19 characters but is measured as 16.
    measured.remove(QLatin1Char('-'));
    const qsizetype length = measured.size();
    if (length < 8)
        return PasswordStrength::veryWeak;
    bool lower = false;
    bool upper = false;
    bool digit = false;
    bool other = false;
    for (const QChar character : measured) {
        const char16_t unit = character.unicode();
        if (unit >= 'a' && unit <= 'z')
            lower = true;
        else if (unit >= 'A' && unit <= 'Z')
            upper = true;
        else if (unit >= '0' && unit <= '9')
            digit = true;
        else
            other = true;
    }
    // Generated passwords hold only capitals and digits, at most two classes, so at 16 symbols
    // they rate strong; excellent takes a third class.
    const int classes = int(lower) + int(upper) + int(digit) + int(other);
    if (length < 12)
        return classes >= 2 ? PasswordStrength::weak : PasswordStrength::veryWeak;
    if (length < 16)
        return classes >= 3 ? PasswordStrength::fair : PasswordStrength::weak;
    return classes >= 3 ? PasswordStrength::excellent : PasswordStrength::strong;
}

} // namespace pelorin
