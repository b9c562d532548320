#pragma once

#include "app/core/errors.h"

#include <QString>

#include <functional>

namespace pelorin::test {

// The text of the FormatError `run` throws; empty when it throws none. A reader that must fail
// as a whole parse fails is held to the same text this way.
inline QString formatFaultText(const std::function<void()>& run)
{
    try {
        run();
    } catch (const FormatError& error) {
        return error.text();
    }
    return {};
}

} // namespace pelorin::test
