#pragma once

#include <qcoro/qcorotask.h>

namespace pelorin {

// Registration of this device with the assistance network's push delivery. This platform
// registers no device, so there is nothing to undo at sign-out.
class SosDeviceService {
public:
    static SosDeviceService& instance();

    // Completes at once.
    QCoro::Task<> signOut();

private:
    SosDeviceService() = default;
};

} // namespace pelorin
