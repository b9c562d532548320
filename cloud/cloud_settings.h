#pragma once

#include "cloud/request_limits.h"
#include "cloud/store_quotas.h"
#include "cloud/standins/standin_settings.h"
#include "cloud/vendor_calls.h"

#include <QString>
#include <QStringList>

namespace pelorin::cloud {

// How pelorin-cloud was asked to run.
struct CloudSettings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 0; // 0: a free port
    QString dataDir;
    QString project = QStringLiteral("pelorin-local");
    QString tokenSecretFile;
    bool allowRemote = false;
    size_t maxBodyBytes = defaultMaxBodyBytes;
    std::chrono::milliseconds headTimeout = defaultRequestHeadTimeout;
    std::chrono::milliseconds answerTimeout = defaultAnswerTimeout;
    std::chrono::milliseconds idleTimeout = defaultIdleTimeout;
    bool printPort = false;
    bool verbose = false; // request lines on the standard error instead of the data folder's log
    bool showHelp = false;
    StandinSettings standins;
    VendorCalls vendorCalls;
    StoreQuotas quotas;

    // Reads the command line (program name first). Without --data-dir the data stay under the
    // local application-data folder. Throws ArgumentError for an unknown option, a bad port or
    // project, or a listening address that is not loopback without --allow-remote; also for
    // an unreadable client-secret file, a token lifetime out of range, an e-mail without "@", a
    // body cap that is not a whole number of bytes from 1 KiB to maxStorableBytes, a head or
    // idle time-out that is not a whole number of seconds from 1 to 300, an answer time-out not
    // one from 1 to 3600, or a quota that is not a whole number from 1 on.
    static CloudSettings fromArguments(const QStringList& arguments);
    static QString usage();
};

} // namespace pelorin::cloud
