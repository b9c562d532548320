/*
 * Spreads incoming data over fixed blocks and joins them at the end.
 */
#include "cloud/body_buffer.h"

#include <algorithm>

namespace pelorin::cloud {

bool BodyBuffer::append(const char* data, size_t length)
{
    // Compared by subtraction because m_size + length could wrap; m_size never exceeds m_cap, so
    // the difference cannot.
    if (length > m_cap - m_size)
        return false;
    m_size += length;
    while (length > 0) {
        if (m_blocks.empty() || m_blocks.back().size() == blockBytes) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(blockBytes);
        }
        std::string& block = m_blocks.back();
        const size_t part = std::min(length, blockBytes - block.size());
        block.append(data, part);
        data += part;
        length -= part;
    }
    return true;
}

std::string BodyBuffer::take()
{
    if (m_blocks.size() == 1)
        return std::move(m_blocks.front());
    std::string whole;
    whole.reserve(m_size);
    for (std::string& block : m_blocks) {
        whole += block;
        // Clearing the string could keep its capacity; the swap frees it before the next block is
        // copied.
        std::string().swap(block);
    }
    m_blocks.clear();
    m_size = 0;
    return whole;
}

} // namespace pelorin::cloud
