// The digest rule of the administrator password, shared by the program and
// the installer plug-in: MD5 over the password's characters in reverse order
// followed by the 25-character salt.
#pragma once

#include <string_view>

#include "platform/CMD5.h"

namespace torv {

// The only place the salt is written down: its first 25 characters are used.
inline constexpr char kPasswordSaltSource[] = "q7Vw#Lm2Xr!Tz9Kp$Bd4Nh8Gs%Cf6Jy3Wa@Ue5Ro";
inline constexpr std::size_t kPasswordSaltLength = 25;

// Password given as Windows-1252 bytes.
Md5Bytes passwordDigest(std::string_view password);

}  // namespace torv
