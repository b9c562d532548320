/*
 * Exercises signed ID tokens from minting to verification. Most tests mint with the issuer or
 * assemble a token by hand with signToken(), then pass it to a verifier that shares the same
 * secret and project. Hand-made tokens are needed for flaws that the issuer would not produce.
 * Times come from the test environment's clock, so expiry is tested by advancing it rather than by
 * waiting. The remaining tests cover the base64url decoder and the combination of remembered
 * tokens with revocations.
 */
#include "app/core/errors.h"
#include "cloud/id_token.h"
#include "cloud/token_issuer.h"
#include "cloud/token_revocations.h"
#include "cloud/token_signer.h"
#include "cloud/token_verifier.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace pelorin::test {

namespace {

using cloud::Json;

const QByteArray tokenSecret = QByteArrayLiteral("token-test-secret-0123456789abcdefgh");
const QString project = QStringLiteral("pelorin-local");

// Builds a token without the issuer: header and payload are each encoded, joined by a dot, and
// that text is signed. Any JSON can be signed this way, so a test can show that the verifier
// refuses a bad claim even under a correct signature.
std::string signToken(const Json& header, const Json& payload, const QByteArray& secret = tokenSecret)
{
    const QByteArray input = cloud::id_token::encodeBase64Url(QByteArray::fromStdString(header.dump())) + '.'
        + cloud::id_token::encodeBase64Url(QByteArray::fromStdString(payload.dump()));
    return (input + '.' + cloud::TokenSigner(secret).sign(input.toStdString())).toStdString();
}

} // namespace

class TokenTest : public TestEnvironment {
protected:
    qint64 now() { return time().now().toSecsSinceEpoch(); }

    // A payload that passes every check, taken at the current test time. Tests change one thing in
    // it at a time, so it must stay acceptable when the verifier gains a rule.
    Json validPayload()
    {
        return Json{{"iss", "https://securetoken.google.com/pelorin-local"},
                    {"aud", "pelorin-local"},
                    {"auth_time", now()},
                    {"user_id", "uid-1"},
                    {"sub", "uid-1"},
                    {"iat", now()},
                    {"exp", now() + 3600}};
    }

    const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const cloud::TokenIssuer issuer{tokenSecret, project};
    const cloud::TokenVerifier verifier{tokenSecret, project};
};

