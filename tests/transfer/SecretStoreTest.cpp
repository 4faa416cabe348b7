// Run by with-keyring.sh under a private D-Bus session with a keyring
// daemon of its own, in a scratch home.
#include "transfer/Passwords.h"

#include <gtest/gtest.h>

namespace transfer {
namespace {

TEST(SecretStoreTest, ARememberedPasswordComesFromTheStoreUntilTheBoardRefusesIt) {
    std::unique_ptr<SecretStore> store = MakeDesktopSecretStore();
    if (!store->Available()) GTEST_SKIP() << "no Secret Service on this session bus (gnome-keyring did not start)";
    Board board{"Vert", "VERT", "ftp://127.0.0.1:1/VERT.QWK", "", "sysop", true};
    Board other{"Dove", "DOVE", "ftp://127.0.0.1:1/DOVE.QWK", "", "sysop", true};
    int asked = 0;
    auto ask = [&](const Board&) -> std::optional<std::string> {
        ++asked;
        return "hunter2";
    };

    PasswordKeeper first(store.get());
    auto choice = first.PasswordFor(board, board.packetUrl, ask);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->source, PasswordSource::Asked);
    first.Accepted(board, *choice);
    EXPECT_EQ(store->Lookup(board), "hunter2");
    EXPECT_FALSE(store->Lookup(other));

    // A later run of the program finds it in the store without asking.
    PasswordKeeper later(store.get());
    auto stored = later.PasswordFor(board, board.packetUrl, ask);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->source, PasswordSource::SecretStore);
    EXPECT_EQ(stored->password, "hunter2");
    EXPECT_EQ(asked, 1);

    // The user is told that the refused password left the store.
    const std::string told = later.Refused(board, *stored);
    EXPECT_NE(told.find("the password remembered for Vert was refused and has been removed from the secret store"),
              std::string::npos) << told;
    EXPECT_FALSE(store->Lookup(board));

    // A board that does not remember its password never reaches the store.
    Board forgetful = board;
    forgetful.rememberPassword = false;
    PasswordKeeper keeper(store.get());
    keeper.Accepted(forgetful, *keeper.PasswordFor(forgetful, forgetful.packetUrl, ask));
    EXPECT_FALSE(store->Lookup(forgetful));
}

TEST(SecretStoreTest, WithoutASessionBusThereIsNoStore) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string saved = bus ? bus : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(MakeDesktopSecretStore()->Available());
    if (bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

}  // namespace
}  // namespace transfer
