#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The signs of the company expense form, detail and payment screens, on the 24-unit grid.
enum class CompanyPaymentSign {
    Save,
    Info,
    Calendar,
    Paid, // a tick in a circle
    Cancelled, // a barred circle
    History,
    More, // three dots
    Edit,
    Add,
};

QPixmap companyPaymentSignPixmap(CompanyPaymentSign sign, int size, const QColor& colour, qreal devicePixelRatio);
QIcon companyPaymentSignIcon(CompanyPaymentSign sign, int size, const QColor& colour);

} // namespace pelorin
