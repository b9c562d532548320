#pragma once

#include <QObject>

namespace pelorin {

// Whether the application is in the foreground: on this desktop, its main window shown and not
// minimised. The shell reports its window; tests set it directly. Starts in the background.
class AppForeground : public QObject {
    Q_OBJECT
public:
    static AppForeground& instance();

    bool isForeground() const { return m_foreground; }
    // Announces changed() only when the value changes.
    void setForeground(bool foreground);

signals:
    void changed(bool foreground);

private:
    AppForeground() = default;
    bool m_foreground = false;
};

} // namespace pelorin
