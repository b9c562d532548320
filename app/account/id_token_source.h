#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Where the signed-in user's ID token comes from. The cloud authentication client installs
// itself here when it is created, so core services can authenticate without knowing it.
class IdTokenSource {
public:
    virtual ~IdTokenSource() = default;

    // The signed-in user's ID token, renewed first when it expired or is about to (or always
    // with forceRefresh); none when nobody is signed in.
    virtual QCoro::Task<std::optional<QString>> idToken(bool forceRefresh) = 0;

    // Null until a source is installed.
    static IdTokenSource* installed();
    // Pass nullptr to remove it. The caller keeps ownership.
    static void install(IdTokenSource* source);
};

} // namespace pelorin
