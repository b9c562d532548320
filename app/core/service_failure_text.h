#pragma once

#include <QString>

namespace pelorin {

// What an error answer of a cloud service means for the user, in Greek, from its HTTP status.
// The services' own messages are English developer text, so a Greek screen says this instead.
QString greekServiceFailure(int httpStatus);

} // namespace pelorin
