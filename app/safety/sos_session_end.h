#pragma once

#include "app/account/session_end.h"

namespace pelorin {

// The assistance network's steps of a session's end: the device's push registration is undone
// (a failure is only written down), then the pending SOS navigation is forgotten.
class SosSessionEnd {
public:
    static SessionEnd::Step deviceStep();
    static SessionEnd::Step pushStep();
};

} // namespace pelorin
