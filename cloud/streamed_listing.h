#pragma once

#include "app/store/statement.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/streamed_answer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pelorin::cloud {

// The rows of one query as {"<member>": [...]}, read from their own snapshot a few at a time as
// the answer is sent, so that neither the store is held nor the answer built whole. The text is
// the same as the whole document dumped at once.
class StreamedListing {
public:
    using RowJson = std::function<Json(Statement& row)>;

    StreamedListing(std::unique_ptr<CloudStore::Snapshot> snapshot, std::string member, RowJson rowJson);

    // The snapshot's database: what the caller checks before it lists.
    Database& database() { return m_snapshot->database(); }
    // Prepares the listing's query; bind its values on the statement returned.
    Statement& query(const QString& sql);
    // Hands the listing to the answer (CallContext::streamedResult).
    static AnswerPieces pieces(std::shared_ptr<StreamedListing> listing);

private:
    static constexpr int rowsPerPiece = 64;

    bool next(std::string& out);

    std::unique_ptr<CloudStore::Snapshot> m_snapshot;
    std::optional<Statement> m_rows; // ends before its snapshot
    std::string m_member;
    RowJson m_rowJson;
    bool m_started = false;
    bool m_first = true;
};

} // namespace pelorin::cloud
