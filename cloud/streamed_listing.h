#pragma once

#include "app/store/statement.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/streamed_answer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pelorin::cloud {

// The rows of one query as {"<member>": [...]}, read from their own snapshot a few at a time as
// the answer is sent, so that neither the store is held nor the answer built whole. The text is
// the same as the whole document dumped at once. A paged listing ends after its page with
// "nextPageToken" when the query has more rows.
class StreamedListing {
public:
    using RowJson = std::function<Json(Statement& row)>;
    // Where the next page starts after a row: what its token carries.
    using RowPosition = std::function<Json(Statement& row)>;

    StreamedListing(std::unique_ptr<CloudStore::Snapshot> snapshot, std::string member, RowJson rowJson);

    // The snapshot's database: what the caller checks before it lists.
    Database& database() { return m_snapshot->database(); }
    // Prepares the listing's query; bind its values on the statement returned. A paged query
    // asks for one row more than its page (LIMIT pageSize + 1), by which the page knows a next.
    Statement& query(const QString& sql);
    // Answers at most pageSize rows; when another follows, "nextPageToken" holds the position of
    // the last one answered, in a token of the listing (page_tokens).
    void pageBy(std::size_t pageSize, std::string listing, RowPosition position);
    // Hands the listing to the answer (CallContext::streamedResult).
    static AnswerPieces pieces(std::shared_ptr<StreamedListing> listing);

private:
    static constexpr int rowsPerPiece = 64;

    bool next(std::string& out);

    std::unique_ptr<CloudStore::Snapshot> m_snapshot;
    std::optional<Statement> m_rows; // ends before its snapshot
    std::string m_member;
    RowJson m_rowJson;
    std::size_t m_pageSize = 0; // 0: every row
    std::string m_listing;
    RowPosition m_position;
    Json m_lastPosition;
    std::size_t m_written = 0;
    bool m_started = false;
};

} // namespace pelorin::cloud
