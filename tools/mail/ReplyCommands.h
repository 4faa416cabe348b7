#pragma once
// zyvqwk-mail post, vote and areas: each opens a packet as the program does,
// under the same board lock, takes back everything queued for its board (the
// reply message file a save left, else the reply packet), adds what it is
// told to, and writes the reply packet again. Each answers an exit status:
// 0 done; 1 refused or failed, with one line on standard error; 2 a wrong
// command line (the usage on standard error).
#include <string>
#include <vector>

namespace mail {

inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;

// `args` follow the command's name: the packet, then the options.
int Post(const std::vector<std::string>& args);
int Vote(const std::vector<std::string>& args);
int Areas(const std::vector<std::string>& args);

}  // namespace mail
