/*
 * Builds the country list with English and Greek names by joining three files: a JSON list, a
 * binary message catalogue and a tab-separated list kept by hand. The JSON list sets the order and
 * supplies the code and the English name. The hand list is looked up by code, the catalogue by
 * English name. Any unreadable input or country left without a Greek name ends in an exception, so
 * a caller never receives a partial list.
 */
#include "tools/manifest_template/country_names.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QtEndian>
#include <stdexcept>

namespace pelorin {
namespace {

QByteArray countryNamesFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    return file.readAll();
}

// A GNU message catalogue: a header of 32-bit words, then two tables of (length, offset) pairs
// for the original and the translated strings.
QHash<QString, QString> countryNamesCatalogue(const QString& path)
{
    const QByteArray bytes = countryNamesFile(path);
    // Every header and table read goes through this bounds check, so a truncated file throws and
    // is not read past its end.
    const auto word = [&](qsizetype at, bool little) -> quint32 {
        if (at < 0 || at + 4 > bytes.size())
            throw std::runtime_error(path.toStdString() + " is cut short");
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    bool little = true;
    // The magic number also tells the byte order: if it reads correctly only as big-endian, all
    // later words are read that way.
    if (word(0, true) != 0x950412deU) {
        little = false;
        if (word(0, false) != 0x950412deU)
            throw std::runtime_error(path.toStdString() + " is not a message catalogue");
    }
    const quint32 count = word(8, little);
    const quint32 originals = word(12, little);
    const quint32 translations = word(16, little);
    // Entry i takes eight bytes, length then offset. With the table at 28, entry 2 has its length
    // at 44 and its offset at 48.
    const auto text = [&](quint32 table, quint32 i) {
        const quint32 length = word(table + i * 8, little);
        const quint32 offset = word(table + i * 8 + 4, little);
        // The sum is made in 64 bits, since in 32 bits an offset of 4294967295 plus a length of 10
        // would wrap to 9 and pass.
        if (qint64(offset) + length > bytes.size())
            throw std::runtime_error(path.toStdString() + " is cut short");
        return QString::fromUtf8(bytes.constData() + offset, length);
    };
    QHash<QString, QString> catalogue;
    for (quint32 i = 0; i < count; ++i) {
        const QString original = text(originals, i);
        // The empty original holds the catalogue's own header, not a translation.
        if (!original.isEmpty())
            catalogue.insert(original, text(translations, i));
    }
    return catalogue;
}

QHash<QString, QString> countryNamesByHand(const QString& path)
{
    QHash<QString, QString> names;
    const QStringList lines = QString::fromUtf8(countryNamesFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 2 || parts[1].trimmed().isEmpty())
            throw std::runtime_error("bad line in " + path.toStdString() + ": " + line.toStdString());
        // A code listed twice keeps the name from its later line.
        names.insert(parts[0].trimmed(), parts[1].trimmed());
    }
    return names;
}

} // namespace

std::vector<CountryName> readCountryNames(const QString& isoJsonPath, const QString& greekMoPath,
                                          const QString& handGreekPath)
{
    const QJsonArray countries
        = QJsonDocument::fromJson(countryNamesFile(isoJsonPath)).object().value(QStringLiteral("3166-1")).toArray();
    // Malformed JSON also ends here, because a failed parse gives an empty document and so an
    // empty array.
    if (countries.isEmpty())
        throw std::runtime_error(isoJsonPath.toStdString() + " holds no \"3166-1\" list");
    const QHash<QString, QString> catalogue = countryNamesCatalogue(greekMoPath);
    const QHash<QString, QString> byHand = countryNamesByHand(handGreekPath);

    std::vector<CountryName> names;
    QStringList untranslated;
    for (const auto& value : countries) {
        const QJsonObject country = value.toObject();
        CountryName name{
            country.value(QStringLiteral("alpha_3")).toString(), country.value(QStringLiteral("name")).toString(), {}};
        // The catalogue answers an unknown name with nothing; a name it keeps unchanged is no
        // translation either.
        name.nameEl = byHand.value(name.code);
        // The hand list is asked first, so its entry wins even where the catalogue has a
        // translation.
        if (name.nameEl.isEmpty()) {
            const QString translated = catalogue.value(name.nameEn);
            if (!translated.isEmpty() && translated != name.nameEn)
                name.nameEl = translated;
        }
        // Missing names are collected and reported together after the loop, so one run shows all
        // that must be added.
        if (name.nameEl.isEmpty())
            untranslated << name.code + QLatin1Char(' ') + name.nameEn;
        names.push_back(std::move(name));
    }
    if (!untranslated.isEmpty())
        throw std::runtime_error("no Greek name for " + untranslated.join(QStringLiteral(", ")).toStdString()
                                 + ": add them to " + handGreekPath.toStdString());
    return names;
}

} // namespace pelorin
