/*
 * Derives a request's body cap from its host and path: the host is compared in lower case, the
 * rest keeps its case, and the first match decides.
 */
#include "cloud/route_caps.h"

#include "cloud/functions_router.h"
#include "cloud/request_limits.h"
#include "cloud/standins/drive_standin.h"
#include "cloud/standins/firestore_standin.h"
#include "cloud/standins/identity_standin.h"
#include "cloud/standins/secure_token_standin.h"
#include "cloud/standins/vies_standin.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pelorin::cloud {

bool routeReadsBodyInPieces(std::string_view method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

size_t routeBodyCap(std::string_view path, size_t uploadCap)
{
    if (path.starts_with('/'))
        path.remove_prefix(1);
    // With no further slash, min turns npos into the full length, so the whole path is the host
    // and rest is empty; "/Host/a" gives "host" and "/a".
    const size_t slash = std::min(path.find('/'), path.size());
    std::string host(path.substr(0, slash));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string_view rest = path.substr(slash);
    if (FunctionsRouter::servesHost(host)) {
        if (rest == "/marineCommunity")
            return communityFunctionMaxBodyBytes;
        return rest == "/marineAdvertisements" ? advertisementFunctionMaxBodyBytes : functionMaxBodyBytes;
    }
    if (host == FirestoreStandin::host)
        return documentDatabaseMaxBodyBytes;
    if (host == IdentityStandin::host)
        return identityMaxBodyBytes;
    if (host == SecureTokenStandin::host)
        return secureTokenMaxBodyBytes;
    if (host == ViesStandin::host)
        return registerMaxBodyBytes;
    if (host == DriveStandin::host && DriveStandin::carriesFileContent(std::string(rest)))
        return uploadCap;
    // Unmatched hosts and drive requests without file content land here; an uploadCap of 512 KiB
    // lowers this 1 MiB to 512 KiB, while the fixed caps above ignore it.
    return std::min(otherRouteMaxBodyBytes, uploadCap);
}

} // namespace pelorin::cloud
