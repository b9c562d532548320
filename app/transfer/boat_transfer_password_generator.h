#pragma once

#include <QString>

#include <functional>

namespace pelorin {

enum class PasswordStrength { veryWeak, weak, fair, strong, excellent };

// Transfer passwords: generated ones (four groups of four symbols of an alphabet without the
// look-alikes I, O, S, Z, 0, 1, 2 and 5) and a rating of any password.
class BoatTransferPasswordGenerator {
public:
    static inline const QString kAlphabet = QStringLiteral("ABCDEFGHJKLMNPQRTUVWXY346789");

    // Each symbol's position is drawn uniformly from the secure random source.
    static QString generate();
    // Length (UTF-16 units) and character classes of the password without its dashes.
    static PasswordStrength checkStrength(const QString& password);

    // The halves of generate(): 16 symbols drawn with randomByte, and "-" between groups of four.
    static QString generateChars(const std::function<quint8()>& randomByte);
    static QString groupChars(const QString& chars);
    // A position from 0 to 27 by rejection sampling: bytes from 252 up are drawn again, so every
    // position is equally likely (a plain remainder would favour the first 4).
    static int drawPosition(const std::function<quint8()>& randomByte);
};

} // namespace pelorin
