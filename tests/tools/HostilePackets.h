#pragma once
// Packets built to hurt, shared by the tests that open them through
// zyvqwk-dump and through the program's loading sequence: damaged QWK files,
// hostile names, ZIP entries that reach out of the unpack directory or link
// to the user's files, archives that are no archives.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/packetbuilder/PacketBuilder.h"

namespace hostile_packets {

namespace fs = std::filesystem;

// Every entry under `root` with its kind, size, time of change and, for
// files, contents; `skip` names the top-level entries left out.
std::map<std::string, std::string> Snapshot(const fs::path& root, const std::vector<std::string>& skip);

struct HostilePacket {
    std::string what;
    std::function<fs::path()> make;  // builds the packet, gives its path
    // For ZIP entries that reach out of the unpack directory: where inside
    // that directory the entry must have landed instead (it holds "overwritten").
    std::string keptInside;
};

// The packets' directories in a test's directory `home`: "packets" holds
// the packets (and is their reply directory), "stage" the files of zip runs
// of our own, "outside" what no packet may reach: SENTINEL ("sentinel") and
// the files of a packet whose every name holds "secret" in some case, which a
// CONTROL.DAT linked out of the packet would show.
class HostilePackets {
public:
    explicit HostilePackets(fs::path home);

    fs::path stage() const { return home_ / "stage"; }
    fs::path packets() const { return home_ / "packets"; }
    fs::path outside() const { return home_ / "outside"; }

    // Each packet's make() expects "stage" and "packets" empty or absent:
    // call Clear() before it.
    std::vector<HostilePacket> All();
    void Clear();

    // Opens every packet of All() in turn: clears, makes the packet, and
    // hands it with its entry of `expected` (a packet without one fails) and
    // the reply directory as it was to `open`. Afterwards nothing under the
    // home but the entries `ours` may have changed, SENTINEL must be intact
    // and no reply file may have reached the home's parent.
    template <typename Expected, typename Open>
    void OpenEach(const std::map<std::string, Expected>& expected, const std::vector<std::string>& ours, Open open) {
        for (const HostilePacket& hostile : All()) {
            SCOPED_TRACE(hostile.what);
            const auto found = expected.find(hostile.what);
            ASSERT_NE(found, expected.end()) << "no expectation";
            Clear();
            const fs::path packet = hostile.make();
            const auto before = Snapshot(home_, ours);
            const auto packetsBefore = Snapshot(packets(), {});
            open(hostile, found->second, packet, packetsBefore);
            CheckOutsideUntouched(before, ours);
        }
    }

private:
    fs::path Write(const packetbuilder::PacketBuilder& builder, const std::string& name = "TESTBBS.QWK");
    fs::path Raw(const std::string& name, const std::string& bytes);
    // The packet builder's files in the staging directory.
    void Stage(const packetbuilder::PacketBuilder& builder);

    void CheckOutsideUntouched(const std::map<std::string, std::string>& before,
                               const std::vector<std::string>& ours) const;

    fs::path home_;
};

}  // namespace hostile_packets
