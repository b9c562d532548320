#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class CrewAccessService;

// Uploads the boat's document attachments to the workspace's document records of the same
// document key that hold none yet; attachments already shared are never replaced. Files are
// read only where DocumentRecords::resolveAttachmentPath hands them out. One at a time, each
// announced by its file name; the first that cannot go stops the rest with a StateError
// ("Attachment unavailable: …" or "… exceeds 512 KB. …").
QCoro::Task<> uploadSharedAttachments(CrewAccessService& crew, qint64 localBoatId, QString workspaceId,
                                      std::function<void(const QString&)> progress);

} // namespace pelorin
