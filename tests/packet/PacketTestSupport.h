#pragma once
// Shared fixture of the packet store tests: a settings directory and a "tmp"
// directory of the test's own, the real unzip as the unpacker, and packets
// made with the packet builder and opened the way the program opens them.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "platform/TestDirectory.h"
#include "testkit/packetbuilder/PacketBuilder.h"

namespace packet_testing {

using packet::MessageData;
using packet::MessageHeader;
using packetbuilder::MessageLayout;
using packetbuilder::PacketBuilder;
using testing_support::TestDirectory;

inline std::string Which(const std::string& program) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        const std::string path = std::string(dir) + "/" + program;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return program;
}

class PacketTest : public ::testing::Test {
protected:
    PacketTest()
        : config_("XDG_CONFIG_HOME", (home_ / "config").string()),
          data_("XDG_DATA_HOME", (home_ / "data").string()) {
        std::filesystem::create_directories(tmp());
        settings::Write(settings::Tmp, tmp().string());
        settings::Write(settings::Pkunzip, Which("unzip"));
        settings::Write(settings::PkunzipArgs, "-o");
    }

    std::filesystem::path tmp() const { return home_ / "tmp"; }
    std::filesystem::path packets() const {
        std::filesystem::create_directories(home_ / "packets");
        return home_ / "packets";
    }

    // A model whose unpacker has ended.
    std::unique_ptr<MessageData> Unpack(const std::filesystem::path& packet) {
        auto model = std::make_unique<MessageData>(packet.string());
        EXPECT_TRUE(model->Unpacking().StartStatus().ok()) << model->Unpacking().StartStatus().message();
        if (model->Unpacking().Child() != nullptr) model->Unpacking().Child()->WaitForEnd();
        return model;
    }

    // The whole loading: unpack, control file, message file, attachments.
    std::unique_ptr<MessageData> Open(const PacketBuilder& builder, const std::string& name = "MYBBS.QWK") {
        return Load(builder, name, true);
    }
    // The same for a packet that lacks CONTROL.DAT or MESSAGES.DAT: what
    // the reading keeps of it.
    std::unique_ptr<MessageData> OpenIncomplete(const PacketBuilder& builder) {
        return Load(builder, "MYBBS.QWK", false);
    }

    TestDirectory home_;

private:
    std::unique_ptr<MessageData> Load(const PacketBuilder& builder, const std::string& name, bool whole) {
        const std::filesystem::path packet = packets() / name;
        const platform::Status written = builder.WriteQwk(packet);
        EXPECT_TRUE(written.ok()) << written.message();
        auto model = Unpack(packet);
        const platform::Status control = model->ReadControlFile();
        const platform::Status messages = model->ReadMessageFile();
        if (whole) {
            EXPECT_TRUE(control.ok()) << control.message();
            EXPECT_TRUE(messages.ok()) << messages.message();
        }
        model->FindAttachments();
        return model;
    }

protected:
    testing_support::ScopedEnv config_;
    testing_support::ScopedEnv data_;
};

// Runs the packing to its end: the packer, then the unpacking that checks it.
inline void FinishPacking(MessageData& model) {
    while (!model.Replies().Packing().Ended()) model.Replies().Packing().Child()->WaitForEnd();
}

// The records of an area in list order.
inline std::vector<const MessageHeader*> List(const MessageData& model, int area) {
    std::vector<const MessageHeader*> records;
    if (const packet::AreaRecord* a = model.Areas().GetArea(area)) {
        for (const MessageHeader* r = a->First; r != nullptr; r = r->Next) records.push_back(r);
    }
    return records;
}

inline std::vector<std::int32_t> Numbers(const MessageData& model, int area) {
    std::vector<std::int32_t> numbers;
    for (const MessageHeader* r : List(model, area)) numbers.push_back(r->Number);
    return numbers;
}

}  // namespace packet_testing
