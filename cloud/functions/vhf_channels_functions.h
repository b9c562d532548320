#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"

namespace pelorin::cloud {

// vhfChannels: each account's personal VHF channels, kept per caller (the token's account
// only) and keyed by the channel's "id".
// - put {"item": {"id", "name", "area", "channel", "note"}}: stores or replaces the caller's
//   channel with that id; a replaced channel keeps its place. Answers {}.
// - delete {"id"}: removes the caller's channel with that id; an unknown id is no error. {}
// - list: {"items": the caller's channels in the order they were first stored}
// An unknown op, an item without a text "id", a member that is no text or one over its length
// is INVALID_ARGUMENT; a new channel past kMaxChannels is RESOURCE_EXHAUSTED.
class VhfChannelsFunctions {
public:
    explicit VhfChannelsFunctions(CloudStore& store);

    void registerIn(FunctionRegistry& functions);

    static constexpr int kMaxChannels = 200;
    static constexpr int kMaxIdLength = 64;
    static constexpr int kMaxChannelLength = 16;
    static constexpr int kMaxNameLength = 120;
    static constexpr int kMaxNoteLength = 500;

private:
    Json dispatch(const CallContext& call);
    Json put(const VerifiedCaller& caller, const Json& data);
    Json remove(const VerifiedCaller& caller, const Json& data);
    Json list(const VerifiedCaller& caller);

    CloudStore& m_store;
};

} // namespace pelorin::cloud
