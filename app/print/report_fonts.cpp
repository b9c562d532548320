#include "app/print/report_fonts.h"

#include "app/core/asset_bundle.h"
#include "app/core/errors.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>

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
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()), &size, EVP_sha256(),
                   nullptr)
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

ReportFonts::ReportFonts(const QString& regularFile, const QString& boldFile)
{
    m_families.append(add(regularFile));
    add(boldFile);
    for (const QString& file : pictographFiles()) {
        const QString family = add(file);
        if (!m_families.contains(family))
            m_families.append(family);
    }
}

ReportFonts ReportFonts::notoSans()
{
    return ReportFonts(QString::fromLatin1(kNotoSansRegular), QString::fromLatin1(kNotoSansBold));
}

QString ReportFonts::add(const QString& key)
{
    // A report registers its fonts each time; the file seen last time is not read and hashed
    // again (several megabytes, most of a short report's time).
    struct SeenFontFile {
        qint64 size;
        QDateTime modified;
        QString family;
    };
    static QHash<QString, SeenFontFile> seen;
    const QFileInfo file(AssetBundle::instance().filePath(key));
    const auto known = seen.constFind(file.absoluteFilePath());
    if (known != seen.constEnd() && known->size == file.size() && known->modified == file.lastModified())
        return known->family;
    const QString family = addContent(key);
    seen.insert(file.absoluteFilePath(), {file.size(), file.lastModified(), family});
    return family;
}

QString ReportFonts::addContent(const QString& key)
{
    // The family of each font content registered so far.
    static QHash<QByteArray, QString> registered;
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
    registered.insert(digest, families.first());
    return families.first();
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
