#pragma once

#include <QByteArray>

class QWidget;

namespace pelorin {

// Every page of a PDF one below the other, fitted to the view's width, in a view named
// "pdfDocumentView" that keeps its own copy of the bytes. nullptr when the bytes are no PDF
// that can be read (the reason goes to a diagnostic line).
QWidget* pdfDocumentView(const QByteArray& bytes, QWidget* parent);

} // namespace pelorin
