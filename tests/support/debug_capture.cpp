/*
 * Diverts Qt's messages of every type into a string list from construction to destruction, and
 * keeps the replaced handler so the destructor can put it back.
 */
#include "tests/support/debug_capture.h"

#include <QtGlobal>

namespace pelorin::test {

namespace {
QtMessageHandler previous = nullptr;
QStringList* sink = nullptr;

void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (sink)
        sink->append(message);
}
} // namespace

DebugCapture::DebugCapture()
{
    // Set before the handler is installed, so the first message already has a list.
    sink = &m_lines;
    previous = qInstallMessageHandler(capture);
}

DebugCapture::~DebugCapture()
{
    qInstallMessageHandler(previous);
    sink = nullptr;
}

bool DebugCapture::contains(const QString& text) const
{
    for (const QString& line : m_lines)
        if (line.contains(text))
            return true;
    return false;
}

} // namespace pelorin::test
