/*
 * Checks how banner pictures are read, held to size limits and turned into JPEG. The helpers build
 * the input in memory, from noisy photographs to a hand-made PNG that expands enormously, and the
 * fixture writes it below its root folder. readMarineBannerFile takes a path and reports a
 * MarineBannerProblem, while prepareMarineBanner takes the bytes and throws AppError for a picture
 * it cannot use. Where a test depends on its input being over or under a limit, an ASSERT proves
 * that first.
 */
#include "app/core/errors.h"
#include "app/marine_services/marine_banner_picture.h"
#include "tests/support/test_environment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A photograph's worth of detail: gradients with fine noise, which JPEG cannot squeeze much.
QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels, and so the same encoded sizes, on each run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(48));
            // Noise is 0 to 47 and the sum wraps at 256: at x = 199 of 200 the gradient is 253, so
            // noise 47 gives 300 and is stored as 44.
            line[x] = qRgb((x * 255 / width + noise) % 256, (y * 255 / height + noise) % 256, (x + y + noise) % 256);
        }
    }
    return image;
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    // The length counts the data alone, while the checksum below covers type and data but not the
    // length. A decoder may reject the chunk if either is wrong.
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    chunk += body;
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : body) {
        crc ^= quint8(byte);
        // Bitwise CRC-32, low bit first: 0 - (crc & 1) is all ones when the low bit is set and
        // zero otherwise, so the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(crc ^ 0xFFFFFFFFu, tail.data());
    return chunk + tail;
}

// A real PNG of side x side one-bit pixels, all zero: a few hundred kilobytes that decode to
// gigabytes.
QByteArray pictureBomb(quint32 side)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(side, header.data());
    qToBigEndian<quint32>(side, header.data() + 4);
    header[8] = 1; // bit depth
    header[9] = 0; // greyscale
    // Each row is one filter byte plus the packed pixels: for side 30000 that is 1 + 3750 = 3751
    // bytes, about 112 MB in all before compression. The formula is exact only when side is a
    // multiple of 8.
    const QByteArray rows(qsizetype(side) * (side / 8 + 1), '\0');
    const QByteArray zlib = qCompress(rows, 9).mid(4); // qCompress puts the length before the zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
        + pngChunk("IEND", {});
}

class MarineBannerPictureTest : public test::TestEnvironment {
protected:
    // The file is closed when the local QFile goes out of scope, so the bytes are on disk before
    // the caller reads the path. Writing the same name again replaces the old content.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(root()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

} // namespace

TEST_F(MarineBannerPictureTest, AFileOverTenMegabytesIsRefusedBeforeItsPictureIsDecoded)
{
    // A valid picture padded past the limit: decoding it would succeed.
    QByteArray bytes = encoded(photoLike(200, 100), "PNG");
    ASSERT_TRUE(decodeMarinePicture(bytes).width() == 200);
    // Zeros after the PNG's last chunk change the size but not the picture, so only the size can
    // explain the refusal.
    bytes.append(QByteArray(kMarineBannerMaxOriginalBytes + 1 - bytes.size(), '\0'));
    ASSERT_EQ(bytes.size(), 10485761);
    EXPECT_EQ(readMarineBannerFile(write(QStringLiteral("big.png"), bytes)).problem, MarineBannerProblem::TooLarge);
    // Exactly 10485760 bytes is still accepted: the limit is inclusive.
    bytes.chop(1);
    EXPECT_EQ(readMarineBannerFile(write(QStringLiteral("limit.png"), bytes)).problem, MarineBannerProblem::None);
}

