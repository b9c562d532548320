#pragma once

class QWidget;

namespace pelorin {

// What the desktop itself asks of the process. On Windows: the parent's console (or a new
// one under a debugger), COM on the UI thread, the title bar in the system's light or dark
// theme, and Ctrl+C in the console. Elsewhere: SIGTERM and SIGINT. A termination request
// closes the main window, which ends the program normally.
class PlatformSession {
public:
    // Before the application object: consoles and signal handlers must be in place first.
    PlatformSession();
    ~PlatformSession();
    PlatformSession(const PlatformSession&) = delete;
    PlatformSession& operator=(const PlatformSession&) = delete;

    // Once the main window exists, still hidden; a request that came earlier is served now.
    void attach(QWidget* window);
};

} // namespace pelorin
