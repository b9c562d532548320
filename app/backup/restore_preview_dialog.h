#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// What a backup holds, with the warning and the choice between "Close" and "Restore". The
// warning is drawn in the error colour when this device already holds boats.
class RestorePreviewDialog {
public:
    // True when the user chose to restore.
    static QCoro::Task<bool> ask(QWidget* parent, QString language, QString title, QStringList lines,
                                 bool deviceHasBoats);
};

} // namespace pelorin
