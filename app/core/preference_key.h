#pragma once

#include <QString>

namespace pelorin {

// One entry of the preferences store: its key as the INI file spells it and what it reads as
// when nothing (or nothing readable) is stored. An optional T has no default: there, a missing
// entry means something of its own to the reader.
template <typename T> struct PreferenceKey {
    QString name;
    T fallback;
};

} // namespace pelorin
