/*
 * Turns requests to end the process into an ordinary close of the main window. On Windows a
 * console handler queues a call to the UI thread; elsewhere a signal handler writes a byte that a
 * notifier in the event loop reads. In both, the constructor installs the handlers, attach() ties
 * them to the window and the destructor removes them. The Windows part also keeps the title bar in
 * step with the system theme.
 */
#include "host/platform_session.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#ifdef _WIN32
#include <QAbstractNativeEventFilter>
#include <cstdio>
#include <dwmapi.h>
#include <io.h>
#include <iostream>
#include <objbase.h>
#include <windows.h>

namespace pelorin {

namespace {

void openDebugConsole()
{
    // Fails when the process already has a console; the streams then stay as they are.
    if (!AllocConsole())
        return;
    FILE* stream = nullptr;
    if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio(true);
}

// The title bar follows "AppsUseLightTheme"; when the value cannot be read it stays as drawn.
void applySystemTheme(HWND window)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size)
        != ERROR_SUCCESS)
        return;
    // The value says whether apps are light, so it is inverted: 0 gives TRUE for dark, 1 gives
    // FALSE.
    const BOOL dark = value == 0 ? TRUE : FALSE;
    constexpr DWORD kUseImmersiveDarkMode = 20;
    DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
}

class ThemeChangeFilter final : public QAbstractNativeEventFilter {
public:
    explicit ThemeChangeFilter(HWND window) : m_window(window) { }
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->hwnd == m_window && msg->message == WM_DWMCOLORIZATIONCOLORCHANGED)
            applySystemTheme(m_window);
        // False lets the message go on to Qt and the window, as this filter only observes.
        return false;
    }

private:
    HWND m_window;
};

// Read and written on the UI thread only.
QPointer<QWidget>& attachedWindow()
{
    // A QPointer turns null when the window is destroyed, so a request still queued by then closes
    // nothing.
    static QPointer<QWidget> window;
    return window;
}

// Runs on a thread of the console; hands the request to the UI thread.
BOOL WINAPI onConsoleControl(DWORD type)
{
    // Other events, such as the console closing, go on to the next handler.
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT)
        return FALSE;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [] {
            if (QWidget* window = attachedWindow())
                window->close();
            },
            Qt::QueuedConnection);
    return TRUE;
}

} // namespace

PlatformSession::PlatformSession()
{
    // A program started from a console writes to that one; a new console is opened only when there
    // is none to attach to and a debugger is present.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        openDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

PlatformSession::~PlatformSession()
{
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
    CoUninitialize();
}

void PlatformSession::attach(QWidget* window)
{
    attachedWindow() = window;
    // winId() creates the native window if needed, so the theme is applied while it is still
    // hidden.
    const HWND handle = reinterpret_cast<HWND>(window->winId());
    applySystemTheme(handle);
    auto* filter = new ThemeChangeFilter(handle);
    QCoreApplication::instance()->installNativeEventFilter(filter);
    // The application does not own the filter, so it is removed and deleted with the window. The
    // application object must still exist then.
    QObject::connect(window, &QObject::destroyed, [filter] {
        QCoreApplication::instance()->removeNativeEventFilter(filter);
        delete filter;
    });
}

} // namespace pelorin
#else
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace pelorin {

namespace {

// The signal handler's only way out: it writes to one end of a socket pair, the event loop
// reads the other. Set before the handlers are installed, cleared after they are removed.
int signalSockets[2] = {-1, -1};

void onTerminationSignal(int)
{
    // A signal handler may call only async-signal-safe functions; write() is one, while Qt calls
    // and allocation are not.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalSockets[0], &byte, 1);
}

void installHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are restarted where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

PlatformSession::PlatformSession()
{
    // If the pair cannot be made, both descriptors stay -1, the signals keep their default action,
    // and attach() and the destructor do nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) == 0)
        installHandler(onTerminationSignal);
}

PlatformSession::~PlatformSession()
{
    if (signalSockets[0] < 0)
        return;
    // The default action comes back before the sockets close, so no later signal writes to a
    // closed descriptor.
    installHandler(SIG_DFL);
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void PlatformSession::attach(QWidget* window)
{
    if (signalSockets[1] < 0)
        return;
    // Goes with the window, before the application object.
    auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, window);
    // Bytes written before the notifier existed are still in the socket and activate it once the
    // event loop runs. One read takes up to 16, so three quick signals lead to one close().
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char bytes[16];
        [[maybe_unused]] const auto read = ::read(signalSockets[1], bytes, sizeof(bytes));
        window->close();
    });
}

} // namespace pelorin
#endif
