#pragma once

#include "app/core/errors.h"
#include "platform/engine/engine_api.h"

#include <chrono>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A failure answered by a native plugin; its text is the plugin's message.
class PlatformError : public AppError {
public:
    PlatformError(QString code, QString message) : AppError(std::move(message)), m_code(std::move(code)) { }
    const QString& code() const { return m_code; }

protected:
    QString greekKindText() const override;

private:
    QString m_code;
};

// The application's side of the method channels. Typed facades per plugin sit on top of it.
class PlatformChannels {
public:
    static PlatformChannels& instance();

    // The registry the engine handed over (tests pass their own with fakes on it).
    void attach(engine::ChannelRegistry* registry) { m_registry = registry; }
    engine::ChannelRegistry* registry() const { return m_registry; }

    // How long a call waits for its answer. A call that waits on the user (a picker, a share
    // sheet) has no limit: the user may take as long as they like.
    enum class Wait { Bounded, ForUser };
    static constexpr std::chrono::seconds kReplyTimeout{30};

    // Throws PlatformError for a failure answer, when no registry is attached, and with the code
    // "timeout" when a bounded call gets no answer in kReplyTimeout (a later answer is dropped).
    QCoro::Task<QVariant> invoke(const QString& channel, const QString& method, const QVariant& arguments = {},
                                 Wait wait = Wait::Bounded);

private:
    engine::ChannelRegistry* m_registry = nullptr;
};

} // namespace pelorin
