#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The signs of the company expenses and company links screens, drawn on the 24-unit grid.
enum class CompanyExpenseSign {
    Bank, // taxes
    Clipboard, // registry
    People, // personnel
    Office, // operations
    Folder, // other
    Label, // every other group
    Receipt,
    Car,
    Warning,
    Business,
    Sailing,
    Link,
    Unlink,
    Delete,
    Assign,
    Add,
    Chevron,
};

QPixmap companyExpenseSignPixmap(CompanyExpenseSign sign, int size, const QColor& colour, qreal devicePixelRatio);
QIcon companyExpenseSignIcon(CompanyExpenseSign sign, int size, const QColor& colour);
// The sign of a category code's group card and tile.
CompanyExpenseSign companyExpenseSignFor(const QString& code);

} // namespace pelorin
