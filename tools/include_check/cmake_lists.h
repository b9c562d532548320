#pragma once

#include <QString>
#include <map>
#include <set>

namespace pelorin {

// What the CMakeLists.txt files of a source tree say about its sources: every file any list
// names, and the kind (logic or screens) each pelorin_area() call gives its files.
struct CMakeListsIndex {
    std::set<QString> named; // paths relative to the source root
    std::map<QString, QString> kinds; // path relative to the source root -> "logic" or "screens"
};

// Reads every CMakeLists.txt under root, skipping hidden folders and build folders (those that
// hold a CMakeCache.txt). Throws std::runtime_error on a list it cannot read.
CMakeListsIndex readCMakeLists(const QString& root);

} // namespace pelorin
