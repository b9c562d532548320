#pragma once

class QLabel;
class QString;
class QVBoxLayout;
class QWidget;

namespace pelorin {

// The column each check-in / check-out field stands in: its caption above, 4 px apart from what
// follows. The caption's buddy is the caller's to set once the editor exists.
struct BareboatFieldColumn {
    QVBoxLayout* column = nullptr;
    QLabel* caption = nullptr;
};

BareboatFieldColumn bareboatFieldColumn(QWidget* field, const QString& label);

} // namespace pelorin
