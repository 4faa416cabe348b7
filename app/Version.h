#pragma once

namespace app {

inline constexpr char kVersion[] = "1.11";

}  // namespace app
