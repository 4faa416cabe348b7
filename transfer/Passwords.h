#pragma once
// Where a board's password comes from, in this order: the desktop's secret
// store (the Secret Service, through libsecret) for a board whose password
// is remembered; the user's ~/.netrc, which libcurl reads itself; the
// password given earlier in this run of the program; else the user is asked.
// Nothing here writes a password anywhere but into the secret store.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "transfer/Boards.h"

namespace transfer {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // False when no Secret Service answers on the session bus.
    virtual bool Available() = 0;
    virtual std::optional<std::string> Lookup(const Board& board) = 0;
    virtual bool Store(const Board& board, const std::string& password) = 0;
    virtual void Clear(const Board& board) = 0;
    // The passphrase of an SSH private key, kept by the key file's path.
    virtual std::optional<std::string> LookupPassphrase(const std::string& keyFile) = 0;
    virtual bool StorePassphrase(const std::string& keyFile, const std::string& passphrase) = 0;
};

// The Secret Service of the desktop session, through libsecret.
std::unique_ptr<SecretStore> MakeDesktopSecretStore();

// True when the ~/.netrc of $HOME has an entry for the host of `url` (with
// the board's login, when the entry names one), or a "default" entry, and
// NetrcRefusal() is empty.
bool NetrcHasEntry(const Board& board, const std::string& url);
// Why the passwords of ~/.netrc are not used, as ftp refuses them: others
// than its owner may read or change it. Empty when it is private or absent.
std::string NetrcRefusal();

enum class PasswordSource { SecretStore, Netrc, Memory, Asked, NotNeeded };

struct PasswordChoice {
    PasswordSource source = PasswordSource::NotNeeded;
    std::optional<std::string> password;  // nullopt: libcurl reads ~/.netrc, or no user
};

class PasswordKeeper {
public:
    // The board, asked for its password; nullopt when the user declined.
    using Ask = std::function<std::optional<std::string>(const Board& board)>;

    explicit PasswordKeeper(SecretStore* store) : store_(store) {}

    // Nullopt when a password was needed, none was found and `ask` gave none
    // (or is empty).
    std::optional<PasswordChoice> PasswordFor(const Board& board, const std::string& url, const Ask& ask);
    // After a transfer the board accepted: an asked password is kept in
    // memory, and in the secret store when the board remembers it.
    void Accepted(const Board& board, const PasswordChoice& choice);
    // After the board refused the login: that password is forgotten. What
    // the user should be told of it ("" when nothing): a password from the
    // secret store leaves it, and the user is told so.
    std::string Refused(const Board& board, const PasswordChoice& choice);
    // The board no longer remembers its password: out of the secret store too.
    void Forget(const Board& board);

    // The key file, asked for its passphrase; nullopt when the user declined.
    using AskPassphrase = std::function<std::optional<std::string>(const std::string& keyFile)>;
    // The passphrase of an encrypted key: from the secret store, from
    // earlier in this run, else asked (when `ask` is given). Nullopt when the
    // key is not encrypted or no passphrase was found.
    std::optional<std::string> PassphraseFor(const std::string& keyFile, const AskPassphrase& ask);
    // After a login with that key: the passphrase is kept in memory, and in
    // the secret store when the board remembers its password.
    void PassphraseAccepted(const Board& board, const std::string& keyFile, const std::string& passphrase);

private:
    SecretStore* store_;
    std::map<std::string, std::string> memory_;  // by board name
    std::map<std::string, std::string> passphrases_;  // by key file
};

}  // namespace transfer
