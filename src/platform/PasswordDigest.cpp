/*
 * Builds the digest that storing and checking share; swapping the two AddData calls would leave
 * existing password files matching no password.
 */
#include "platform/PasswordDigest.h"

#include <string>

namespace torv {

Md5Bytes passwordDigest(std::string_view password) {
    const std::string reversed(password.rbegin(), password.rend());
    CMD5 digest;
    digest.AddData(reversed.data(), static_cast<long long>(reversed.size()));
    digest.AddData(kPasswordSaltSource, static_cast<long long>(kPasswordSaltLength));
    Md5Bytes out{};
    digest.FinalDigest(out.data());
    return out;
}

}  // namespace torv
