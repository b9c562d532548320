#pragma once

#include <QtGlobal>

// Marks what the modules libapp.so loads at their first use call back into it (app/app.exports
// lists the same); everything else in the library is hidden.
#define PELORIN_APP_API Q_DECL_EXPORT
