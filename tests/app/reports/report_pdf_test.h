#pragma once

#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace pelorin::test {

// A PDF read back: the text of every page and page 1 drawn as an image.
struct ReadPdf {
    QStringList pages;
    QImage firstPage;
    QSizeF pagePoints;
};
ReadPdf readPdf(const QByteArray& pdf, const QString& folder);

// Points the asset bundle at the repository's assets.
void useRepositoryAssets();

} // namespace pelorin::test
