#pragma once

#include "app/core/errors.h"

namespace pelorin {

// A change that the place it is made in refuses (a crew preview, the member's rights, shared data
// that must be refreshed first): its reason is what the user must be told.
class RefusalError : public StateError {
public:
    using StateError::StateError;
};

} // namespace pelorin
