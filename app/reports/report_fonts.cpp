/*
 * Loads the report's text and pictograph fonts from the asset bundle into Qt's font database and
 * builds fonts that fall back from the text family to the pictograph ones. The constructor loads
 * through add(), which records each id for removal; font() then only reads the collected family
 * names.
 */
#include "app/reports/report_fonts.h"

#include "app/core/asset_bundle.h"
#include "app/core/errors.h"

#include <QFontDatabase>

namespace pelorin {

const QStringList& ReportFonts::pictographFiles()
{
    // Symbola draws most pictographs; the large coloured circles are only in Noto Sans Symbols 2.
    static const QStringList files{QStringLiteral("assets/fonts/Symbola.ttf"),
                                   QStringLiteral("assets/fonts/NotoSansSymbols2-Regular.ttf")};
    return files;
}

ReportFonts::ReportFonts()
{
    try {
        const QString text = add(QString::fromLatin1(kRegular));
        // The returned family is dropped: font() asks for bold by weight, not by a family of its
        // own.
        add(QString::fromLatin1(kBold));
        m_families.append(text);
        for (const QString& file : pictographFiles()) {
            const QString family = add(file);
            if (!m_families.contains(family))
                m_families.append(family);
        }
    } catch (...) {
        // A constructor that throws never reaches the destructor, so the fonts registered so far
        // are removed here.
        for (int id : m_ids)
            QFontDatabase::removeApplicationFont(id);
        throw;
    }
}

ReportFonts::~ReportFonts()
{
    for (int id : m_ids)
        QFontDatabase::removeApplicationFont(id);
}

QString ReportFonts::add(const QString& key)
{
    const int id = QFontDatabase::addApplicationFontFromData(AssetBundle::instance().load(key));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        // Registered but without a family: the id is not in m_ids yet, so nothing else would
        // remove it.
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
        throw AppError(QStringLiteral("Unable to load font: \"%1\".").arg(key));
    }
    m_ids.push_back(id);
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
