#pragma once
// Shared fixture of the tests that run zyvqwk-dump: a settings directory and
// a "tmp" directory of the test's own, the real unzip and zip as the
// archivers, packets made with the packet builder.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packet/PacketTestSupport.h"
#include "tools/ToolRun.h"

namespace tool_testing {

namespace fs = std::filesystem;
using packet_testing::Which;
using packetbuilder::PacketBuilder;
using testing_support::ScopedEnv;
using testing_support::TestDirectory;

class DumpTest : public ::testing::Test {
protected:
    DumpTest()
        : config_("XDG_CONFIG_HOME", (home_ / "config").string()),
          data_("XDG_DATA_HOME", (home_ / "data").string()) {
        fs::create_directories(tmp());
        settings::Write(settings::Tmp, tmp().string());
        settings::Write(settings::Pkunzip, Which("unzip"));
        settings::Write(settings::PkunzipArgs, "-o");
        settings::Write(settings::Pkzip, Which("zip"));
        settings::Write(settings::PkzipArgs, "-j");
    }

    fs::path tmp() const { return home_ / "tmp"; }

    fs::path Write(const PacketBuilder& builder, const std::string& name = "TESTBBS.QWK") {
        const fs::path packet = home_ / "packets" / name;
        fs::create_directories(packet.parent_path());
        const platform::Status written = builder.WriteQwk(packet);
        EXPECT_TRUE(written.ok()) << written.message();
        return packet;
    }

    fs::path Script(const std::string& name, const std::string& body) {
        return home_.Write(name, "#!/bin/sh\n" + body + "\n", 0755);
    }

    ToolRun Dump(std::vector<std::string> args) {
        args.insert(args.begin(), ZYVQWK_DUMP);
        return RunTool(args, home_.path());
    }

    // A run that failed as the dump must fail: status 1, one line on
    // standard error, nothing on standard output, no directory left behind.
    void ExpectFailure(const ToolRun& run, const std::string& reason) {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("zyvqwk-dump: ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_empty(tmp()));
    }

    TestDirectory home_;
    ScopedEnv config_;
    ScopedEnv data_;
};

}  // namespace tool_testing
