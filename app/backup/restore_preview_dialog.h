#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// What a backup holds, with the warning and the choice between "Close" and "Restore". The
// warning is drawn in the error colour when this device already holds boats.
class RestorePreviewDialog {
public:
    // What "Restore" closes with: the backup agreed to, by the title it was shown with.
    struct Consent {
        QString title;
    };

    // True when the user chose to restore.
    static QCoro::Task<bool> ask(QWidget* parent, QString language, QString title, QStringList lines,
                                 bool deviceHasBoats);
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::RestorePreviewDialog::Consent)
