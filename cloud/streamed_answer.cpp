#include "cloud/streamed_answer.h"

#include <memory>

namespace pelorin::cloud {

void answerStreamed(httplib::Response& response, int status, const std::string& contentType, AnswerPieces pieces)
{
    response.status = status;
    auto next = std::make_shared<AnswerPieces>(std::move(pieces));
    response.set_chunked_content_provider(
        contentType,
        [next](size_t, httplib::DataSink& sink) {
        std::string out;
        bool more = true;
        try {
            while (more && out.size() < streamedPieceBytes)
                more = (*next)(out);
        } catch (...) {
            return false;
        }
        if (!out.empty() && !sink.write(out.data(), out.size()))
            return false;
        if (!more)
            sink.done();
        return true;
        },
        [next](bool) {
        // Whatever the pieces read from (a snapshot) is let go as soon as the answer ends.
        *next = nullptr;
    });
}

} // namespace pelorin::cloud
