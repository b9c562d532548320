#pragma once

#include <QWidget>

namespace pelorin {

// The body a screen shows while its first load runs: a busy bar in the middle of the page.
QWidget* buildLoadingBody(QWidget* parent);

} // namespace pelorin
