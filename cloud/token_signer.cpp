/*
 * Computes HMAC-SHA256 with OpenSSL's EVP_MAC interface. The constructor sets the key once in a
 * context that is only copied afterwards; sign() feeds the input to its own copy and encodes the
 * result.
 */
#include "cloud/token_signer.h"

#include "app/core/errors.h"
#include "cloud/id_token.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>

namespace pelorin::cloud {

namespace {

[[noreturn]] void cannotSign()
{
    throw StateError(QStringLiteral("Cannot sign the token."));
}

} // namespace

// A context holding the key, copied for each signature so that threads never share one.
struct TokenSigner::Keyed {
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* context = nullptr;
    ~Keyed()
    {
        // Both calls accept null, so this also cleans up when the constructor throws with only
        // some of the members set.
        EVP_MAC_CTX_free(context);
        EVP_MAC_free(mac);
    }
};

TokenSigner::TokenSigner(const QByteArray& secret) : m_keyed(std::make_unique<Keyed>())
{
    m_keyed->mac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    m_keyed->context = m_keyed->mac ? EVP_MAC_CTX_new(m_keyed->mac) : nullptr;
    // The parameter takes a pointer to non-const char, hence the local array; the length 0 passed
    // below makes OpenSSL measure the string itself.
    char digest[] = OSSL_DIGEST_NAME_SHA2_256;
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
    if (!m_keyed->context
        || !EVP_MAC_init(m_keyed->context, reinterpret_cast<const unsigned char*>(secret.constData()),
                         size_t(secret.size()), parameters))
        cannotSign();
}

// Defined here because unique_ptr needs the complete Keyed to delete it.
TokenSigner::~TokenSigner() = default;

QByteArray TokenSigner::sign(std::string_view signingInput) const
{
    EVP_MAC_CTX* const context = EVP_MAC_CTX_dup(m_keyed->context);
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    size_t length = 0;
    const bool signed_ = context
        && EVP_MAC_update(context, reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size())
        && EVP_MAC_final(context, mac.data(), &length, mac.size());
    // Freed before the result is looked at, so a failed signature releases its copy too.
    EVP_MAC_CTX_free(context);
    if (!signed_)
        cannotSign();
    return id_token::encodeBase64Url(QByteArray(reinterpret_cast<const char*>(mac.data()), qsizetype(length)));
}

} // namespace pelorin::cloud
