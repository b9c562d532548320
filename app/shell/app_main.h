#pragma once

#include "platform/engine/engine_api.h"

namespace pelorin {

// The application's start-up, run once by the engine entry.
int appMain(const engine::EngineContext& context);

} // namespace pelorin
