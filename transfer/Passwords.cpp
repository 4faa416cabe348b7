#include "transfer/Passwords.h"

#include <libsecret/secret.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "transfer/SshKeys.h"

namespace transfer {

namespace {

// Lookup, Store and Clear must name the same two attributes, board and user, to mean the same
// item. The entry with a null name ends the list.
const SecretSchema* BoardSchema() {
    static const SecretSchema schema = {
        "org.zyvqwk.Board",
        SECRET_SCHEMA_NONE,
        {{"board", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

const SecretSchema* PassphraseSchema() {
    static const SecretSchema schema = {
        "org.zyvqwk.KeyPassphrase",
        SECRET_SCHEMA_NONE,
        {{"key file", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

std::optional<std::string> Taken(gchar* secret, GError* error) {
    if (error) g_error_free(error);
    if (!secret) return std::nullopt;
    std::string text(secret);
    secret_password_free(secret);
    return text;
}

class DesktopSecretStore : public SecretStore {
public:
    bool Available() override {
        // The answer is kept for the life of the object, so a service that starts later is not
        // noticed and a missing one costs a single attempt.
        if (!checked_) {
            checked_ = true;
            // Without a session bus GLib would try to start one; a store
            // is only used when the desktop session has one already.
            const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
            if (bus && *bus) {
                GError* error = nullptr;
                SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
                if (service) {
                    // A bus without the service answers only when asked something.
                    available_ = secret_service_load_collections_sync(service, nullptr, &error);
                    g_object_unref(service);
                }
                if (error) g_error_free(error);
            }
        }
        return available_;
    }

    std::optional<std::string> Lookup(const Board& board) override {
        if (!Available()) return std::nullopt;
        GError* error = nullptr;
        gchar* password = secret_password_lookup_sync(BoardSchema(), nullptr, &error, "board",
                                                      board.name.c_str(), "user", board.user.c_str(), nullptr);
        return Taken(password, error);
    }

    bool Store(const Board& board, const std::string& password) override {
        if (!Available()) return false;
        GError* error = nullptr;
        std::string label = "Zyvqwk: " + board.name;
        gboolean stored = secret_password_store_sync(BoardSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                     password.c_str(), nullptr, &error, "board",
                                                     board.name.c_str(), "user", board.user.c_str(), nullptr);
        if (error) g_error_free(error);
        return stored;
    }

    void Clear(const Board& board) override {
        if (!Available()) return;
        GError* error = nullptr;
        secret_password_clear_sync(BoardSchema(), nullptr, &error, "board", board.name.c_str(), "user",
                                   board.user.c_str(), nullptr);
        if (error) g_error_free(error);
    }

    std::optional<std::string> LookupPassphrase(const std::string& keyFile) override {
        if (!Available()) return std::nullopt;
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(PassphraseSchema(), nullptr, &error, "key file", keyFile.c_str(), nullptr);
        return Taken(secret, error);
    }

    bool StorePassphrase(const std::string& keyFile, const std::string& passphrase) override {
        if (!Available()) return false;
        GError* error = nullptr;
        std::string label = "Zyvqwk: passphrase of " + keyFile;
        gboolean stored = secret_password_store_sync(PassphraseSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                     passphrase.c_str(), nullptr, &error, "key file", keyFile.c_str(),
                                                     nullptr);
        if (error) g_error_free(error);
        return stored;
    }

private:
    bool checked_ = false;
    bool available_ = false;
};

}  // namespace

std::unique_ptr<SecretStore> MakeDesktopSecretStore() { return std::make_unique<DesktopSecretStore>(); }

std::string NetrcRefusal() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    struct stat st;
    if (::stat((std::string(home) + "/.netrc").c_str(), &st) != 0 || (st.st_mode & 077) == 0) return {};
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
    return std::string("~/.netrc may be read or changed by others (mode ") + mode +
           "), so its passwords are not used; make it private with \"chmod 600 ~/.netrc\"";
}

bool NetrcHasEntry(const Board& board, const std::string& url) {
    const char* home = std::getenv("HOME");
    if (!home || !*home || !NetrcRefusal().empty()) return false;
    std::ifstream in(std::string(home) + "/.netrc");
    if (!in) return false;
    const std::string host = UrlHost(url);
    std::string word;
    // An entry: "machine HOST" or "default", then "login NAME", "password P"... up to the next one.
    bool inEntry = false;
    bool entryMatches = false;
    std::optional<std::string> login;
    auto finish = [&] { return inEntry && entryMatches && (!login || board.user.empty() || *login == board.user); };
    while (in >> word) {
        if (word == "machine" || word == "default") {
            if (finish()) return true;
            inEntry = true;
            login.reset();
            entryMatches = word == "default";
            if (word == "machine" && in >> word) entryMatches = platform::EqualNoCase(word, host);
        } else if (word == "login" && in >> word) {
            login = word;
        } else if (word == "macdef") {
            if (finish()) return true;
            inEntry = false;
            std::string line;
            std::getline(in, line);
            while (std::getline(in, line) && !line.empty()) {
            }
        }
    }
    return finish();
}

std::optional<PasswordChoice> PasswordKeeper::PasswordFor(const Board& board, const std::string& url, const Ask& ask) {
    PasswordChoice choice;
    if (board.user.empty() && !NetrcHasEntry(board, url)) return choice;  // anonymous
    if (board.rememberPassword && store_) {
        if (auto stored = store_->Lookup(board)) {
            choice.source = PasswordSource::SecretStore;
            choice.password = std::move(stored);
            return choice;
        }
    }
    if (NetrcHasEntry(board, url)) {
        // The password stays unset, which makes SetCommon in Transfer.cpp turn on libcurl's own
        // reading of the file.
        choice.source = PasswordSource::Netrc;
        return choice;
    }
    if (auto kept = memory_.find(board.name); kept != memory_.end()) {
        choice.source = PasswordSource::Memory;
        choice.password = kept->second;
        return choice;
    }
    if (!ask) return std::nullopt;
    std::optional<std::string> asked = ask(board);
    if (!asked) return std::nullopt;
    choice.source = PasswordSource::Asked;
    choice.password = std::move(asked);
    return choice;
}

void PasswordKeeper::Accepted(const Board& board, const PasswordChoice& choice) {
    // A password from another source is already where it belongs, so just an asked one is saved.
    if (choice.source != PasswordSource::Asked || !choice.password) return;
    memory_[board.name] = *choice.password;
    if (board.rememberPassword && store_) store_->Store(board, *choice.password);
}

std::string PasswordKeeper::Refused(const Board& board, const PasswordChoice& choice) {
    memory_.erase(board.name);
    if (choice.source == PasswordSource::SecretStore && store_) {
        store_->Clear(board);
        return "the password remembered for " + board.name +
               " was refused and has been removed from the secret store; Zyvqwk asks for it at the next transfer";
    }
    if (choice.source == PasswordSource::Netrc) return "the password is the one of ~/.netrc; correct it there";
    return {};
}

std::optional<std::string> PasswordKeeper::PassphraseFor(const std::string& keyFile, const AskPassphrase& ask) {
    if (!SshKeyIsEncrypted(keyFile)) return std::nullopt;
    if (store_)
        if (auto stored = store_->LookupPassphrase(keyFile)) return stored;
    if (auto kept = passphrases_.find(keyFile); kept != passphrases_.end()) return kept->second;
    return ask ? ask(keyFile) : std::nullopt;
}

void PasswordKeeper::PassphraseAccepted(const Board& board, const std::string& keyFile, const std::string& passphrase) {
    passphrases_[keyFile] = passphrase;
    if (board.rememberPassword && store_) store_->StorePassphrase(keyFile, passphrase);
}

void PasswordKeeper::Forget(const Board& board) {
    memory_.erase(board.name);
    // Cleared whatever rememberPassword says, as the board may have it switched off by now.
    if (store_) store_->Clear(board);
}

}  // namespace transfer
