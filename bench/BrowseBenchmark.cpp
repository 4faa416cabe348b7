// Times the browsing windows on a large generated packet, driving the real
// widgets offscreen: a message list of 50,000 messages opening (made, shown
// and painted), and a message of 5,000 lines being shown in the read window
// (made the first time, then switched to from another message). A packet
// keeps at most 65,408 bytes of a message's text, so the packet's long
// message has short lines; a reply of 5,000 full lines, which has no such
// limit, is timed as well.
//
//   zyvqwk-browse-bench
//
// Settings and temporary files live in a directory of its own under the
// system temporary directory; nothing of the user's is touched.
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/MessageListBox.h"
#include "browse/TMessagesWindow.h"
#include "browse/TReadWindow.h"
#include "browse/WindowRefs.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "tools/packetbuilder/PacketBuilder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kListMessages = 50000;
constexpr int kLongLines = 5000;
constexpr int kRuns = 5;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    std::vector<double> runs;
    void Print(const char* what) {
        std::sort(runs.begin(), runs.end());
        std::printf("%-52s median %7.1f ms   worst %7.1f ms   %s\n", what, runs[runs.size() / 2], runs.back(),
                    runs.back() < 500.0 ? "(under 0.5 s)" : "(OVER 0.5 s)");
    }
};

// 5,000 lines, each the prefix and its number.
std::string LongText(const std::string& prefix) {
    std::string text;
    for (int i = 0; i < kLongLines; ++i) {
        if (i > 0) text += packet::qwk::kLineSeparator;
        text += prefix + std::to_string(i);
    }
    return text;
}

packetbuilder::PacketBuilder Generate() {
    packetbuilder::PacketBuilder builder("BENCH");
    builder.User("JOHN DOE");
    builder.Conference(1, "Big Area");
    for (int i = 1; i <= kListMessages; ++i) {
        builder.Message({.number = i,
                         .from = "Sender " + std::to_string(i % 500),
                         .subject = "Subject " + std::to_string(i % 2000),
                         .text = "A short message."});
    }
    builder.Conference(2, "Long Area");
    builder.Message({.number = kListMessages + 1, .subject = "The long one", .text = LongText("Line ")});
    builder.Message({.number = kListMessages + 2, .subject = "A short one", .text = "Short."});
    return builder;
}

// Runs the events the window's showing posted, then paints it at once.
void Paint(QWidget* widget) {
    QApplication::processEvents();
    widget->repaint();
}

// Opens the area's list and reads its first message, which has 5,000 lines:
// the read window made for it, and moved back to it from the next message.
std::pair<Figures, Figures> TimeLongMessage(QMdiArea& mdi, const QFont& listFont, packet::MessageData& model,
                                            int area) {
    Figures made, moved;
    auto* list = new TMessagesWindow(nullptr, listFont, &mdi, &model, area);
    QMdiSubWindow* frame = mdi.addSubWindow(list);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    Paint(frame);
    for (int run = 0; run < kRuns; ++run) {
        list->MessageList()->SelectRow(0);
        auto start = Clock::now();
        list->ReadSelectedMessage();
        if (CurrentReadFrame == nullptr) std::abort();
        Paint(CurrentReadFrame);
        made.runs.push_back(Milliseconds(Clock::now() - start));
        const int lines = CurrentReadWindow->TextBox()->document()->blockCount();
        if (lines != kLongLines) {
            std::fprintf(stderr, "the text box holds %d lines\n", lines);
            std::exit(1);
        }
        CurrentReadWindow->CmNextMessage();
        Paint(CurrentReadFrame);
        start = Clock::now();
        CurrentReadWindow->CmPreviousMessage();
        Paint(CurrentReadFrame);
        moved.runs.push_back(Milliseconds(Clock::now() - start));
        CurrentReadWindow->CloseWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {made, moved};
}

int Run(const fs::path& work) {
    const fs::path qwk = work / "BENCH.QWK";
    if (const platform::Status written = Generate().WriteQwk(qwk); !written) {
        std::fprintf(stderr, "cannot write the packet: %s\n", written.message().c_str());
        return 1;
    }
    packet::MessageData model(qwk.string());
    if (!model.StartStatus() || model.Unpacker() == nullptr) {
        std::fprintf(stderr, "cannot unpack: %s\n", model.StartStatus().message().c_str());
        return 1;
    }
    model.Unpacker()->WaitForEnd();
    model.ReadControlFile();
    model.ReadMessageFile();
    model.FindAttachments();
    const int big = model.FindAreaByName("Big Area");
    const int longArea = model.FindAreaByName("Long Area");
    if (model.GetMessageCount(big) != kListMessages || model.GetMessageCount(longArea) != 2) {
        std::fprintf(stderr, "the packet did not load\n");
        return 1;
    }

    QMdiArea mdi;
    mdi.resize(1200, 900);
    mdi.show();
    QApplication::processEvents();
    const QFont listFont(QStringLiteral("Liberation Sans"), 8);

    Figures openList, readLast;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        auto* window = new TMessagesWindow(nullptr, listFont, &mdi, &model, big);
        QMdiSubWindow* frame = mdi.addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->resize(700, 600);
        MessageListFrames[static_cast<std::size_t>(big)] = frame;
        model.SetListOpen(big);
        frame->show();
        Paint(frame);
        openList.runs.push_back(Milliseconds(Clock::now() - start));
        if (window->MessageList()->Count() != kListMessages) {
            std::fprintf(stderr, "the list holds %d lines\n", window->MessageList()->Count());
            return 1;
        }
        // Read on the last line: the read mark is looked for through the whole list.
        window->MessageList()->SelectRow(kListMessages - 1);
        const auto read = Clock::now();
        window->ReadSelectedMessage();
        Paint(CurrentReadFrame);
        readLast.runs.push_back(Milliseconds(Clock::now() - read));
        CurrentReadWindow->CloseWindow();
        window->CloseWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    auto [readLong, switchLong] = TimeLongMessage(mdi, listFont, model, longArea);
    const int replies = model.GetAreaCount() - 1;
    model.AddReply(longArea, 0, 0, "JOHN DOE", "SYSOP", "A long reply",
                   LongText("A line of a reply as long as lines of text usually are, numbered "));
    model.AddReply(longArea, 0, 0, "JOHN DOE", "SYSOP", "A short reply", "Short.");
    auto [readReply, switchReply] = TimeLongMessage(mdi, listFont, model, replies);

    std::printf("%d runs each\n", kRuns);
    openList.Print("message list of 50,000 messages opens");
    readLast.Print("read window made from its last line");
    readLong.Print("read window made on a message of 5,000 lines");
    switchLong.Print("read window moves to the message of 5,000 lines");
    readReply.Print("read window made on a reply of 5,000 x 70 chars");
    switchReply.Print("read window moves to the reply of 5,000 x 70 chars");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string pattern = (fs::temp_directory_path() / "zyvqwk-browse-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = pattern;
    ::setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
    fs::create_directories(work / "tmp");
    settings::Write(settings::Tmp, (work / "tmp").string());
    settings::Write(settings::Pkunzip, ::access("/usr/bin/unzip", X_OK) == 0 ? "/usr/bin/unzip" : "unzip");
    settings::Write(settings::PkunzipArgs, "-o -qq");

    QApplication app(argc, argv);
    const int result = Run(work);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return result;
}