TEST_F(TokenTest, SignaturesFollowHs256)
{
    // The HS256 example of RFC 7515, appendix A.1.
    const auto key = cloud::id_token::decodeBase64Url(
        "AyM1SysPpbyDfgZld3umj1qzKObwVMkoqQ-EstJQLr_T-1qS0gZH75aKtMN3Yj0iPS4hcgUuTwjAzZr1Z9CAow");
    ASSERT_TRUE(key);
    // sign() takes the encoded text, not the JSON. HMAC-SHA256 gives 32 bytes, which make 43
    // base64url characters without padding.
    EXPECT_EQ(cloud::TokenSigner(*key).sign(
                  "eyJ0eXAiOiJKV1QiLA0KICJhbGciOiJIUzI1NiJ9."
                  "eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVlfQ"),
              QByteArray("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
}

TEST_F(TokenTest, AMintedTokenCarriesItsSubjectAndClaims)
{
    const std::string token = issuer.mint({QStringLiteral("uid-7"), QStringLiteral("crew@example.com"), false,
                                           Json{{"admin", true}, {"boats", {"b1", "b2"}}, {"level", "yes"}}},
                                          std::chrono::minutes(30));

    const auto caller = verifier.verify(token);
    ASSERT_TRUE(caller);
    EXPECT_EQ(caller->uid, QStringLiteral("uid-7"));
    EXPECT_EQ(caller->email, QStringLiteral("crew@example.com"));
    EXPECT_FALSE(caller->emailVerified);
    EXPECT_EQ(caller->claims, (Json{{"admin", true}, {"boats", {"b1", "b2"}}, {"level", "yes"}}));
    EXPECT_TRUE(caller->hasTrueClaim("admin"));
    // The claim exists but holds the text "yes"; only a JSON true counts.
    EXPECT_FALSE(caller->hasTrueClaim("level"));
    EXPECT_FALSE(caller->hasTrueClaim("missing"));
    EXPECT_EQ(caller->issuedAt, now());
    // Thirty minutes are 1800 seconds, counted from the time of minting.
    EXPECT_EQ(caller->expiresAt, now() + 1800);

    // The payload is what the vendor's tokens carry, so clients that read it find the same claims.
    const auto dot = token.find('.');
    // Cuts out the part between the first and the last dot. In "h.p.s" the dots are at 1 and 3, so
    // the length is 3 - 1 - 1 = 1 and the result is "p".
    const auto payload = cloud::id_token::decodeBase64Url(
        std::string_view(token).substr(dot + 1, token.rfind('.') - dot - 1));
    ASSERT_TRUE(payload);
    const Json claims = Json::parse(payload->toStdString());
    EXPECT_EQ(claims.at("iss"), "https://securetoken.google.com/pelorin-local");
    EXPECT_EQ(claims.at("aud"), "pelorin-local");
    EXPECT_EQ(claims.at("sub"), "uid-7");
    EXPECT_EQ(claims.at("user_id"), "uid-7");
    EXPECT_EQ(claims.at("auth_time"), now());
    EXPECT_EQ(claims.at("email_verified"), false);

    const auto anonymous = verifier.verify(issuer.mint({QStringLiteral("uid-8"), {}, false, Json::object()}));
    ASSERT_TRUE(anonymous);
    EXPECT_TRUE(anonymous->email.isEmpty());
    EXPECT_TRUE(anonymous->claims.empty());
}

TEST_F(TokenTest, MintingRefusesWhatWouldMakeABadToken)
{
    EXPECT_THROW(issuer.mint({QString(), {}, false, Json::object()}), ArgumentError);
    EXPECT_THROW(issuer.mint({QStringLiteral("u"), {}, false, Json::object()}, std::chrono::seconds(0)), ArgumentError);
    // Claims of the caller's choosing must not replace those the issuer writes itself, such as the
    // subject or the expiry.
    for (const char* reserved : {"sub", "email", "firebase", "exp"})
        EXPECT_THROW(issuer.mint({QStringLiteral("u"), {}, false, Json{{reserved, "x"}}}), ArgumentError) << reserved;
    EXPECT_THROW(issuer.mint({QStringLiteral("u"), {}, false, Json::array({1})}), ArgumentError);
}

TEST_F(TokenTest, TheVerifierRefusesEveryFlaw)
{
    const std::string good = signToken(header, validPayload());
    // The unchanged token has to pass first; otherwise the refusals below would prove nothing
    // about the flaw each one names.
    ASSERT_TRUE(verifier.verify(good));
    const std::string goodHeader = good.substr(0, good.find('.'));
    const std::string goodSignature = good.substr(good.rfind('.') + 1);

    // Keeps the last dot, so "h.p.s" becomes "h.p." and still has three parts, the third one
    // empty.
    const auto withoutSignature = [](const std::string& token) { return token.substr(0, token.rfind('.') + 1); };
    const auto payloadWith = [&](const std::function<void(Json&)>& change) {
        Json payload = validPayload();
        change(payload);
        return payload;
    };
    // Signs after the change, so the signature is right and only the check of the claims can
    // refuse the token.
    const auto withPayload = [&](const std::function<void(Json&)>& change) {
        return signToken(header, payloadWith(change));
    };
    struct Case {
        const char* label;
        std::string token;
    };
    // Each row is refused for its own flaw. Re-encoding the signature in standard base64 always
    // alters it, since 32 bytes then end in one "=". The expired row sets exp to exactly now, so a
    // token is good only while now is before exp. The rows 60 seconds in the future show that a
    // minute of clock difference is not tolerated. The largest quint64 does not fit a signed
    // 64-bit time and must not wrap round to a usable one.
    const Case cases[] = {
        {"empty", ""},
        {"two parts", good.substr(0, good.rfind('.'))},
        {"four parts", good + ".x"},
        {"empty signature", withoutSignature(good)},
        {"padded signature", good + "="},
        {"signature in standard base64",
         withoutSignature(good)
             + QByteArray::fromBase64(QByteArray::fromStdString(goodSignature), QByteArray::Base64UrlEncoding)
                   .toBase64()
                   .toStdString()},
        {"payload changed after signing",
         goodHeader + "."
             + cloud::id_token::encodeBase64Url(
                   QByteArray::fromStdString(payloadWith([](Json& p) { p["sub"] = p["user_id"] = "uid-2"; }).dump()))
                   .toStdString()
             + "." + goodSignature},
        {"other secret", signToken(header, validPayload(), QByteArrayLiteral("another-secret-0123456789abcdefghij"))},
        {"alg none", withoutSignature(signToken({{"alg", "none"}, {"typ", "JWT"}}, validPayload()))},
        {"alg none, signed", signToken({{"alg", "none"}}, validPayload())},
        {"alg HS512", signToken({{"alg", "HS512"}}, validPayload())},
        {"typ other", signToken({{"alg", "HS256"}, {"typ", "JWE"}}, validPayload())},
        {"header not JSON", cloud::id_token::encodeBase64Url("alg").toStdString() + good.substr(good.find('.'))},
        {"wrong issuer", withPayload([](Json& p) { p["iss"] = "https://securetoken.google.com/other"; })},
        {"wrong audience", withPayload([](Json& p) { p["aud"] = "other"; })},
        {"audience as list", withPayload([](Json& p) { p["aud"] = Json::array({"pelorin-local"}); })},
        {"no subject", withPayload([](Json& p) { p.erase("sub"); })},
        {"empty subject", withPayload([](Json& p) {
             // Both names of the subject change together, so the row tests the empty value and not
             // a mismatch between them.
             p["sub"] = "";
             p["user_id"] = "";
         })},
        {"long subject", withPayload([](Json& p) { p["sub"] = p["user_id"] = std::string(129, 'u'); })},
        {"user_id differs", withPayload([](Json& p) { p["user_id"] = "uid-2"; })},
        {"no expiry", withPayload([](Json& p) { p.erase("exp"); })},
        {"expiry as text", withPayload([&](Json& p) { p["exp"] = std::to_string(now() + 3600); })},
        {"expiry with a fraction", withPayload([&](Json& p) { p["exp"] = double(now()) + 3600.5; })},
        {"expiry beyond range", withPayload([](Json& p) { p["exp"] = std::numeric_limits<quint64>::max(); })},
        {"expired", withPayload([&](Json& p) { p["exp"] = now(); })},
        {"issued in the future", withPayload([&](Json& p) { p["iat"] = now() + 60; })},
        {"signed in in the future", withPayload([&](Json& p) { p["auth_time"] = now() + 60; })},
        {"no auth_time", withPayload([](Json& p) { p.erase("auth_time"); })},
        {"email not text", withPayload([](Json& p) { p["email"] = 5; })},
        {"email_verified not boolean", withPayload([](Json& p) { p["email_verified"] = "true"; })},
        {"payload an array", signToken(header, Json::array({validPayload()}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(verifier.verify(c.token));
    }
}

TEST_F(TokenTest, Base64UrlDecodingIsStrict)
{
    EXPECT_EQ(cloud::id_token::decodeBase64Url("aGk"), QByteArray("hi"));
    // The characters stand for 62, 63 and 60, in bits 111110 111111 111100. The first 16 bits are
    // the bytes fb and ff, and the two left over are zero.
    EXPECT_EQ(cloud::id_token::decodeBase64Url("-_8"), QByteArray("\xfb\xff", 2));
    // In turn: padding, the two characters of standard base64, a foreign character, a lone
    // character whose 6 bits cannot fill a byte, and a space.
    for (const char* text : {"aGk=", "a+8", "a/8", "aGk!", "a", "aG k"})
        EXPECT_FALSE(cloud::id_token::decodeBase64Url(text)) << text;
    // Every byte value at every position of the last group, against Qt's encoder.
    QByteArray bytes;
    // 7 shares no factor with 256, so the first 256 steps append each byte value once. Growing by
    // one byte a step also takes the length through all three remainders of a group of three.
    for (int i = 0; i < 259; ++i) {
        bytes.append(char(i * 7 + 3));
        EXPECT_EQ(cloud::id_token::decodeBase64Url(cloud::id_token::encodeBase64Url(bytes).toStdString()), bytes) << i;
    }
}

TEST_F(TokenTest, ATokenVerifiedBeforeIsCheckedAgainstTheTimeAndTheRevocationsOnEveryCall)
{
    // Issuer and verifier hold a pointer to this object. It is declared first and so destroyed
    // last.
    cloud::TokenRevocations revocations;
    const cloud::TokenIssuer issuing{tokenSecret, project, &revocations};
    const cloud::TokenVerifier verifying{tokenSecret, project, &revocations};
    const std::string expiring = issuing.mint({QStringLiteral("uid-1"), {}, false, Json::object()},
                                              std::chrono::minutes(5));
    ASSERT_TRUE(verifying.verify(expiring));
    time().advance(std::chrono::minutes(4));
    EXPECT_TRUE(verifying.verify(expiring));
    time().advance(std::chrono::minutes(1));
    // The clock now stands at 4 + 1 = 5 minutes, exactly the expiry. Two earlier successes with
    // this very token must not carry it past that point.
    EXPECT_FALSE(verifying.verify(expiring));

    const std::string revoked = issuing.mint({QStringLiteral("uid-2"), {}, false, Json{{"admin", true}}});
    ASSERT_TRUE(verifying.verify(revoked));
    revocations.expireAll();
    // The token has most of its lifetime left, so only the revocation can refuse it.
    EXPECT_FALSE(verifying.verify(revoked));

    // One flipped character of a token already verified is a token of its own, refused.
    const std::string good = issuing.mint({QStringLiteral("uid-3"), {}, false, Json::object()});
    // This token was minted after expireAll() with no advance() in between, and it must verify:
    // revoking covers only the tokens issued before it.
    ASSERT_TRUE(verifying.verify(good));
    // One position in each part: the first character of the header, the third of the payload and
    // the last of the signature.
    for (const size_t at : {size_t(0), good.find('.') + 3, good.size() - 1}) {
        std::string changed = good;
        // Swapping in "A", or "B" where an "A" stands, always makes a difference. The last
        // signature character carries 4 bits of the signature and 2 spare ones, so "A" to "B"
        // there touches only a spare bit, and a lenient decoder would see the same signature.
        changed[at] = changed[at] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(verifying.verify(changed)) << at;
    }

    // Past the tokens it keeps, every token still verifies with its own claims.
    std::vector<std::string> many;
    // Ten more tokens than the memo keeps, so it has to cope with being full. Each carries its
    // index as a claim, which would expose an answer taken from another token.
    for (size_t i = 0; i < cloud::TokenClaimsMemo::maxTokens + 10; ++i)
        many.push_back(issuing.mint({QStringLiteral("uid-%1").arg(i), {}, false, Json{{"n", i}}}));
    for (size_t i = 0; i < many.size(); i += 97) {
        const auto caller = verifying.verify(many[i]);
        ASSERT_TRUE(caller) << i;
        EXPECT_EQ(caller->uid, QStringLiteral("uid-%1").arg(i));
        EXPECT_EQ(caller->claims.at("n"), i);
    }
    // A second pass with another stride, 0, 101, 202 after 0, 97, 194, mixes tokens seen in the
    // first pass with new ones.
    for (size_t i = 0; i < many.size(); i += 101)
        EXPECT_EQ(verifying.verify(many[i])->claims.at("n"), i);
    // A token too long to be kept is read afresh each time.
    const std::string long_ = issuing.mint(
        {QStringLiteral("uid-4"), {}, false, Json{{"note", std::string(5000, 'n')}}});
    // Guards the test itself: if the limit were raised above this token's length, the loop below
    // would no longer cover the path for long tokens.
    ASSERT_GT(long_.size(), cloud::TokenClaimsMemo::maxTokenBytes);
    // Two calls, because a wrongly kept token would show only on the second.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(verifying.verify(long_)->claims.at("note").get<std::string>().size(), 5000u);
}

TEST_F(TokenTest, HeadersOfOtherIssuersVerify)
{
    // A header may lack typ or carry an additional kid, whereas a typ other than JWT is refused in
    // TheVerifierRefusesEveryFlaw.
    for (const Json& other : {Json{{"typ", "JWT"}, {"alg", "HS256"}}, Json{{"alg", "HS256"}},
                              Json{{"alg", "HS256"}, {"typ", "JWT"}, {"kid", "k1"}}}) {
        SCOPED_TRACE(other.dump());
        const auto caller = verifier.verify(signToken(other, validPayload()));
        ASSERT_TRUE(caller);
        EXPECT_EQ(caller->uid, QStringLiteral("uid-1"));
    }
}

} // namespace pelorin::test
