#pragma once

#include "app/core/json_value.h"

#include <QSet>
#include <QString>
#include <utility>
#include <vector>

namespace pelorin {

// The attachment files one restore wrote, staged under ".temp" by the final names their
// records give. They take those names only after the records committed; otherwise the staging
// folder goes. A process ended in between leaves them to the start-up sweep.
class RestoredAttachmentFiles {
public:
    RestoredAttachmentFiles();
    ~RestoredAttachmentFiles();
    RestoredAttachmentFiles(const RestoredAttachmentFiles&) = delete;
    RestoredAttachmentFiles& operator=(const RestoredAttachmentFiles&) = delete;

    // Takes the attachment bytes out of a document record: they are checked, decoded and
    // staged, and the record then names the restored file. A record that names a file without
    // bytes is refused; one with neither stays as it is.
    void stage(JsonValue& record, qsizetype position);
    bool staged(qsizetype position) const { return m_positions.contains(position); }

    // After the commit: a file that cannot be moved now is left for the start-up sweep.
    void place();

private:
    qint64 m_micros;
    QString m_folder;
    QString m_staging;
    QSet<qsizetype> m_positions;
    std::vector<std::pair<QString, QString>> m_placements;
};

} // namespace pelorin
