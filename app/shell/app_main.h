#pragma once

#include "platform/engine/engine_api.h"

namespace pelorin {

// Takes the engine's channels and assets folder for the rest of the process; the engine entry
// does this first.
void attachEngine(const engine::EngineContext& context);

// The application's start-up, run once by the engine entry.
int appMain(const engine::EngineContext& context);

} // namespace pelorin