TEST_F(MarineBannerPictureTest, APhotographIsScaledDownStepByStepUntilItFits)
{
    const QByteArray photo = encoded(photoLike(6000, 4000), "JPEG", 70);
    // The original has to be within the file limit, or the test would meet TooLarge instead of the
    // scaling.
    ASSERT_LE(photo.size(), kMarineBannerMaxOriginalBytes);
    const MarineBannerFile file = readMarineBannerFile(write(QStringLiteral("photo.jpg"), photo));
    ASSERT_EQ(file.problem, MarineBannerProblem::None);
    EXPECT_LE(file.banner.jpeg.size(), kMarineBannerMaxBytes);
    EXPECT_TRUE(file.banner.jpeg.startsWith("\xFF\xD8\xFF"));
    const QImage result = QImage::fromData(file.banner.jpeg, "JPEG");
    EXPECT_EQ(result.width(), file.banner.width);
    EXPECT_LE(result.width(), 1600);
    // The proportions are kept to the nearest pixel: a width of 1600 gives 1066.67, so 1067 rows.
    EXPECT_EQ(result.height(), qRound(4000.0 * result.width() / 6000.0));
}

TEST_F(MarineBannerPictureTest, APictureTooDetailedForTheFirstStepGoesDownTheLadder)
{
    // Noise in every pixel: at 1600 pixels and quality 82 it is over the limit.
    QImage noise(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    // Proves that the first rung fails for this noise; otherwise the ladder would never be used.
    ASSERT_GT(encoded(noise, "JPEG", 82).size(), kMarineBannerMaxBytes);
    const PreparedMarineBanner banner = prepareMarineBanner(encoded(noise, "PNG"));
    EXPECT_LE(banner.jpeg.size(), kMarineBannerMaxBytes);
    EXPECT_TRUE(banner.width < 1600 || banner.quality < 82) << banner.width << " " << banner.quality;
    // It is the first rung that fits: the one before it at this width did not.
    if (banner.quality < 82) {
        // Steps back one rung in the order 82, 72, 60, 48 and then anything lower. At quality 82
        // there is no earlier rung for the same width, which is why the check is skipped then.
        const int before = banner.quality == 72 ? 82 : banner.quality == 60 ? 72 : banner.quality == 48 ? 60 : 48;
        QImage scaled = banner.width < 1600 ? noise.scaledToWidth(banner.width, Qt::SmoothTransformation) : noise;
        EXPECT_GT(encoded(scaled, "JPEG", before).size(), kMarineBannerMaxBytes);
    }
}

TEST_F(MarineBannerPictureTest, ANarrowPictureIsTriedAtItsOwnWidthFirst)
{
    const PreparedMarineBanner banner = prepareMarineBanner(encoded(photoLike(900, 300), "PNG"));
    // A picture narrower than 1600 is not enlarged, and it fits at the first quality.
    EXPECT_EQ(banner.width, 900);
    EXPECT_EQ(banner.quality, 82);
    EXPECT_EQ(QImage::fromData(banner.jpeg, "JPEG").size(), QSize(900, 300));
}

TEST_F(MarineBannerPictureTest, PicturesThatCannotBeReadWithinTheLimitsAreUnusable)
{
    const QByteArray bomb = pictureBomb(30000);
    // The bomb is far below the file limit, so its refusal has to come from what it would decode
    // to.
    ASSERT_LT(bomb.size(), 2 * 1024 * 1024);
    // The cut PNG keeps 33 bytes, the 8 of the signature and the 25 of the IHDR chunk (4 + 4 + 13
    // + 4), so its size can be read but no pixels follow.
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"decompression bomb", bomb},
        {"not a picture", QByteArray("%PDF-1.7 not a picture")},
        {"PNG header without its pixels", encoded(photoLike(400, 300), "PNG").left(33)},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readMarineBannerFile(write(QStringLiteral("case.bin"), c.bytes)).problem,
                  MarineBannerProblem::Unusable)
            << c.label;
        // The same bytes go through both entry points, which must agree: one reports Unusable, the
        // other throws with the text shown to the user.
        try {
            prepareMarineBanner(c.bytes);
            ADD_FAILURE() << c.label << " was prepared";
        } catch (const AppError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Unsupported or damaged image.")) << c.label;
        }
    }
    EXPECT_EQ(readMarineBannerFile(QDir(root()).filePath(QStringLiteral("missing.jpg"))).problem,
              MarineBannerProblem::Unusable);
}
