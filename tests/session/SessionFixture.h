#pragma once
// Shared fixture of the session tests: settings, data and "tmp" in a fresh
// directory, the real unzip and zip as the archivers, the scripted dialog
// service, packets written by the packet builder, and a driver that runs the
// ticks of a "Please Wait" dialog by calling its tick handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <filesystem>
#include <functional>
#include <string>

#include "support/QtTestSupport.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "platform/TestDirectory.h"
#include "ui/ControlId.h"
#include "ui/ScriptedDialogService.h"
#include "session/PleaseWaitDlg.h"
#include "testkit/packetbuilder/PacketBuilder.h"
#include "testkit/packetbuilder/ReplyPacketBuilder.h"

namespace session_testing {

namespace fs = std::filesystem;
using packet::MessageData;
using packetbuilder::MessageLayout;
using packetbuilder::PacketBuilder;
using packetbuilder::ReplyPacketBuilder;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TestDirectory;
using Kind = ui::Request::Kind;

// Waits for every archiver the model has started.
inline void WaitForArchivers(MessageData* model) {
    if (model == nullptr) return;
    for (platform::ChildProcess* process : {model->Unpacking().Child(), model->Replies().OldRepliesUnpacking().Child(), model->Replies().Packing().Child()}) {
        if (process != nullptr) process->WaitForEnd();
    }
}

// Runs ticks until the dialog ends, each once the archivers have ended, at
// most `most` of them; the number run.
inline int DriveTicks(PleaseWaitDlg& dialog, MessageData* model, int most = 30) {
    int ticks = 0;
    while (!dialog.Ended() && ticks < most) {
        WaitForArchivers(model);
        dialog.EvTimer();
        ++ticks;
    }
    return ticks;
}

// The texts the status line shows, in the order it is painted with them.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QWidget& dialog) : label_(ui::FindControl<QLabel>(&dialog, 311)) {
        if (label_ != nullptr) label_->installEventFilter(this);
    }
    QStringList texts;
    // Run with each new text as it is painted, before the step it announces.
    std::function<void(const QString&)> onText;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.back() != label_->text())) {
            texts << label_->text();
            if (onText) onText(texts.back());
        }
        return false;
    }

private:
    QLabel* label_;
};

class SessionFixture : public testing::Test {
protected:
    SessionFixture()
        : config_("XDG_CONFIG_HOME", (home_ / "config").string()),
          data_("XDG_DATA_HOME", (home_ / "data").string()) {
        fs::create_directories(home_ / "tmp");
        fs::create_directories(packets());
        settings::Write(settings::Tmp, (home_ / "tmp").string());
        settings::Write(settings::Pkunzip, "/usr/bin/unzip");
        settings::Write(settings::PkunzipArgs, "-o");
        settings::Write(settings::Pkzip, "/usr/bin/zip");
        settings::Write(settings::PkzipArgs, "-j");
    }

    fs::path packets() const { return home_ / "packets"; }
    fs::path tmp() const { return home_ / "tmp"; }

    static PacketBuilder Board(const std::string& bbsId = "MYBBS") {
        PacketBuilder builder(bbsId);
        builder.Conference(0, "Main Board").Message({.subject = "Welcome"}).Message({.to = "JOHN DOE", .personal = true});
        builder.Conference(1, "Retro Computing").Message({.subject = "Z80"});
        builder.Conference(2, "Quiet Corner");
        return builder;
    }
    fs::path WritePacket(const PacketBuilder& builder, const std::string& name) const {
        const fs::path packet = packets() / name;
        const platform::Status written = builder.WriteQwk(packet);
        EXPECT_TRUE(written.ok()) << written.message();
        return packet;
    }
    // An executable shell script in the test's directory.
    fs::path Script(const std::string& name, const std::string& body) const {
        return home_.Write(name, "#!/bin/sh\n" + body + "\n", 0755);
    }
    // The names inside a ZIP archive, one per line.
    static std::string ZipNames(const fs::path& archive) {
        std::string names;
        if (FILE* pipe = ::popen(("/usr/bin/unzip -Z1 '" + archive.string() + "' 2>/dev/null").c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) names += buffer;
            ::pclose(pipe);
        }
        return names;
    }

    TestDirectory home_;
    ScopedEnv config_;
    ScopedEnv data_;
    ui::ScriptedDialogService dialogs_;
    ui::ScopedService scoped_{dialogs_};
};

}  // namespace session_testing
