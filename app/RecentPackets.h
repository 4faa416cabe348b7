#pragma once
// The packets opened last, kept in "Recent"/"File1".."File5" of the settings
// file, newest first: what the File menu offers to open again.
#include <string>
#include <vector>

namespace recent {

inline constexpr std::size_t kMaxPackets = 5;

// The stored paths, newest first; empty keys are left out.
std::vector<std::string> Packets();
// `path` (made absolute) goes to the top; a copy of it lower down goes, and
// the oldest falls off beyond kMaxPackets.
void Remember(const std::string& path);
// `path` leaves the list; the ones after it move up.
void Forget(const std::string& path);

}  // namespace recent
