// The program's version, as `rongxi --version` prints it.
#pragma once

namespace rx {

inline constexpr char kProgramVersion[] = "5.0.0.920";

}  // namespace rx
