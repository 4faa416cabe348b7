#pragma once
// What an sftp board needs of SSH beyond libcurl: the private keys to log in
// with, whether a key wants a passphrase, and the host keys of
// ~/.ssh/known_hosts (the fingerprint shown for a key met for the first
// time, and the line that remembers it). No Qt.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"
#include "transfer/Boards.h"

namespace transfer {

// True for an sftp:// URL.
bool IsSftp(std::string_view url);

// The private keys an sftp login tries, in order: the board's "Key File"
// alone when it names one ("~/" stands for the home directory), else those
// of ~/.ssh/id_ed25519, id_ecdsa and id_rsa that exist.
std::vector<std::filesystem::path> SshKeyFiles(const Board& board);

// True when the private key file is stored encrypted (it needs a passphrase).
bool SshKeyIsEncrypted(const std::filesystem::path& keyFile);

// A host key as libcurl hands it over: raw bytes of `length`, or base64
// text when `length` is 0.
std::string RawHostKey(const char* key, std::size_t length);

// "SHA256:" and the base64 (without padding) of the SHA-256 of a host key's
// raw bytes, as ssh-keygen -l prints it.
std::string SshFingerprint(std::string_view rawKey);

// The known_hosts line for `rawKey` of `host` at `port`: "HOST TYPE BASE64",
// the host written "[HOST]:PORT" when the port is not 22.
std::string KnownHostsLine(const std::string& host, long port, std::string_view rawKey);

// Appends that line to `knownHosts` (creating it, owner only, and its
// directory), leaving every line already there as it was.
platform::Status RememberHostKey(const std::filesystem::path& knownHosts, const std::string& host, long port,
                                 std::string_view rawKey);

}  // namespace transfer
