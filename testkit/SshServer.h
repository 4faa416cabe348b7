#pragma once
// OpenSSH's sshd on 127.0.0.1 for one test, on a port of its own, with a host
// key, an authorized-keys file and a configuration of its own in the test's
// directory (never the system's sshd or its keys). Its log (sshd -e) goes to
// sshd.log there. Started as root it lets root log in with a key only; a
// user with a password (TestUser) is made by the test that needs one.
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "testkit/BoardServer.h"

namespace testing_support {

inline std::string SshFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline constexpr char kSshd[] = "/usr/sbin/sshd";

// Makes an ed25519 key pair KEY and KEY.pub (an empty passphrase: none).
inline bool MakeSshKey(const std::filesystem::path& key, const std::string& passphrase = "") {
    std::filesystem::create_directories(key.parent_path());
    std::filesystem::remove(key);
    std::filesystem::remove(key.string() + ".pub");
    return RunQuietly({"ssh-keygen", "-q", "-t", "ed25519", "-N", passphrase, "-C", "zyvqwk-test", "-f", key.string()}) == 0;
}

// The second field of `ssh-keygen -lf KEY.pub`: "SHA256:...".
inline std::string SshKeygenFingerprint(const std::filesystem::path& publicKey) {
    const std::filesystem::path out = publicKey.string() + ".fingerprint";
    const std::string command = "ssh-keygen -lf '" + publicKey.string() + "' > '" + out.string() + "'";
    if (RunQuietly({"sh", "-c", command}) != 0) return {};
    std::string line = SshFileText(out);
    const std::size_t from = line.find(' ');
    const std::size_t to = line.find(' ', from + 1);
    return from == std::string::npos || to == std::string::npos ? std::string() : line.substr(from + 1, to - from - 1);
}

// The public key's "TYPE BASE64" of KEY.pub, without its comment.
inline std::string PublicKeyText(const std::filesystem::path& publicKey) {
    std::string text = SshFileText(publicKey);
    const std::size_t second = text.find(' ', text.find(' ') + 1);
    return text.substr(0, second);
}

class SshServer {
public:
    // Starts sshd serving `directory` with the host key DIRECTORY/host_key
    // (made when missing).
    explicit SshServer(const std::filesystem::path& directory) : directory_(directory) {
        if (!std::filesystem::exists(HostKey()) && !MakeSshKey(HostKey())) return;
        ::mkdir("/run/sshd", 0755);  // sshd's own empty directory, which it needs
        std::ofstream(directory_ / "authorized_keys", std::ios::app).close();
        port_ = FreePort();
        std::ofstream(directory_ / "sshd_config")
            << "ListenAddress 127.0.0.1\n"
            << "HostKey " << HostKey().string() << "\n"
            << "AuthorizedKeysFile " << (directory_ / "authorized_keys").string() << "\n"
            << "PidFile " << (directory_ / "sshd.pid").string() << "\n"
            << "UsePAM no\nPermitRootLogin prohibit-password\nStrictModes no\n"
            << "PasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
            << "Subsystem sftp internal-sftp\n";
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string log = (directory_ / "sshd.log").string();
            ::freopen(log.c_str(), "w", stderr);
            const std::string config = (directory_ / "sshd_config").string();
            const std::string port = std::to_string(port_);
            ::execl(kSshd, kSshd, "-D", "-e", "-f", config.c_str(), "-p", port.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 200 && Log().find("Server listening") == std::string::npos; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (Log().find("Server listening") == std::string::npos) port_ = 0;
    }
    ~SshServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    // 0 when sshd did not start (Log() says why).
    int port() const { return port_; }
    std::filesystem::path HostKey() const { return directory_ / "host_key"; }
    std::string Log() const { return SshFileText(directory_ / "sshd.log"); }
    // Lets the holder of this public key log in.
    void Authorize(const std::filesystem::path& publicKey) const {
        std::ofstream(directory_ / "authorized_keys", std::ios::app) << SshFileText(publicKey);
    }
    // "[127.0.0.1]:PORT TYPE BASE64" of the host key, as known_hosts holds it.
    std::string KnownHostsLine() const {
        return "[127.0.0.1]:" + std::to_string(port_) + " " + PublicKeyText(HostKey().string() + ".pub");
    }
    // sftp://127.0.0.1:PORT/ABSOLUTE-PATH
    std::string Url(const std::filesystem::path& file) const {
        return "sftp://127.0.0.1:" + std::to_string(port_) + file.string();
    }

private:
    static int FreePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(s);
        return port;
    }

    std::filesystem::path directory_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A user with a password for sshd's password login, made for the test and
// removed after it; only root can make one. Give each run a name of its own.
class TestUser {
public:
    TestUser(std::string name, const std::string& password) : name_(std::move(name)) {
        if (::geteuid() != 0) return;
        if (!::getpwnam(name_.c_str())) RunQuietly({"useradd", "-M", "-N", "-d", "/nonexistent", "-s", "/bin/sh", name_});
        made_ = ::getpwnam(name_.c_str()) != nullptr &&
                RunQuietly({"sh", "-c", "echo '" + name_ + ":" + password + "' | chpasswd"}) == 0;
    }
    ~TestUser() {
        if (made_) RunQuietly({"userdel", name_});
    }
    TestUser(const TestUser&) = delete;
    TestUser& operator=(const TestUser&) = delete;

    bool Made() const { return made_; }

private:
    std::string name_;
    bool made_ = false;
};

}  // namespace testing_support
