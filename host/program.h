#pragma once

#include <functional>

namespace pelorin {

class HostWindow;

// The program from its arguments to the end of its event loop: the platform session, the one
// instance per user, the main window with the engine. onWindow sees the window before it opens,
// still hidden (the start-up benchmark watches for its first frame there).
int runProgram(int argc, char** argv, const std::function<void(HostWindow&)>& onWindow = {});

} // namespace pelorin
