#pragma once
// The address file: one person per line, last name, first name and e-mail
// address separated by one TAB each, nothing else. Read in pieces of at most
// 199 characters (each piece one entry), the fields cut to 25, 15 and 25
// characters, missing fields empty, at most 200 entries; the e-mail address
// as typed, without filling blanks.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compose/AddressEntry.h"
#include "platform/Status.h"

namespace compose {

inline constexpr std::size_t kMaxAddresses = 200;
inline constexpr std::size_t kLastNameLength = 25;
inline constexpr std::size_t kFirstNameLength = 15;
inline constexpr std::size_t kEMailLength = 25;

// The first three TAB-separated fields of a line (missing ones empty), uncut.
AddressEntry SplitAtTabs(std::string_view line);

// The first 200 entries of the file's text, in file order.
std::vector<AddressEntry> ParseAddresses(std::string_view text);
std::string FormatAddresses(const std::vector<AddressEntry>& entries);

// The entries of the file; none when it cannot be opened.
std::vector<AddressEntry> ReadAddressFile(const std::filesystem::path& path);
platform::Status WriteAddressFile(const std::filesystem::path& path, const std::vector<AddressEntry>& entries);

}  // namespace compose
