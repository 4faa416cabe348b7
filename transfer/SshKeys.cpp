#include "transfer/SshKeys.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/Files.h"

namespace transfer {
namespace fs = std::filesystem;

namespace {

fs::path Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path();
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Base64(std::string_view bytes) {
    gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string result(text);
    g_free(text);
    return result;
}

std::string Unbase64(const std::string& text) {
    gsize length = 0;
    guchar* bytes = g_base64_decode(text.c_str(), &length);
    std::string result(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    return result;
}

// The SSH wire form's string at `*at`: a 32-bit big-endian length, then
// the bytes; empty (and `*at` past the end) when it does not fit.
std::string WireString(std::string_view bytes, std::size_t* at) {
    if (bytes.size() < *at + 4) {
        *at = bytes.size() + 1;
        return {};
    }
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(bytes[*at + i]);
    *at += 4;
    if (bytes.size() - *at < length) {
        *at = bytes.size() + 1;
        return {};
    }
    std::string text(bytes.substr(*at, length));
    *at += length;
    return text;
}

}  // namespace

bool IsSftp(std::string_view url) { return platform::EqualNoCase(url.substr(0, 7), "sftp://"); }

std::vector<fs::path> SshKeyFiles(const Board& board) {
    if (!board.keyFile.empty()) {
        std::string_view file = board.keyFile;
        if (file.starts_with("~/")) return {Home() / file.substr(2)};
        return {fs::path(file)};
    }
    std::vector<fs::path> keys;
    if (Home().empty()) return keys;
    for (const char* name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
        fs::path key = Home() / ".ssh" / name;
        if (::access(key.c_str(), R_OK) == 0) keys.push_back(key);
    }
    return keys;
}

bool SshKeyIsEncrypted(const fs::path& keyFile) {
    const std::string text = ReadAll(keyFile);
    // PEM: "Proc-Type: 4,ENCRYPTED" or "BEGIN ENCRYPTED PRIVATE KEY".
    if (text.find("ENCRYPTED") != std::string::npos) return true;
    constexpr std::string_view begin = "-----BEGIN OPENSSH PRIVATE KEY-----";
    constexpr std::string_view end = "-----END OPENSSH PRIVATE KEY-----";
    const std::size_t from = text.find(begin);
    const std::size_t to = text.find(end);
    if (from == std::string::npos || to == std::string::npos || to < from) return false;
    std::string body;
    for (char c : std::string_view(text).substr(from + begin.size(), to - from - begin.size()))
        if (c != '\n' && c != '\r' && c != ' ') body += c;
    // "openssh-key-v1\0", then the cipher's name: "none" when not encrypted.
    const std::string key = Unbase64(body);
    constexpr std::string_view magic("openssh-key-v1\0", 15);
    if (!std::string_view(key).starts_with(magic)) return false;
    std::size_t at = magic.size();
    const std::string cipher = WireString(key, &at);
    return at <= key.size() && cipher != "none";
}

std::string RawHostKey(const char* key, std::size_t length) {
    if (key == nullptr) return {};
    return length ? std::string(key, length) : Unbase64(key);
}

std::string SshFingerprint(std::string_view rawKey) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(rawKey.data()), static_cast<gssize>(rawKey.size()));
    guint8 digest[32];
    gsize length = sizeof digest;
    g_checksum_get_digest(checksum, digest, &length);
    g_checksum_free(checksum);
    std::string text = Base64(std::string_view(reinterpret_cast<const char*>(digest), length));
    while (!text.empty() && text.back() == '=') text.pop_back();
    return "SHA256:" + text;
}

std::string KnownHostsLine(const std::string& host, long port, std::string_view rawKey) {
    std::size_t at = 0;
    const std::string type = WireString(rawKey, &at);  // the key names its own type first
    const std::string name = port == 22 || port <= 0 ? host : "[" + host + "]:" + std::to_string(port);
    return name + " " + type + " " + Base64(rawKey);
}

platform::Status RememberHostKey(const fs::path& knownHosts, const std::string& host, long port,
                                 std::string_view rawKey) {
    const fs::path directory = knownHosts.parent_path();
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return platform::Status::Error(platform::DescribeError("cannot create", directory, errno));
    const int fd = ::open(knownHosts.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return platform::Status::Error(platform::DescribeError("cannot open", knownHosts, errno));
    std::string line = KnownHostsLine(host, port, rawKey) + "\n";
    // A last line without its line break keeps its own line.
    struct stat st;
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        line.insert(line.begin(), '\n');
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const int why = errno;
    if (::close(fd) != 0 || !written)
        return platform::Status::Error(platform::DescribeError("cannot write", knownHosts, written ? errno : why));
    return {};
}

}  // namespace transfer
