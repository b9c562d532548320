#pragma once

#include <httplib.h>

#include <functional>
#include <string>

namespace pelorin::cloud {

// The next part of an answer that is written out while it is read: appends it to out and
// returns false once nothing follows. Called on the worker that sends the answer, after the
// handler has returned, so it must own whatever it reads from (a store snapshot). What it
// throws cuts the answer off: the caller sees a broken connection, never a partial success.
using AnswerPieces = std::function<bool(std::string& out)>;

// Sends the answer in chunks of about streamedPieceBytes, so that it is never held whole.
void answerStreamed(httplib::Response& response, int status, const std::string& contentType, AnswerPieces pieces);

inline constexpr size_t streamedPieceBytes = 256 * 1024;

} // namespace pelorin::cloud
