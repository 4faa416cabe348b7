#pragma once
// A board's FTP, FTPS or web QWK server on 127.0.0.1, started for one test
// from board_server.py (pyftpdlib with its TLS handler, Python's http.server
// with ssl) and stopped when the test ends: closing its standard input ends
// it, and it ends by itself after two minutes. The TLS servers' certificates
// are made with openssl.
// The benchmark of transfers uses it too.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline std::string BoardServerScript() { return ZYVQWK_BOARD_SERVER; }
inline std::string SystemPython() { return ZYVQWK_PYTHON; }

// Runs a program to its end with its output discarded; its exit code.
inline int RunQuietly(const std::vector<std::string>& argv) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A self-signed certificate for 127.0.0.1 and localhost in `directory`:
// cert.pem and key.pem.
inline bool MakeTestCertificate(const std::filesystem::path& directory) {
    return RunQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                       "-keyout", (directory / "key.pem").string(), "-out",
                       (directory / "cert.pem").string()}) == 0;
}

// A certificate authority of the test's own (ca.pem, ca-key.pem in
// `directory`, made once) and a server certificate it signed for
// `subjectAltName` ("IP:127.0.0.1,DNS:localhost"): `name`.pem and
// `name`-key.pem.
inline bool MakeSignedCertificate(const std::filesystem::path& directory, const std::string& name,
                                  const std::string& subjectAltName) {
    const std::string ca = (directory / "ca.pem").string(), caKey = (directory / "ca-key.pem").string();
    if (!std::filesystem::exists(ca) &&
        RunQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-days", "2", "-subj", "/CN=Test Board CA", "-keyout", caKey, "-out", ca}) != 0)
        return false;
    const std::string key = (directory / (name + "-key.pem")).string(), csr = (directory / (name + ".csr")).string();
    const std::string extensions = (directory / (name + ".ext")).string();
    if (FILE* f = std::fopen(extensions.c_str(), "w")) {
        std::fprintf(f, "subjectAltName=%s\n", subjectAltName.c_str());
        std::fclose(f);
    }
    return RunQuietly({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-subj", "/CN=" + name, "-keyout", key, "-out", csr}) == 0 &&
           RunQuietly({"openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", caKey, "-CAcreateserial", "-days",
                       "2", "-extfile", extensions, "-out", (directory / (name + ".pem")).string()}) == 0;
}

class BoardServer {
public:
    // `arguments` after the script: "ftp", "ftps", "http" or "https", the root, options.
    explicit BoardServer(const std::vector<std::string>& arguments) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            std::vector<std::string> argv{SystemPython(), BoardServerScript()};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        port_ = std::atoi(line.c_str());
    }
    ~BoardServer() {
        if (input_ >= 0) ::close(input_);
        if (pid_ <= 0) return;
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    // 0 when the server did not start.
    int port() const { return port_; }
    std::string Url(const std::string& scheme, const std::string& file) const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + "/" + file;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int port_ = 0;
};

}  // namespace testing_support
