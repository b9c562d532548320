#include "app/shell/app_main.h"
#include "app/core/local_zone.h"
#include "app/core/read_heap.h"
#include "platform/engine/engine_api.h"

using pelorin::engine::EngineContext;

// The engine calls this once, on the UI thread, after the host has registered its plugins.
extern "C" Q_DECL_EXPORT int pelorin_app_entry(const EngineContext* context)
{
    if (!context || !context->view)
        return 1;
    pelorin::readLocalZoneOnce();
    pelorin::keepHeapForReads();
    pelorin::attachEngine(*context);
    return pelorin::appMain(*context);
}
