/*
 * Checks the MD5 class against fixed digests and against OpenSSL's result for the same bytes. The
 * fixed cases cover text input and repeated reads of the digest, the random ones cover binary
 * input through both constructors.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

#include "game/progress/md5.h"

namespace {

TEST(Md5, Rfc1321TestSuite) {
    struct Case {
        const char* input;
        const char* digest;
    };
    // The last two inputs need a second 64-byte block: 62 bytes plus at least 9 of padding and
    // length make 71, and 80 bytes exceed one block by themselves.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        MD5 md5{std::string(c.input)};
        EXPECT_EQ(md5.md5(), c.digest) << '"' << c.input << '"';
        // Asking again must give the same text, so reading a digest may not disturb the finished
        // state.
        EXPECT_EQ(md5.hexdigest(), md5.md5());
    }
}

std::string opensslMd5(const std::string& bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), out, &length, EVP_md5(), nullptr), 1);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half comes first and keeps its zero, so byte 0x0a becomes "0a" and 16 bytes
        // give 32 characters.
        text += hex[out[i] >> 4];
        text += hex[out[i] & 15];
    }
    return text;
}

// Random bytes (zeros and high bytes included) of every length around the
// padding boundaries at 55/56/64 bytes and of a few multi-block lengths.
TEST(Md5, MatchesOpenSslOnRandomInputs) {
    // The fixed seed repeats the same bytes on each run, so a failing length can be reproduced.
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 200; ++n) lengths.push_back(n);
    for (std::size_t n : {255u, 256u, 1000u, 4095u, 4096u, 65537u}) lengths.push_back(n);
    for (std::size_t n : lengths) {
        std::string bytes(n, '\0');
        for (char& c : bytes) c = char(byte(rng));
        ASSERT_EQ(MD5(bytes).md5(), opensslMd5(bytes)) << "length " << n;
        // The pointer form must take the length as given, since the data may contain zero bytes.
        ASSERT_EQ(MD5(bytes.data(), bytes.size()).md5(), opensslMd5(bytes)) << "length " << n;
    }
}

}  // namespace
