#include "app/sharing/shared_request_id.h"

#include "app/core/errors.h"

#include <QUuid>
#include <openssl/rand.h>

#include <array>
#include <cstring>

namespace pelorin {

namespace {

constexpr int kSharedRequestIdBytes = 16;
constexpr int kSharedRequestIdsPerBlock = 64;

// Random bytes not yet handed out; each id's bytes are wiped as they leave, and the block is
// filled again only once all are used, so no bytes serve two ids. One block per thread; a process
// the program starts runs another program, so no copy of a block hands out ids elsewhere.
struct SharedRequestIdBlock {
    std::array<unsigned char, kSharedRequestIdBytes * kSharedRequestIdsPerBlock> bytes{};
    int next = kSharedRequestIdsPerBlock;
};

SharedRequestIdBlock& sharedRequestIdBlock()
{
    thread_local SharedRequestIdBlock block;
    return block;
}

// False when the generator gave nothing; the block then stays empty.
bool sharedRequestIdsFilled(SharedRequestIdBlock& block)
{
    if (block.next < kSharedRequestIdsPerBlock)
        return true;
    if (RAND_bytes(block.bytes.data(), int(block.bytes.size())) != 1)
        return false;
    block.next = 0;
    return true;
}

} // namespace

void prepareSharedRequestIds()
{
    // A generator that fails now fails the first save too, which reports it.
    sharedRequestIdsFilled(sharedRequestIdBlock());
}

QString newSharedRequestId()
{
    SharedRequestIdBlock& block = sharedRequestIdBlock();
    if (!sharedRequestIdsFilled(block))
        throw StateError(QStringLiteral("No secure random bytes for a request id."));
    unsigned char* taken = block.bytes.data() + kSharedRequestIdBytes * block.next++;
    std::array<char, kSharedRequestIdBytes> id;
    std::memcpy(id.data(), taken, id.size());
    std::memset(taken, 0, kSharedRequestIdBytes);
    // Version 4, RFC 4122 variant: the form QUuid::createUuid gives.
    id[6] = char((id[6] & 0x0f) | 0x40);
    id[8] = char((id[8] & 0x3f) | 0x80);
    return QUuid::fromRfc4122(QByteArrayView(id.data(), id.size())).toString(QUuid::WithoutBraces);
}

} // namespace pelorin
