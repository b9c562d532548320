#pragma once

#include <QStringList>

namespace pelorin {

// The program's arguments after its name, in order. An argument that is not valid text in
// the system's encoding stays in its place as an empty text.
QStringList commandLineArguments(int argc, char** argv);

// One argument as text; null or undecodable bytes give an empty text.
QString argumentText(const char* argument);

} // namespace pelorin
