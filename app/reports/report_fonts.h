#pragma once

#include <QFont>
#include <QStringList>
#include <vector>

namespace pelorin {

// The fonts every report is set in, read from the bundled assets: Roboto for the text and a
// pictograph font for the symbols Roboto lacks. They are registered while the object lives and
// removed again afterwards, so nothing outlives one report.
class ReportFonts {
public:
    static constexpr const char* kRegular = "assets/fonts/Roboto-Regular.ttf";
    static constexpr const char* kBold = "assets/fonts/Roboto-Bold.ttf";
    static const QStringList& pictographFiles();

    // Throws the asset's error when a font is missing, AppError when it cannot be used.
    ReportFonts();
    ~ReportFonts();
    ReportFonts(const ReportFonts&) = delete;
    ReportFonts& operator=(const ReportFonts&) = delete;

    QFont regular(qreal points) const { return font(points, false); }
    QFont bold(qreal points) const { return font(points, true); }

private:
    QFont font(qreal points, bool bold) const;
    QString add(const QString& key);

    std::vector<int> m_ids;
    QStringList m_families; // the text family first, then the pictograph families
};

} // namespace pelorin
