#pragma once

// The contract between the engine (in the host program) and the application library. Both
// sides are built together by one compiler, so plain C++ types cross; the entry is a C symbol.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <variant>

class QWidget;

namespace pelorin::engine {

struct ChannelFailure {
    QString code;
    QString message;
};

// A handler's answer: a value, or a failure with code and message.
using ChannelResult = std::variant<QVariant, ChannelFailure>;
using ChannelReply = std::function<void(ChannelResult)>;
// Called on the UI thread; may reply at once or later, exactly once.
using ChannelHandler = std::function<void(const QString& method, const QVariant& arguments, ChannelReply reply)>;

// Named channels to native plugins. The host registers handlers; the application calls them.
class ChannelRegistry {
public:
    virtual ~ChannelRegistry() = default;
    // Replaces any handler of the channel; an empty handler removes it.
    virtual void setHandler(const QString& channel, ChannelHandler handler) = 0;
    virtual bool hasHandler(const QString& channel) const = 0;
    // An unknown channel answers the failure code "missing-plugin".
    virtual void invoke(const QString& channel, const QString& method, const QVariant& arguments, ChannelReply reply)
        = 0;
};

// Where the application places its root widget.
class EngineView {
public:
    virtual ~EngineView() = default;
    virtual void setRootWidget(QWidget* root) = 0;
    // The widget the root goes into, or null. A root built as its child is styled once, in
    // place; one moved in after it was built restyles every widget it holds.
    virtual QWidget* rootParent() { return nullptr; }
};

struct EngineContext {
    QStringList arguments; // the program's arguments after its name, from UTF-8
    ChannelRegistry* channels = nullptr;
    QString assetsPath; // data/assets beside the program
    EngineView* view = nullptr;
};

// The application library's one entry: returns 0 when the application started.
using AppEntry = int (*)(const EngineContext* context);
inline constexpr const char* kAppEntrySymbol = "pelorin_app_entry";

} // namespace pelorin::engine
