#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace pelorin {

// The collapsed "Official sources" card: the tax authority's VAT, myDATA and income-tax pages
// and the business registry, each handed to open when tapped.
QWidget* taxOfficialSourcesCard(const QString& language, const std::function<void(const QUrl&)>& open, QWidget* parent);

} // namespace pelorin
