#pragma once

#include "app/core/errors.h"

namespace pelorin {

// A failure the community function reported itself: its status code in the callable protocol's
// lower-case form ("not-found", "invalid-argument", ...) and its message, shown as it stands.
class CommunityFunctionError : public StateError {
public:
    CommunityFunctionError(QString code, QString message, QString greekMessage)
        : StateError(std::move(message), std::move(greekMessage)), m_code(std::move(code))
    {
    }
    const QString& code() const { return m_code; }

private:
    QString m_code;
};

} // namespace pelorin
