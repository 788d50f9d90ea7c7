// MD5 message digest (RFC 1321) behind a small abstract digest interface.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace torv {

class Digest {
public:
    virtual ~Digest() = default;
    virtual void AddData(const void* data, long long length) = 0;
    virtual void FinalDigest(unsigned char* out) = 0;
    virtual void Reset() = 0;

protected:
    virtual void Transform(const unsigned char* block) = 0;
};

class CMD5 final : public Digest {
public:
    CMD5() { Reset(); }
    // Throws std::runtime_error for a negative length.
    void AddData(const void* data, long long length) override;
    // Throws std::runtime_error when no data was added since the last reset;
    // writes 16 bytes and resets.
    void FinalDigest(unsigned char* out) override;
    void Reset() override;

protected:
    void Transform(const unsigned char* block) override;

private:
    std::uint32_t state_[4];
    std::uint64_t bitCount_;
    unsigned char buffer_[64];
    bool dataAdded_;
};

using Md5Bytes = std::array<unsigned char, 16>;
Md5Bytes md5(const void* data, std::size_t length);

}  // namespace torv
