#pragma once

#include <QFont>
#include <QStringList>

namespace pelorin {

// The fonts every report is set in, read from the bundled assets on every report: Roboto for
// the text and pictograph fonts for the symbols Roboto lacks. A font file is registered with
// the font database once per content: registering the same font again for every report, and
// removing it after, leaves Qt's font caches with engines of removed fonts.
class ReportFonts {
public:
    static constexpr const char* kRegular = "assets/fonts/Roboto-Regular.ttf";
    static constexpr const char* kBold = "assets/fonts/Roboto-Bold.ttf";
    static const QStringList& pictographFiles();

    // Throws the asset's error when a font is missing, AppError when it cannot be used.
    ReportFonts();

    QFont regular(qreal points) const { return font(points, false); }
    QFont bold(qreal points) const { return font(points, true); }

private:
    QFont font(qreal points, bool bold) const;
    static QString add(const QString& key);

    QStringList m_families; // the text family first, then the pictograph families
};

} // namespace pelorin
