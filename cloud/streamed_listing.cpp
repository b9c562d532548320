#include "cloud/streamed_listing.h"

#include "cloud/page_tokens.h"

#include <utility>

namespace pelorin::cloud {

StreamedListing::StreamedListing(std::unique_ptr<CloudStore::Snapshot> snapshot, std::string member, RowJson rowJson)
    : m_snapshot(std::move(snapshot)), m_member(std::move(member)), m_rowJson(std::move(rowJson))
{
}

Statement& StreamedListing::query(const QString& sql)
{
    m_rows.emplace(m_snapshot->database(), sql);
    return *m_rows;
}

void StreamedListing::pageBy(std::size_t pageSize, std::string listing, RowPosition position)
{
    m_pageSize = pageSize;
    m_listing = std::move(listing);
    m_position = std::move(position);
}

AnswerPieces StreamedListing::pieces(std::shared_ptr<StreamedListing> listing)
{
    return [listing = std::move(listing)](std::string& out) { return listing->next(out); };
}

bool StreamedListing::next(std::string& out)
{
    if (!m_started) {
        out += "{" + Json(m_member).dump() + ":[";
        m_started = true;
    }
    // A few rows at a time, and no more once the piece is full: rows may be large.
    for (int i = 0; i < rowsPerPiece && out.size() < streamedPieceBytes; ++i) {
        if (!m_rows->step()) {
            out += "]}";
            return false;
        }
        if (m_pageSize > 0 && m_written == m_pageSize) {
            // A row past the page: the caller asks for it with the token.
            out += "],\"nextPageToken\":" + Json(page_tokens::encode(m_lastPosition, m_listing)).dump() + "}";
            return false;
        }
        if (m_written++ > 0)
            out += ',';
        out += m_rowJson(*m_rows).dump(-1, ' ', false, Json::error_handler_t::replace);
        if (m_pageSize > 0)
            m_lastPosition = m_position(*m_rows);
    }
    return true;
}

} // namespace pelorin::cloud
