/*
 * Computes MD5 digests of data fed in pieces. AddData() joins each piece to the bytes waiting in
 * buffer_ and passes full 64-byte blocks to Transform(), which folds them into state_. bitCount_
 * records the message length and also tells how many bytes are waiting. FinalDigest() pads through
 * the same AddData(), writes out the state and resets the object for the next message.
 */
#include "platform/CMD5.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace torv {

namespace {

// n must be 1 to 31, as a shift by 32 is undefined; kShift stays within 4 to 23.
constexpr std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

constexpr std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
constexpr std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
constexpr std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
constexpr std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// Per-step additive constants: floor(abs(sin(i + 1)) * 2^32).
constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Row is the round, column the step modulo 4: step 17 is in round 1, column 1, and rotates by 9.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

}  // namespace

void CMD5::Reset() {
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    bitCount_ = 0;
    std::memset(buffer_, 0, sizeof buffer_);
    dataAdded_ = false;
}

void CMD5::Transform(const unsigned char* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Assembles little-endian words on any host: bytes 1, 2, 0, 0 give 513. The casts come
        // before the shifts, as a byte promoted to int could overflow at 24.
        x[i] = static_cast<std::uint32_t>(block[4 * i]) |
               static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t f;
        int k;
        // Each round reads all 16 words in its own order; step 17 takes word (5 * 17 + 1) % 16 =
        // 6.
        switch (round) {
        case 0: f = F(b, c, d); k = i; break;
        case 1: f = G(b, c, d); k = (5 * i + 1) % 16; break;
        case 2: f = H(b, c, d); k = (3 * i + 5) % 16; break;
        default: f = I(b, c, d); k = (7 * i) % 16; break;
        }
        const std::uint32_t next = b + rotl(a + f + kT[i] + x[k], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void CMD5::AddData(const void* data, long long length) {
    if (length < 0)
        throw std::runtime_error("FileDigest ERROR: in CMD5::AddData(), Data Length should be >= 0!");
    // Set even for length 0, so an empty message can be digested.
    dataAdded_ = true;
    const auto* in = static_cast<const unsigned char*>(data);
    auto remaining = static_cast<std::uint64_t>(length);
    // Bytes left from earlier calls, read before the count grows: after 70 bytes, 6 are waiting.
    std::size_t used = static_cast<std::size_t>((bitCount_ >> 3) & 63);
    bitCount_ += remaining << 3;
    if (used != 0) {
        const std::size_t take = std::min<std::uint64_t>(64 - used, remaining);
        std::memcpy(buffer_ + used, in, take);
        used += take;
        in += take;
        remaining -= take;
        if (used < 64) return;
        Transform(buffer_);
    }
    while (remaining >= 64) {
        Transform(in);
        in += 64;
        remaining -= 64;
    }
    if (remaining != 0) std::memcpy(buffer_, in, static_cast<std::size_t>(remaining));
}

void CMD5::FinalDigest(unsigned char* out) {
    if (!dataAdded_)
        throw std::runtime_error("FileDigest ERROR: in CMD5::FinalDigest(), No data Added before call!");
    unsigned char lengthBytes[8];
    // Copied now, because adding the padding raises bitCount_.
    const std::uint64_t bits = bitCount_;
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<unsigned char>(bits >> (8 * i));

    static const unsigned char kPadding[64] = {0x80};
    const std::size_t used = static_cast<std::size_t>((bits >> 3) & 63);
    // Pads to 56 bytes modulo 64, leaving 8 for the length. With 3 bytes used it adds 53; with 60
    // it adds 60 and runs into a second block. The most is 64, at 56 used, which kPadding just
    // covers.
    const std::size_t padLength = used < 56 ? 56 - used : 120 - used;
    AddData(kPadding, static_cast<long long>(padLength));
    AddData(lengthBytes, 8);

    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<unsigned char>(state_[i] >> (8 * j));
    // Also clears dataAdded_, so another FinalDigest() without new data throws.
    Reset();
}

Md5Bytes md5(const void* data, std::size_t length) {
    CMD5 digest;
    digest.AddData(data, static_cast<long long>(length));
    Md5Bytes out{};
    digest.FinalDigest(out.data());
    return out;
}

}  // namespace torv
