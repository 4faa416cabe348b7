// The window placements kept in the settings: the program started and closed
// again and again with a packet open, the user touching nothing, puts the main
// frame and the area list back where they were and stores the same keys.
// Runs under offscreen and, through with-window-manager.sh, under Xvfb with a
// window manager that draws a border and a caption around the frame.
#include <QMdiSubWindow>
#include <QWindow>
#include <optional>
#include <ostream>

#include "AppSessionFixture.h"

namespace {

using namespace session_testing;

struct Placement {
    QRect frame, areaList;
    bool operator==(const Placement&) const = default;
};

std::ostream& operator<<(std::ostream& out, const QRect& r) {
    return out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
std::ostream& operator<<(std::ostream& out, const Placement& p) {
    return out << "frame " << p.frame << ", area list " << p.areaList;
}

Placement Stored() {
    return {QRect(settings::Read(settings::MainWindowX), settings::Read(settings::MainWindowY),
                  settings::Read(settings::MainWindowW), settings::Read(settings::MainWindowH)),
            QRect(settings::Read(settings::MessageAreaX), settings::Read(settings::MessageAreaY),
                  settings::Read(settings::MessageAreaW), settings::Read(settings::MessageAreaH))};
}

void Store(const Placement& p) {
    settings::Write(settings::MainWindowX, p.frame.x());
    settings::Write(settings::MainWindowY, p.frame.y());
    settings::Write(settings::MainWindowW, p.frame.width());
    settings::Write(settings::MainWindowH, p.frame.height());
    settings::Write(settings::MessageAreaX, p.areaList.x());
    settings::Write(settings::MessageAreaY, p.areaList.y());
    settings::Write(settings::MessageAreaW, p.areaList.width());
    settings::Write(settings::MessageAreaH, p.areaList.height());
}

class PlacementTest : public AppSessionTest {
protected:
    void SetUp() override {
        PacketBuilder builder("MYBBS");
        builder.Conference(1, "Main Board").Message({.number = 1, .subject = "Hello", .text = "one"});
        packet_ = WritePacket(builder, "MYBBS.QWK");
    }

    // Starts the program on the packet, waits until the window system has
    // framed the main window, and closes it again; what it showed.
    Placement StartAndClose() {
        SetUpApp();
        app_->CommandLinePacket = packet_.string();
        dialogs_.dialogs.clear();
        dialogs_.dialogs.push_back(Drive());
        Start();
        // A window manager frames the window a moment after it is mapped.
        WaitFor([this] { return !Frame()->windowHandle()->frameMargins().isNull(); }, 3000);
        QApplication::processEvents();
        EXPECT_NE(app_->AreaChild, nullptr);
        const Placement shown{Frame()->Placement(), app_->AreaChild ? app_->AreaChild->geometry() : QRect()};
        dialogs_.dialogs.push_back(Drive());
        EXPECT_TRUE(Frame()->close());
        app_.reset();
        return shown;
    }

    fs::path packet_;
};

TEST_F(PlacementTest, FiveStartsAndClosesInARowLeaveThePlacementKeysUnchanged) {
    // A place the user chose once, and the first start with no settings at all.
    const std::optional<Placement> starts[] = {Placement{QRect(60, 50, 700, 500), QRect(30, 40, 260, 300)},
                                               std::nullopt};
    for (const std::optional<Placement>& start : starts) {
        SCOPED_TRACE(start ? "stored placement" : "no placement stored");
        fs::remove_all(home_ / "config");
        settings::Write(settings::Tmp, tmp().string());
        settings::Write(settings::Pkunzip, "/usr/bin/unzip");
        settings::Write(settings::Pkzip, "/usr/bin/zip");
        if (start) Store(*start);
        const Placement first = StartAndClose();
        const Placement stored = Stored();
        EXPECT_EQ(stored, first);
        if (start) {
            EXPECT_EQ(stored, *start);
        }
        for (int run = 2; run <= 5; ++run) {
            SCOPED_TRACE(run);
            EXPECT_EQ(StartAndClose(), stored);
            EXPECT_EQ(Stored(), stored);
        }
    }
}

}  // namespace
