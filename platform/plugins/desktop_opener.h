#pragma once

#include <QUrl>
#include <chrono>
#include <functional>

namespace pelorin::plugins {

// Hands an address to the desktop's own program (browser, mail, PDF viewer). Where the desktop
// opens addresses through a command of its own (xdg-open, else the BROWSER variable's program),
// that command's quick failure (no browser, no program for the file) counts as not opened,
// instead of the "yes" Qt gives as soon as the command has started.
class DesktopOpener {
public:
    // A command still running after this long has handed the address over (some open the
    // browser in the foreground and end only with it).
    static constexpr std::chrono::milliseconds kVerdictTime{3000};

    // `done` runs once, on the calling thread's event loop: true when the address was handed over.
    static void open(const QUrl& url, std::function<void(bool)> done,
                     std::chrono::milliseconds verdictTime = kVerdictTime);
};

} // namespace pelorin::plugins
