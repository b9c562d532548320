#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Suggests the date ("date", YYYY-MM-DD), the total ("total", euros above zero) and a title
// ("title") of a receipt from its text, with fixed Greek and English patterns; a key is present
// only when it was found. Keeps no state and contacts no service.
class ReceiptOcrService {
public:
    ReceiptOcrService() = delete;

    // The text layer of a PDF receipt. Throws the PDF reader's error for unreadable bytes and
    // a StateError for a PDF without text (a scan).
    static QVariantMap readPdf(const QByteArray& bytes);
    // Reading a photographed receipt is not available on the desktop: always throws.
    static QCoro::Task<QVariantMap> readImage(QString path);
    static QVariantMap parseText(const QString& text);
    // "1.234,56", "1,234.56" and "1 234,56" all read 1234.56.
    static std::optional<double> parseAmount(const QString& text);
};

} // namespace pelorin
