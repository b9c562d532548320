#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelorin::cloud {

// What one workspace or account may keep in the server's store. Each is far above what Pelorin
// itself stores for a large account (the reason is written beside it), so only a caller filling
// the store on purpose meets one; a write past a quota is refused whole, with the service's own
// words, and leaves the store as it was. pelorin-cloud takes other values as options.
struct StoreQuotas {
    // Shared records of one crew workspace: ten times the 10,000 records of the largest shared
    // boat the crew benchmark opens (the largest benchmark account holds 40,000 in all, 2,000 a
    // boat).
    std::int64_t sharedRecordsPerWorkspace = 100000;
    // Their data as stored (JSON text): 1,340 bytes a record at the full count, where the
    // benchmark's records take a few hundred.
    std::int64_t sharedRecordBytesPerWorkspace = std::int64_t(128) * 1024 * 1024;
    // Attachments of one workspace's document records (at most 512 KiB each): 512 full ones,
    // where a boat's document catalogue has 27 entries.
    std::int64_t attachmentBytesPerWorkspace = std::int64_t(256) * 1024 * 1024;
    // Documents of one account in the document database (at most 1 MiB each): the copy of a
    // 200 MiB backup is 1,518 chunk documents of 180 KiB (the backup as Base64) and its manifest,
    // so this holds thirteen copies of the largest backup, where the program keeps eight.
    std::int64_t documentsPerAccount = 20000;
    // Bytes of one account's drive files, their content with their names, descriptions and
    // properties: the current and the previous backup of up to 256 MiB each, with receipts
    // (15 MiB), CVs and drafts beside them, four times over; the metadata of Pelorin's files is
    // a few hundred bytes each.
    std::int64_t driveBytesPerAccount = std::int64_t(2) * 1024 * 1024 * 1024;
    // Crew workspaces one account owns: one per boat it shares, five times the 20 boats of the
    // largest account Pelorin is measured with.
    std::int64_t workspacesPerAccount = 100;
    // Shared tasks of one workspace: typed one by one by its crew, a task a day for five years.
    std::int64_t sharedTasksPerWorkspace = 2000;
    // The answers to one workspace's change sets, kept for a week so that a set sent again gets
    // its answer back (about 60 bytes a change): a busy boat's week of 1,000 sets a day of ten
    // changes each takes 4 MB, an eighth of this.
    std::int64_t commitAnswerBytesPerWorkspace = std::int64_t(32) * 1024 * 1024;
    // Calendar events of one account, deleted ones included (the calendar keeps them): Pelorin
    // writes one for each document, service, charter, medicine, vehicle obligation and booked
    // range, about 10,000 for the largest account, a tenth of this.
    std::int64_t calendarEventsPerAccount = 100000;
    // Their bytes as stored: 5,368 bytes an event at the full count, where Pelorin's take under
    // two kilobytes, so its largest account uses a twenty-fifth of this.
    std::int64_t calendarEventBytesPerAccount = std::int64_t(512) * 1024 * 1024;
};

// A byte quota as its refusal names it: "128 MB", or the bytes below one MB.
inline std::string quotaSizeText(std::int64_t bytes)
{
    constexpr std::int64_t mebibyte = 1024 * 1024;
    return bytes >= mebibyte ? std::to_string(bytes / mebibyte) + " MB" : std::to_string(bytes) + " bytes";
}

} // namespace pelorin::cloud
