// Each packet opened goes into the archive in the background: the real
// zyvqwk-archive runs for it, its progress and its last word are told, and
// the setting turns it off.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <filesystem>
#include <string>

#include "archive/Archive.h"
#include "model/ArchiveImporter.h"
#include "model/PacketModel.h"
#include "packet/PacketTestSupport.h"

namespace {

using packet_testing::PacketBuilder;

class ArchiveImporterTest : public packet_testing::PacketTest {
protected:
    ArchiveImporterTest() {
        // The program's child reads the same settings: both archivers set.
        settings::Write(settings::Pkzip, packet_testing::Which("zip"));
        settings::Write(settings::PkzipArgs, "-j");
    }

    static PacketBuilder Board(const std::string& bbsId, int messages) {
        PacketBuilder builder(bbsId);
        builder.Conference(1, "Main Board");
        for (int i = 1; i <= messages; ++i) {
            builder.Message({.number = i, .subject = "Message " + std::to_string(i), .text = "Text of the day"});
        }
        return builder;
    }

    void OpenInModel(const PacketBuilder& builder, const std::string& name) {
        model_.Hold(Open(builder, name));
        model_.AnnounceOpened();
    }

    // Waits until the importer has nothing left to do.
    static bool WaitIdle(const model::ArchiveImporter& importer) {
        QElapsedTimer timer;
        timer.start();
        while ((importer.IsRunning() || !importer.Waiting().isEmpty()) && timer.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QCoreApplication::processEvents();
        return !importer.IsRunning();
    }

    static std::int64_t Archived() {
        archive::Archive archive;
        EXPECT_TRUE(archive.Open(archive::DefaultPath()).ok());
        const auto totals = archive.Count();
        return totals.ok() ? totals->messages : -1;
    }

    model::PacketModel model_;
    bool enabled_ = true;
};

TEST_F(ArchiveImporterTest, ImportsEachPacketOpenedAndTellsHowItWent) {
    model::ArchiveImporter importer(model_, ZYVQWK_ARCHIVE, [this] { return enabled_; });
    QSignalSpy progress(&importer, &model::ArchiveImporter::Progress);
    QSignalSpy finished(&importer, &model::ArchiveImporter::Finished);

    // The second packet opens while the first is still being archived.
    OpenInModel(Board("FIRST", 2500), "FIRST.QWK");
    OpenInModel(Board("SECOND", 3), "SECOND.QWK");
    ASSERT_TRUE(WaitIdle(importer));
    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(finished[0][0].toString(), "Archived FIRST: 2500 new, 0 known");
    EXPECT_EQ(finished[1][0].toString(), "Archived SECOND: 3 new, 0 known");
    ASSERT_GE(progress.count(), 1);
    EXPECT_TRUE(progress.last()[0].toString().startsWith("Archiving ")) << progress.last()[0].toString().toStdString();
    EXPECT_EQ(Archived(), 2503);

    // Opened again: known, not stored twice.
    OpenInModel(Board("SECOND", 3), "SECOND.QWK");
    ASSERT_TRUE(WaitIdle(importer));
    EXPECT_EQ(finished.last()[0].toString(), "Archived SECOND: 0 new, 3 known");
    EXPECT_EQ(Archived(), 2503);
}

TEST_F(ArchiveImporterTest, TheSettingTurnsItOffAndAFailureIsTold) {
    enabled_ = false;
    model::ArchiveImporter importer(model_, ZYVQWK_ARCHIVE, [this] { return enabled_; });
    QSignalSpy finished(&importer, &model::ArchiveImporter::Finished);
    OpenInModel(Board("OFF", 2), "OFF.QWK");
    EXPECT_FALSE(importer.IsRunning());
    EXPECT_TRUE(importer.Waiting().isEmpty());

    // The packet file gone by the time the child reads it.
    enabled_ = true;
    model_.Hold(Open(Board("GONE", 2), "GONE.QWK"));
    ASSERT_TRUE(std::filesystem::remove(packets() / "GONE.QWK"));
    model_.AnnounceOpened();
    ASSERT_TRUE(WaitIdle(importer));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished[0][0].toString().startsWith("The packet could not be archived: ")) <<
        finished[0][0].toString().toStdString();
    EXPECT_TRUE(finished[0][0].toString().contains("GONE.QWK")) << finished[0][0].toString().toStdString();
}

}  // namespace
