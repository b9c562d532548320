#include "app/ui/png_bytes.h"

#include <QtEndian>
#include <array>

namespace pelorin {

namespace {

const std::array<quint32, 256>& pngCrcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> made{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    return table;
}

quint32 pngCrc(const QByteArray& bytes)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = pngCrcTable()[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// Length, type and data, then the CRC of type and data.
void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    appendBigEndian(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    appendBigEndian(out, pngCrc(typed));
}

} // namespace

QByteArray pngBytes(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray header;
    appendBigEndian(header, quint32(rgba.width()));
    appendBigEndian(header, quint32(rgba.height()));
    header.append(char(8)); // bits per channel
    header.append(char(6)); // RGBA
    header.append(3, char(0)); // deflate, adaptive filtering, no interlace

    QByteArray scanlines;
    const qsizetype rowBytes = qsizetype(rgba.width()) * 4;
    scanlines.reserve((rowBytes + 1) * rgba.height());
    for (int y = 0; y < rgba.height(); ++y) {
        scanlines.append(char(0)); // no filter
        scanlines.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rowBytes);
    }
    // qCompress gives a zlib stream behind four bytes of length, which PNG does not have.
    const QByteArray compressed = qCompress(scanlines).mid(4);

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", compressed);
    appendChunk(out, "IEND", QByteArray());
    return out;
}

} // namespace pelorin
