#pragma once

#include "cloud/verified_caller.h"

#include <QtGlobal>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pelorin::cloud {

// What a token's signed bytes say, as the verifier read and checked them: the caller and the
// time the account signed in.
struct SignedClaims {
    VerifiedCaller caller;
    qint64 authTime = 0;
};

// The claims of tokens already read, by the whole token's text. A caller sends the same token
// for an hour, and reading it again on each call cost more than the rest of the check; what is
// kept depends only on those bytes, so nothing checked against the time, the signature or the
// revocations is kept. Holds at most maxTokens of at most maxTokenBytes each (ended ones go
// first, then all; a longer token is read on each call). Safe to use from any thread.
class TokenClaimsMemo {
public:
    static constexpr size_t maxTokens = 2048;
    static constexpr size_t maxTokenBytes = 4096;

    std::optional<SignedClaims> find(std::string_view token) const;
    // now: seconds since the epoch, for making room.
    void remember(std::string_view token, const SignedClaims& claims, qint64 now);

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    mutable std::mutex m_mutex;
    std::unordered_map<std::string, SignedClaims, TextHash, std::equal_to<>> m_claims;
};

} // namespace pelorin::cloud
