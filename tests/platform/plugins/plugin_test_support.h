/*
 * Makes one channel call for a test and keeps its answer in a shared record, which the reply
 * callback fills before callChannel returns or at some later time.
 */
#pragma once

#include "platform/engine/engine_api.h"

#include <QVariant>
#include <memory>
#include <optional>

namespace pelorin::test {

// The answer of one channel call, filled in whenever the handler replies.
struct ChannelCall {
    std::optional<engine::ChannelResult> result;
    // Counts each reply, because result keeps just the latest.
    int replies = 0;

    bool answered() const { return result.has_value(); }
    bool failed() const { return answered() && std::holds_alternative<engine::ChannelFailure>(*result); }
    // Invalid both before the answer and after a failure.
    QVariant value() const { return answered() && !failed() ? std::get<QVariant>(*result) : QVariant(); }
    QString code() const { return failed() ? std::get<engine::ChannelFailure>(*result).code : QString(); }
    QString message() const { return failed() ? std::get<engine::ChannelFailure>(*result).message : QString(); }
};

inline std::shared_ptr<ChannelCall> callChannel(engine::ChannelRegistry& registry, const QString& channel,
                                                const QString& method, const QVariant& arguments = {})
{
    // The callback shares ownership, so a late reply still has a record to write to.
    auto call = std::make_shared<ChannelCall>();
    registry.invoke(channel, method, arguments, [call](engine::ChannelResult result) {
        ++call->replies;
        call->result = std::move(result);
    });
    return call;
}

} // namespace pelorin::test
