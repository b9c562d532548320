#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace pelorin {

// The advertisement banner: a picture the administrator picks, made into a JPEG the
// advertisements function stores.

inline constexpr qsizetype kMarineBannerMaxOriginalBytes = 10485760;
inline constexpr qsizetype kMarineBannerMaxBytes = 1048576;
// A picture file this small can still decode to a huge image: its declared size is checked
// before decoding, and the decoder may not allocate more than this.
inline constexpr qint64 kMarineBannerMaxPixels = 40'000'000;
inline constexpr int kMarineBannerAllocationLimitMiB = 200;

struct PreparedMarineBanner {
    QByteArray jpeg;
    int width = 0;
    int quality = 0;
};

// Decodes picture bytes within the limits above; FormatError "Unsupported or damaged image."
// for bytes no decoder reads, a declared size past the pixel cap or a refused allocation.
QImage decodeMarinePicture(const QByteArray& bytes);
// The first JPEG of at most kMarineBannerMaxBytes: widths 1600, 1400, ... 320 (a narrower
// picture tried at its own width), each at qualities 82, 72, 60, 48, 35. FormatError
// "Automatic image compression failed." when none fits.
PreparedMarineBanner prepareMarineBanner(const QByteArray& bytes);

// A picked banner file: prepared, larger than kMarineBannerMaxOriginalBytes (refused before its
// bytes are decoded), or not usable (unreadable, undecodable, too many pixels, no JPEG fits).
enum class MarineBannerProblem { None, TooLarge, Unusable };
struct MarineBannerFile {
    MarineBannerProblem problem = MarineBannerProblem::None;
    PreparedMarineBanner banner;
};
MarineBannerFile readMarineBannerFile(const QString& path);

} // namespace pelorin
