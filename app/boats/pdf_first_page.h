#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace pelorin {

// The first page of a PDF at twice its size in points, on white; none when it cannot be drawn
// (the reason goes to a diagnostic line).
std::optional<QImage> pdfFirstPage(const QByteArray& bytes);

} // namespace pelorin
