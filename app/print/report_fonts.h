#pragma once

#include <QFont>
#include <QStringList>

namespace pelorin {

// The fonts a report is set in, read from the bundled assets on every report: a regular and a
// bold text face (Roboto unless the report names others) and pictograph fonts for the symbols
// the text face lacks. A font file is registered with
// the font database once per content, so repeated reports neither parse the same fonts again
// nor grow the database; a changed or damaged file is registered (or refused) anew.
class ReportFonts {
public:
    static constexpr const char* kRegular = "assets/fonts/Roboto-Regular.ttf";
    static constexpr const char* kBold = "assets/fonts/Roboto-Bold.ttf";
    static constexpr const char* kNotoSansRegular = "assets/fonts/NotoSans-Regular.ttf";
    static constexpr const char* kNotoSansBold = "assets/fonts/NotoSans-Bold.ttf";
    static const QStringList& pictographFiles();

    // Throws the asset's error when a font is missing, AppError when it cannot be used.
    ReportFonts() : ReportFonts(QString::fromLatin1(kRegular), QString::fromLatin1(kBold)) { }
    ReportFonts(const QString& regularFile, const QString& boldFile);
    // Noto Sans regular and bold.
    static ReportFonts notoSans();
    // Roboto, with the pictograph fonts only when one of the texts has a character Roboto lacks:
    // a report that needs none does not read or register those large faces.
    static ReportFonts forTexts(const QStringList& texts);

    QFont regular(qreal points) const { return font(points, false); }
    QFont bold(qreal points) const { return font(points, true); }

private:
    // A registered font file: its family and its bytes (shared with the font database's copy).
    struct Face {
        QString family;
        QByteArray bytes;
    };

    ReportFonts(const QString& regularFile, const QString& boldFile, bool withPictographs);
    void addPictographs();
    QFont font(qreal points, bool bold) const;
    static Face add(const QString& key);
    static Face addContent(const QString& key);

    QStringList m_families; // the text family first, then the pictograph families
    QByteArray m_regularBytes;
    QByteArray m_boldBytes;
};

} // namespace pelorin
