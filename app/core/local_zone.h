#pragma once

namespace pelorin {

// Without TZ the C library looks at /etc/localtime again on every local-time conversion, and long
// dated lists (the meter history, a tax year) spend most of their time there. This sets TZ to the
// system zone file when it is unset, so the zone is read once; Qt reads that value as "the
// system zone", so zone names stay what they were. Call before the first conversion.
void readLocalZoneOnce();

} // namespace pelorin
