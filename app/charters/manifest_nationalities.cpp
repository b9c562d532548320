/*
 * Reads three-letter nationality codes and their two names from a worksheet of the passenger
 * manifest template. read() unpacks the workbook, collects its shared strings and then walks the
 * rows, where each cell holds only an index into those strings. load() does this once for the
 * bundled template and remembers either the list or the exception, so later calls give the same
 * result until resetForTesting().
 */
#include "app/charters/manifest_nationalities.h"

#include "app/charters/workbook_archive.h"
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"

#include <QHash>
#include <QRegularExpression>
#include <exception>
#include <optional>

namespace pelorin {
namespace {

// At most one of the two is set; with neither, load() has yet to read the template.
struct NationalitiesMemo {
    std::optional<std::vector<ManifestNationality>> list;
    std::exception_ptr failure;
};

NationalitiesMemo& nationalitiesMemo()
{
    static NationalitiesMemo memo;
    return memo;
}

// The five predefined entities, each occurrence decoded once, so "&amp;lt;" stays "&lt;".
QString nationalitiesUnescape(const QString& text)
{
    static const QRegularExpression entity(QStringLiteral("&(amp|lt|gt|quot|apos);"));
    static const QHash<QString, QString> decoded{{QStringLiteral("amp"), QStringLiteral("&")},
                                                 {QStringLiteral("lt"), QStringLiteral("<")},
                                                 {QStringLiteral("gt"), QStringLiteral(">")},
                                                 {QStringLiteral("quot"), QStringLiteral("\"")},
                                                 {QStringLiteral("apos"), QStringLiteral("'")}};
    QString result;
    qsizetype from = 0;
    for (auto match = entity.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        // Copies the plain text between the previous entity and this one. For "A &amp; B" that is
        // "A " (0 to 2), then the decoded sign, and from moves to 7, leaving " B" for the copy
        // after the loop.
        result += QStringView(text).mid(from, found.capturedStart() - from);
        result += decoded.value(found.captured(1));
        from = found.capturedEnd();
    }
    result += QStringView(text).mid(from);
    return result;
}

// Every <si> (no attributes) is one string: its <t> texts joined, then unescaped.
QStringList nationalitiesSharedStrings(const QString& xml)
{
    static const QRegularExpression item(QStringLiteral("<si>(.*?)</si>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression run(QStringLiteral("<t(?:\\s[^>]*)?(?<!/)>(.*?)</t>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QStringList strings;
    for (auto items = item.globalMatch(xml); items.hasNext();) {
        const QString body = items.next().captured(1);
        QString text;
        // Formatted text is split over several runs, so "Gr" and "eece" have to be joined to give
        // one name.
        for (auto runs = run.globalMatch(body); runs.hasNext();)
            text += runs.next().captured(1);
        // Added even when the text is empty: cells refer to strings by position, and a skipped
        // item would shift every later index.
        strings << nationalitiesUnescape(text);
    }
    return strings;
}

// Self-closed rows and cells hold nothing; matching them would swallow their neighbours.
std::vector<ManifestNationality> nationalitiesRows(const QString& xml, const QStringList& strings)
{
    static const QRegularExpression row(QStringLiteral("<row(\\s[^>]*)?(?<!/)>(.*?)</row>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rowNumber(QStringLiteral("\\sr=\"(\\d+)\""));
    static const QRegularExpression cell(QStringLiteral("<c(\\s[^>]*)?(?<!/)>(.*?)</c>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // The digits must follow the letter directly, so a cell in column AA is not taken for column
    // A.
    static const QRegularExpression cellColumn(QStringLiteral("\\sr=\"([ABC])\\d+\""));
    static const QRegularExpression value(QStringLiteral("<v>(\\d+)</v>"));
    static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));

    std::vector<ManifestNationality> list;
    for (auto rows = row.globalMatch(xml); rows.hasNext();) {
        const auto found = rows.next();
        const auto number = rowNumber.match(found.captured(1));
        bool ok = false;
        // Reading starts at row 3; rows 1 and 2 are skipped, as is a row without a number or with
        // one too large to convert.
        if (!number.hasMatch() || number.captured(1).toLongLong(&ok) < 3 || !ok)
            continue;
        QHash<QChar, QString> columns;
        for (auto cells = cell.globalMatch(found.captured(2)); cells.hasNext();) {
            const auto cellFound = cells.next();
            const auto column = cellColumn.match(cellFound.captured(1));
            const auto index = value.match(cellFound.captured(2));
            if (!column.hasMatch() || !index.hasMatch())
                continue;
            const qlonglong at = index.captured(1).toLongLong(&ok);
            // The pattern admits digits only, so the index cannot be negative and the upper bound
            // is enough: with 40 strings, 39 is the last one taken. An index beyond that leaves
            // its column unset.
            if (ok && at < strings.size())
                columns.insert(column.captured(1).at(0), strings.at(at));
        }
        // An unset column reads as an empty text. Without a code the row fails the pattern and is
        // dropped, while a missing name is kept as empty.
        const QString rowCode = columns.value(QLatin1Char('A'));
        if (code.match(rowCode).hasMatch())
            list.push_back({rowCode, columns.value(QLatin1Char('B')), columns.value(QLatin1Char('C'))});
    }
    return list;
}

} // namespace

QString ManifestNationality::searchText() const
{
    // Lowercased as a whole, so the text searched for must be lowercased too before the two are
    // compared.
    return (code + QLatin1Char(' ') + nameEn + QLatin1Char(' ') + nameEl).toLower();
}

std::vector<ManifestNationality> ManifestNationalities::read(const QByteArray& workbook)
{
    const auto entries = readWorkbookEntries(workbook);
    const QStringList strings = nationalitiesSharedStrings(
        QString::fromUtf8(workbookEntry(entries, QStringLiteral("xl/sharedStrings.xml")).data));
    // The sheet is picked by its entry name in the archive, not by its title; moving the codes to
    // another sheet of the template means changing this path.
    auto list = nationalitiesRows(
        QString::fromUtf8(workbookEntry(entries, QStringLiteral("xl/worksheets/sheet2.xml")).data), strings);
    // An empty list counts as a failure, so a list returned by load() has at least one entry.
    if (list.empty())
        throw FormatError(QStringLiteral("No nationality codes in manifest template"));
    return list;
}

const std::vector<ManifestNationality>& ManifestNationalities::load()
{
    NationalitiesMemo& memo = nationalitiesMemo();
    // A remembered failure also stops a new attempt, so the template is not read again after an
    // error.
    if (!memo.list && !memo.failure) {
        try {
            memo.list = read(AssetBundle::instance().load(QStringLiteral("assets/templates/passengers_manifest.xlsx")));
        } catch (...) {
            memo.failure = std::current_exception();
        }
    }
    if (memo.failure)
        std::rethrow_exception(memo.failure);
    // The reference points into the memo and holds until resetForTesting() replaces it.
    return *memo.list;
}

void ManifestNationalities::resetForTesting()
{
    // Clears the list and the failure together, so the next load() reads the template afresh;
    // references from earlier calls must not be used after this.
    nationalitiesMemo() = NationalitiesMemo{};
}

} // namespace pelorin
