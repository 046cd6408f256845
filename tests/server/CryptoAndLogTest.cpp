/*
 * Checks that log redaction hides secrets and addresses but keeps the rest of a line, that
 * password hashes are salted and malformed ones rejected, and that room tokens are bound to their
 * exact inputs.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "server/Crypto.h"
#include "server/ServerLog.h"

namespace {

TEST(RedactTest, SecretsAndAddressesNeverReachTheLog) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only the value goes, its quotes included; the delimiter after it stays. The last row holds
    // no secret and must pass unchanged.
    const std::vector<Case> cases = {
        {"login password=hunter2 ok", "login password=[redacted] ok"},
        {"{\"token\": \"abc.def\", \"n\": 1}", "{\"token\": [redacted], \"n\": 1}"},
        {"Ticket: T-1234; next", "Ticket: [redacted]; next"},
        {"mail from ann.b+x@example.co.uk arrived", "mail from [e-mail] arrived"},
        {"room r1 created by u1", "room r1 created by u1"},
    };
    for (const Case& c : cases) EXPECT_EQ(server::Redact(c.in), c.out) << c.in;
    // The second half goes through LogInfo, which shows that redaction happens on the logging path
    // itself.
    engine::LogCapture capture;
    server::LogInfo("auth token=s3cret for bob@example.org");
    ASSERT_EQ(capture.Infos().size(), 1u);
    EXPECT_EQ(capture.Infos()[0].find("s3cret"), std::string::npos);
    EXPECT_EQ(capture.Infos()[0].find("bob@"), std::string::npos);
}

TEST(CryptoTest, PasswordHashesAreSaltedAndChecked) {
    const std::string a = server::HashPassword("pw", 1000), b = server::HashPassword("pw", 1000);
    EXPECT_NE(a, b);  // a fresh salt each time
    EXPECT_TRUE(server::VerifyPassword("pw", a));
    EXPECT_FALSE(server::VerifyPassword("pW", a));
    // Malformed hashes must give false and not throw, a count of zero included.
    for (const char* broken :
         {"", "pbkdf2-sha256$", "pbkdf2-sha256$0$00$00", "md5$1$aa$bb", "pbkdf2-sha256$1000$zz$00"})
        EXPECT_FALSE(server::VerifyPassword("pw", broken)) << broken;
}

TEST(CryptoTest, TokenTriplesCannotBeShiftedIntoEachOther) {
    // "ab" + "c" and "a" + "bc" must not give the same token.
    const std::string key(32, 'k');
    const std::string t = server::IssueRoomToken(key, "ab", "c", 2000000000);
    EXPECT_EQ(server::CheckRoomToken(key, "ab", "c", t, 1), server::TokenCheck::Ok);
    EXPECT_EQ(server::CheckRoomToken(key, "a", "bc", t, 1), server::TokenCheck::Invalid);
    // A changed expiry breaks the MAC.
    std::string later = t;
    // The token starts with its expiry in decimal, so this turns 2000000000 into 3000000000.
    later[0] = '3';
    EXPECT_EQ(server::CheckRoomToken(key, "ab", "c", later, 1), server::TokenCheck::Invalid);
}

}  // namespace
