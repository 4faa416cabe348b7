// zyvqwk-dump never hangs on an unpacker that never ends. A program of its
// own, since it takes the whole allowance of the loading sequence.
#include <gtest/gtest.h>

#include "tools/DumpFixture.h"

namespace {

using tool_testing::DumpTest;
using tool_testing::ToolRun;

packetbuilder::PacketBuilder Packet() {
    packetbuilder::PacketBuilder builder("TESTBBS");
    builder.Conference(1, "Main Board").Message({.text = "Hello"});
    return builder;
}

TEST_F(DumpTest, GivesUpOnAnUnpackerThatNeverEnds) {
    settings::Write(settings::Pkunzip, Script("unpacker", "exec sleep 40").string());
    const ToolRun run = Dump({Write(Packet()).string()});
    ExpectFailure(run, "did not appear in time");
    EXPECT_LT(run.took.count(), 40.0) << "gave up before the unpacker ended";
}

}  // namespace
