#pragma once

#include "app/core/json_value.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

// Which of the two registration steps the signed-in account has done.
struct CommunityOnboardingSteps {
    bool identity = false;
    bool cv = false;

    bool operator==(const CommunityOnboardingSteps&) const = default;
};

// The CV step is done when the CV names a crew title (not trimmed: blanks count) and holds a
// summary, an experience history or years whose text is not empty once trimmed; values are
// taken as text, so years of 0 count.
bool communityCvStepDone(const JsonValue& cv);

// The identity (a first and a last name saved), then the CV; a failure of either read counts
// as not done and raises nothing.
QCoro::Task<CommunityOnboardingSteps> readCommunityOnboardingSteps();

} // namespace pelorin
