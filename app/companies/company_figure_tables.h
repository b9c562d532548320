#pragma once

#include <QStringList>

namespace pelorin {

// The tables the company vehicles' costs are read from: the vehicles, their services and their
// obligations.
QStringList companyVehicleCostTables();

// The tables a company's money figures are read from, for the pages that follow them: boats with
// their charters and expenses, company expenses with their assignments, the companies with their
// boats, and the company vehicles' costs.
QStringList companyFigureTables();

} // namespace pelorin
