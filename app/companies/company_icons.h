#pragma once

#include "app/companies/company_rules.h"

#include <QColor>
#include <QPixmap>

namespace pelorin {

// The signs of the companies and VAT lookup screens, drawn on the 24-unit grid.
enum class CompanySign { Boat, Group, Briefcase, Building, Bank, Office, Search, Number, Tick, Info };

QPixmap companySignPixmap(CompanySign sign, int size, const QColor& colour, qreal devicePixelRatio);
CompanySign companySignFor(CompanyIconKind kind);

} // namespace pelorin
