#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What a CV still lacks for the CV step.
struct CommunityCvGaps {
    bool title = false;
    bool experience = false;

    bool any() const { return title || experience; }
    bool operator==(const CommunityCvGaps&) const = default;
};

// Which of the two registration steps the signed-in account has done.
struct CommunityOnboardingSteps {
    bool identity = false;
    bool cv = false;
    // The gaps of a CV that was saved and read but does not make the step; none without a CV
    // or when it could not be read.
    std::optional<CommunityCvGaps> cvGaps;

    bool operator==(const CommunityOnboardingSteps&) const = default;
};

// The CV step is done when the CV names a crew title (not trimmed: blanks count) and holds a
// summary, an experience history or years whose text is not empty once trimmed; values are
// taken as text, so years of 0 count.
CommunityCvGaps communityCvStepGaps(const JsonValue& cv);
bool communityCvStepDone(const JsonValue& cv);
// The line under the CV step saying what the saved CV lacks.
QString communityCvGapText(const CommunityCvGaps& gaps, const QString& language);

// The identity (a first and a last name saved), then the CV; a failure of either read counts
// as not done and raises nothing.
QCoro::Task<CommunityOnboardingSteps> readCommunityOnboardingSteps();

} // namespace pelorin
