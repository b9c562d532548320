#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pelorin::cloud {

// Collects a request body of unknown length up to a cap in fixed blocks, so that it never holds
// more than the cap: a growing string would copy itself into one twice as large, holding both.
class BodyBuffer {
public:
    explicit BodyBuffer(size_t cap) : m_cap(cap) { }

    // False, keeping nothing more, when the data would take the body past the cap.
    bool append(const char* data, size_t length);
    size_t size() const { return m_size; }
    // The whole body in one string; the blocks are let go one by one as they are copied.
    std::string take();

    static constexpr size_t blockBytes = 256 * 1024;

private:
    size_t m_cap;
    size_t m_size = 0;
    std::vector<std::string> m_blocks;
};

} // namespace pelorin::cloud
