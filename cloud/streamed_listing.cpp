#include "cloud/streamed_listing.h"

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
    for (int i = 0; i < rowsPerPiece; ++i) {
        if (!m_rows->step()) {
            out += "]}";
            return false;
        }
        if (!std::exchange(m_first, false))
            out += ',';
        out += m_rowJson(*m_rows).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return true;
}

} // namespace pelorin::cloud
