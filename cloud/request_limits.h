#pragma once

#include <cstddef>

namespace pelorin::cloud {

// The request body cap unless set otherwise (pelorin-cloud --max-body-bytes). The largest file
// Pelorin uploads is the drive backup: every record, with the attached files inline as Base64,
// sent as one multipart body (a few hundred bytes of framing and metadata besides). Its writer
// sets no limit, but the program reads whole-boat backup files of at most 200 MiB, so that is
// the size of backup it is built to carry; 256 MiB leaves room above it. Everything else is far
// smaller: receipts of at most 15 MiB, CV files of 5 MiB, cloud-database writes of one 180 KiB
// chunk (about 240 KiB as Base64).
inline constexpr size_t defaultMaxBodyBytes = size_t(256) * 1024 * 1024;

// The largest value the store can hold (SQLite's default length limit): no cap may go above it.
inline constexpr size_t maxStorableBytes = 1000000000;

} // namespace pelorin::cloud
