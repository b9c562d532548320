// The OpenSSL functions libapp.so calls, each loading OpenSSL's libcrypto at the first call of
// any of them instead of with the library: the start calls none, and binding libcrypto's own
// symbols when it is loaded costs the start a tenth of its instructions. The library links
// these in place of libcrypto; test programs link libcrypto itself.

#include <QDebug>
#include <QLibrary>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>
#include <type_traits>

namespace {

QFunctionPointer cryptoFunction(const char* name)
{
    // Kept loaded for the rest of the process, as a linked library would be.
    static QLibrary* const library = [] {
        auto* crypto = new QLibrary(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
        if (!crypto->load())
            qWarning().noquote() << QStringLiteral("OpenSSL's libcrypto cannot be loaded:") << crypto->errorString();
        return crypto;
    }();
    return library->isLoaded() ? library->resolve(name) : nullptr;
}

// Calls libcrypto's function of that name; without libcrypto, the failure OpenSSL itself reports
// (0 or a null pointer), which every caller already handles.
template <auto Self, typename... Args> auto forward(const char* name, Args... args)
{
    using Function = decltype(Self);
    using Result = std::invoke_result_t<Function, Args...>;
    static const auto real = reinterpret_cast<Function>(cryptoFunction(name));
    if (!real) {
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return Result{};
    }
    return real(args...);
}

} // namespace

EVP_MD_CTX* EVP_MD_CTX_new(void)
{
    return forward<&EVP_MD_CTX_new>("EVP_MD_CTX_new");
}

void EVP_MD_CTX_free(EVP_MD_CTX* ctx)
{
    forward<&EVP_MD_CTX_free>("EVP_MD_CTX_free", ctx);
}

const EVP_MD* EVP_sha256(void)
{
    return forward<&EVP_sha256>("EVP_sha256");
}

int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type, ENGINE* impl)
{
    return forward<&EVP_Digest>("EVP_Digest", data, count, md, size, type, impl);
}

int EVP_DigestInit_ex(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* impl)
{
    return forward<&EVP_DigestInit_ex>("EVP_DigestInit_ex", ctx, type, impl);
}

int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* d, size_t cnt)
{
    return forward<&EVP_DigestUpdate>("EVP_DigestUpdate", ctx, d, cnt);
}

int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s)
{
    return forward<&EVP_DigestFinal_ex>("EVP_DigestFinal_ex", ctx, md, s);
}

EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void)
{
    return forward<&EVP_CIPHER_CTX_new>("EVP_CIPHER_CTX_new");
}

void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* c)
{
    forward<&EVP_CIPHER_CTX_free>("EVP_CIPHER_CTX_free", c);
}

int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr)
{
    return forward<&EVP_CIPHER_CTX_ctrl>("EVP_CIPHER_CTX_ctrl", ctx, type, arg, ptr);
}

const EVP_CIPHER* EVP_aes_256_gcm(void)
{
    return forward<&EVP_aes_256_gcm>("EVP_aes_256_gcm");
}

int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                       const unsigned char* iv)
{
    return forward<&EVP_EncryptInit_ex>("EVP_EncryptInit_ex", ctx, cipher, impl, key, iv);
}

int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl)
{
    return forward<&EVP_EncryptUpdate>("EVP_EncryptUpdate", ctx, out, outl, in, inl);
}

int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl)
{
    return forward<&EVP_EncryptFinal_ex>("EVP_EncryptFinal_ex", ctx, out, outl);
}

int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                       const unsigned char* iv)
{
    return forward<&EVP_DecryptInit_ex>("EVP_DecryptInit_ex", ctx, cipher, impl, key, iv);
}

int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl)
{
    return forward<&EVP_DecryptUpdate>("EVP_DecryptUpdate", ctx, out, outl, in, inl);
}

int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl)
{
    return forward<&EVP_DecryptFinal_ex>("EVP_DecryptFinal_ex", ctx, outm, outl);
}

int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter,
                      const EVP_MD* digest, int keylen, unsigned char* out)
{
    return forward<&PKCS5_PBKDF2_HMAC>("PKCS5_PBKDF2_HMAC", pass, passlen, salt, saltlen, iter, digest, keylen, out);
}

int RAND_bytes(unsigned char* buf, int num)
{
    return forward<&RAND_bytes>("RAND_bytes", buf, num);
}
