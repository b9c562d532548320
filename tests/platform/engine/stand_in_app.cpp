// A small application library for the engine and host tests. It records what the engine
// handed over on its root widget, and its arguments choose how it starts:
//   --fail          answer 3 and set no root
//   --throw         throw from the entry
//   --defer-root    set the root from the event loop, not inside the entry
//   --print         write "arguments: [...]" at the start and "shown" when the root is first
//                   shown, on standard output, for tests that watch the program from outside

#include "platform/engine/engine_api.h"
#include "platform/engine/channel_names.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

namespace {

void printLine(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class StandInRoot final : public QWidget {
public:
    explicit StandInRoot(bool print) : m_print(print) { setObjectName(QStringLiteral("standInRoot")); }

protected:
    void paintEvent(QPaintEvent*) override { setProperty("paints", property("paints").toInt() + 1); }
    void showEvent(QShowEvent*) override
    {
        if (m_print && !m_shown)
            printLine("shown");
        m_shown = true;
    }

private:
    bool m_print;
    bool m_shown = false;
};

} // namespace

extern "C" Q_DECL_EXPORT int pelorin_app_entry(const pelorin::engine::EngineContext* context)
{
    const QStringList& arguments = context->arguments;
    if (arguments.contains(QStringLiteral("--throw")))
        throw std::runtime_error("stand-in start failed");
    if (arguments.contains(QStringLiteral("--fail")))
        return 3;
    const bool print = arguments.contains(QStringLiteral("--print"));
    if (print)
        printLine("arguments: " + QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact));

    QStringList channelsAtStart;
    for (const auto name :
         {pelorin::channels::kDocumentDatabase, pelorin::channels::kFilePicker, pelorin::channels::kAppCheck,
          pelorin::channels::kAuthentication, pelorin::channels::kCloudCore, pelorin::channels::kGeolocation,
          pelorin::channels::kPdf, pelorin::channels::kPrinting, pelorin::channels::kShare,
          pelorin::channels::kUrlLauncher, QLatin1String("test/channel")}) {
        if (context->channels->hasHandler(name))
            channelsAtStart.append(name);
    }
    auto* root = new StandInRoot(print);
    root->setProperty("arguments", arguments);
    root->setProperty("assetsPath", context->assetsPath);
    root->setProperty("channelsAtStart", channelsAtStart);
    pelorin::engine::EngineView* view = context->view;
    if (arguments.contains(QStringLiteral("--defer-root")))
        QTimer::singleShot(0, [view, root] { view->setRootWidget(root); });
    else
        view->setRootWidget(root);
    return 0;
}
