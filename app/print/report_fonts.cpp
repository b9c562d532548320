#include "app/print/report_fonts.h"

#include "app/core/asset_bundle.h"
#include "app/core/errors.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>

#include <openssl/evp.h>
#include <openssl/sha.h>

namespace pelorin {

namespace {

// SHA-256 of a font file through the cipher library, which uses the processor's SHA
// instructions: the pictograph faces are megabytes, hashed at a process's first report.
QByteArray fontDigest(const QByteArray& bytes)
{
    QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    unsigned int size = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()), &size,
                   EVP_sha256(), nullptr)
        != 1)
        throw AppError(QStringLiteral("Unable to read font data."));
    return digest;
}

} // namespace

const QStringList& ReportFonts::pictographFiles()
{
    // Symbola draws most pictographs; the large coloured circles are only in Noto Sans Symbols 2.
    static const QStringList files{QStringLiteral("assets/fonts/Symbola.ttf"),
                                   QStringLiteral("assets/fonts/NotoSansSymbols2-Regular.ttf")};
    return files;
}

ReportFonts::ReportFonts(const QString& regularFile, const QString& boldFile) : ReportFonts(regularFile, boldFile, true)
{
}

ReportFonts::ReportFonts(const QString& regularFile, const QString& boldFile, bool withPictographs)
{
    Face regular = add(regularFile);
    m_families.append(regular.family);
    m_regularBytes = std::move(regular.bytes);
    m_boldBytes = add(boldFile).bytes;
    if (withPictographs)
        addPictographs();
}

void ReportFonts::addPictographs()
{
    for (const QString& file : pictographFiles()) {
        const QString family = add(file).family;
        if (!m_families.contains(family))
            m_families.append(family);
    }
}

ReportFonts ReportFonts::notoSans()
{
    return ReportFonts(QString::fromLatin1(kNotoSansRegular), QString::fromLatin1(kNotoSansBold));
}

ReportFonts ReportFonts::forTexts(const QStringList& texts)
{
    ReportFonts fonts(QString::fromLatin1(kRegular), QString::fromLatin1(kBold), false);
    // The faces themselves, not the font database's choice, which may stand in another family.
    const QRawFont regular(fonts.m_regularBytes, 12);
    const QRawFont bold(fonts.m_boldBytes, 12);
    for (const QString& text : texts) {
        for (const char32_t point : text.toUcs4()) {
            if (QChar::isSpace(point) || (regular.supportsCharacter(point) && bold.supportsCharacter(point)))
                continue;
            fonts.addPictographs();
            return fonts;
        }
    }
    return fonts;
}

ReportFonts::Face ReportFonts::add(const QString& key)
{
    // A report registers its fonts each time; the file seen last time is not read and hashed
    // again (several megabytes, most of a short report's time).
    struct SeenFontFile {
        qint64 size;
        QDateTime modified;
        Face face;
    };
    static QHash<QString, SeenFontFile> seen;
    const QFileInfo file(AssetBundle::instance().filePath(key));
    const auto known = seen.constFind(file.absoluteFilePath());
    if (known != seen.constEnd() && known->size == file.size() && known->modified == file.lastModified())
        return known->face;
    Face face = addContent(key);
    seen.insert(file.absoluteFilePath(), {file.size(), file.lastModified(), face});
    return face;
}

ReportFonts::Face ReportFonts::addContent(const QString& key)
{
    // Each font content registered so far, by its digest.
    static QHash<QByteArray, Face> registered;
    const QByteArray bytes = AssetBundle::instance().load(key);
    const QByteArray digest = fontDigest(bytes);
    const auto known = registered.constFind(digest);
    if (known != registered.constEnd())
        return *known;
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
        throw AppError(QStringLiteral("Unable to load font: \"%1\".").arg(key));
    }
    const Face face{families.first(), bytes};
    registered.insert(digest, face);
    return face;
}

QFont ReportFonts::font(qreal points, bool bold) const
{
    QFont font(m_families.first());
    font.setFamilies(m_families);
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setKerning(true);
    return font;
}

} // namespace pelorin
