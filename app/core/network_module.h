#pragma once

#include "app/core/http_client.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace pelorin {

// Qt's network library, and the Kerberos and proxy libraries behind it, come with
// data/libpelorin_network.so at the first request or sign-in: the start does not need them.
// Everything the application decides (time-outs, limits, errors, the redirect's rules) stays
// in the application; the module only moves bytes.

struct HttpTransferResult {
    std::optional<int> status; // none: the request got no answer at all
    QByteArray body;
    bool tooLarge = false; // ended once the body passed the request's limit; no body kept
    QString location; // the Location header, when the answer has one
    QString failure; // why no answer came, in English and Greek, when there is no status
    QString greekFailure;
};

// One request on its way. Its end is reported exactly once, after abort() too.
class HttpTransfer {
public:
    virtual ~HttpTransfer() = default; // abandons the request without reporting it
    virtual void abort() = 0;
};

// A listener on 127.0.0.1 on a port the system picks. Connections are numbered; what arrives on
// them is reported from the event loop.
class LoopbackServer {
public:
    struct Events {
        std::function<void(quint64 connection, const QByteArray& bytes)> received;
        std::function<void(quint64 connection)> disconnected;
    };

    virtual ~LoopbackServer() = default; // closes everything
    // The port, or none when it cannot listen.
    virtual std::optional<quint16> listen() = 0;
    // Writes bytes, then disconnects once they are out.
    virtual void answer(quint64 connection, const QByteArray& bytes) = 0;
    // Stops listening and aborts every connection without reporting them.
    virtual void close() = 0;
};

struct NetworkModule {
    std::unique_ptr<HttpTransfer> (*startHttp)(const HttpRequest& request,
                                               std::function<void(HttpTransferResult)> finished);
    std::unique_ptr<LoopbackServer> (*loopbackServer)(LoopbackServer::Events events);

    // Loads the module once; null when it cannot be loaded.
    static const NetworkModule* load();
};

// The module's one exported function gives its table.
using NetworkModuleEntry = const NetworkModule* (*)();
inline constexpr char kNetworkModuleEntrySymbol[] = "pelorin_network_module";

} // namespace pelorin
