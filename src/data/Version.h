// The program's version: the login banner, 关于 and `rongxi --version` show it.
#pragma once

namespace rx {

inline constexpr char kProgramVersion[] = "5.0.0.920";

}  // namespace rx
