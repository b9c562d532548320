#pragma once

class QPdfDocument;
class QPrinter;

namespace pelorin::plugins {

// Prints the document's pages in the printer's chosen range (all when none), each page fitted
// to the printable area and rasterised at no more than 300 dpi. Returns the pages printed;
// throws PluginFailure "print-failed".
int printPdfDocument(QPdfDocument& document, QPrinter& printer);

} // namespace pelorin::plugins
