/*
 * Writes PDF bytes to a file, loads it with QPdfDocument to collect the text of its pages and draw
 * the first, and points the asset bundle at the source tree.
 */
#include "tests/app/reports/report_pdf_test.h"

#include "app/core/asset_bundle.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <gtest/gtest.h>

namespace pelorin::test {

ReadPdf readPdf(const QByteArray& pdf, const QString& folder)
{
    ReadPdf read;
    // The name is fixed, so a second call with the same folder overwrites the file.
    const QString path = QDir(folder).filePath(QStringLiteral("read-back.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QPdfDocument document;
    EXPECT_EQ(document.load(path), QPdfDocument::Error::None);
    for (int page = 0; page < document.pageCount(); ++page)
        read.pages << document.getAllText(page).text();
    // A document that did not load has no pages, and the image stays null.
    if (document.pageCount() > 0) {
        read.pagePoints = document.pagePointSize(0);
        // Two pixels per point: A4 becomes about 1190 by 1684 pixels.
        read.firstPage = document.render(0, (read.pagePoints * 2).toSize());
    }
    return read;
}

void useRepositoryAssets()
{
    AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_SOURCE_DIR") + QStringLiteral("/assets"));
}

} // namespace pelorin::test
