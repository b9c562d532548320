#pragma once

#include <QMetaType>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// The choice for maintenance tasks whose boat no longer exists: move them to a boat that
// exists, delete exactly them, or nothing.
class OrphanRepairDialog {
public:
    struct Answer {
        enum class Kind { Delete, Reassign } kind;
        qint64 boatId = 0; // for Reassign
    };
    using BoatChoice = std::pair<qint64, QString>; // id, name

    // None when cancelled or dismissed. "Reassign" is enabled once a boat is chosen.
    static QCoro::Task<std::optional<Answer>> ask(QWidget* parent, QString language, qsizetype taskCount,
                                                  qint64 orphanBoatId, std::vector<BoatChoice> boats);
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::OrphanRepairDialog::Answer)
