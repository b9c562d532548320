#pragma once

#include <QStringList>

namespace pelorin::test {

// Collects every debug line written while it lives.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& text) const;

private:
    QStringList m_lines;
};

} // namespace pelorin::test
