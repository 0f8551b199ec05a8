// MD5 message digest (RFC 1321).  Used only for the two save check keys, as
// a tamper check of the coin balance and item counts, not as security.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MD5 {
public:
    // Digests the bytes at once.
    explicit MD5(const std::string& bytes);
    MD5(const void* data, std::size_t length);

    // The 16 digest bytes.
    const std::uint8_t* digest() const { return digest_; }
    // The digest as 32 lowercase hex digits.
    std::string hexdigest() const;
    // Same as hexdigest().
    std::string md5() const { return hexdigest(); }

private:
    void compute(const std::uint8_t* data, std::size_t length);

    std::uint8_t digest_[16];
};
