#pragma once

#include <QString>
#include <QWidget>

namespace pelorin {

// What a screen shows in place of data it could not read: a heading, the error's text and a
// "Retry" button. A screen whose first load failed shows this instead of an empty form or list
// that would look like real data (and could be saved over it).
class LoadFailurePanel : public QWidget {
    Q_OBJECT
public:
    // `heading` says what could not be read, in the screen's language; `detail` is the error's text.
    LoadFailurePanel(const QString& language, const QString& heading, const QString& detail, QWidget* parent = nullptr);

signals:
    void retryRequested();
};

} // namespace pelorin
