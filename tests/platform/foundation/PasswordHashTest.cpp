/*
 * Tests PasswordHash texts of the form scheme$rounds$salt$key, with salt and key in base64. verify
 * is held against a fixed PBKDF2 vector and damaged forms of it, then against texts fresh from
 * make.
 */
#include <gtest/gtest.h>

#include "platform/foundation/PasswordHash.h"
#include "support/TempHome.h"

using fnd::PasswordHash;
using fnd::Secret;

TEST(PasswordHash, VerifiesAKnownVectorAndRefusesMalformedHashes) {
    mbtest::TempHome home;
    // PBKDF2-HMAC-SHA256, "password", salt "salt", 4096 rounds.
    const std::string known =
        "pbkdf2-sha256$4096$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=";
    EXPECT_TRUE(PasswordHash::verify(Secret("password"), known));
    EXPECT_FALSE(PasswordHash::verify(Secret("Password"), known));
    EXPECT_FALSE(PasswordHash::verify(Secret(""), known));
    // After the first two, each entry alters one part of the known text: scheme, rounds, salt, key
    // length or number of fields. The password is the right one throughout, so it cannot cause the
    // refusal. The short key is still valid base64, but 30 bytes instead of 32.
    for (const char* bad : {
             "",
             "password",
             "pbkdf2-sha1$4096$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=",
             "pbkdf2-sha256$40x96$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=",
             "pbkdf2-sha256$10$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=",  // too cheap
             "pbkdf2-sha256$2000000000$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=",
             "pbkdf2-sha256$4096$$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=",
             "pbkdf2-sha256$4096$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qY",  // short
             "pbkdf2-sha256$4096$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=$x",
         })
        EXPECT_FALSE(PasswordHash::verify(Secret("password"), bad)) << bad;
}

TEST(PasswordHash, EachHashHasItsOwnSaltAndHoldsNoClearText) {
    mbtest::TempHome home;
    const std::string a = PasswordHash::make(Secret("4827"));
    const std::string b = PasswordHash::make(Secret("4827"));
    // The password is the same, so only a fresh salt can make the texts differ.
    EXPECT_NE(a, b);
    // rfind with position 0 looks only at the start, so 0 means the text begins with this prefix.
    EXPECT_EQ(a.rfind("pbkdf2-sha256$" + std::to_string(PasswordHash::kIterations) + "$", 0), 0u);
    EXPECT_EQ(a.find("4827"), std::string::npos);
    EXPECT_TRUE(PasswordHash::verify(Secret("4827"), a));
    EXPECT_TRUE(PasswordHash::verify(Secret("4827"), b));
    EXPECT_FALSE(PasswordHash::verify(Secret("4828"), a));
}
