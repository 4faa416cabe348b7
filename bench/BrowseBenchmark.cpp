// Times the browsing windows on a large generated packet, driving the real
// widgets offscreen: a message list of 50,000 messages opening (made, shown
// and painted; with threads shown, and Next Message in it; with the user's
// filter rules), and a message of 5,000 lines being shown in the read window
// (made the first time, then switched to from another message). A packet
// keeps at most 65,408 bytes of a message's text, so the packet's long
// message has short lines; a reply of 5,000 full lines, which has no such
// limit, is timed as well.
//
//   zyvqwk-browse-bench
//
// Settings and temporary files live in a directory of its own under the
// system temporary directory; nothing of the user's is touched.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "archive/Archive.h"
#include "bench/BenchSupport.h"
#include "browse/MessageListView.h"
#include "browse/MessageTextBox.h"
#include "browse/TMessagesWindow.h"
#include "browse/TReadWindow.h"
#include "browse/ChildFrame.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "text/ColourText.h"
#include "testkit/packetbuilder/PacketBuilder.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;

constexpr int kListMessages = 50000;
constexpr int kLongLines = 5000;
constexpr int kRuns = 5;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    std::vector<double> runs;
    void Print(const char* what) const {
        const double worst = *std::max_element(runs.begin(), runs.end());
        std::printf("%-52s median %7.1f ms   worst %7.1f ms   %s\n", what, bench::Median(runs), worst,
                    worst < 500.0 ? "(under 0.5 s)" : "(OVER 0.5 s)");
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
                         // A third answer a message shortly before them, for the threads.
                         .reference = i % 3 == 0 ? i - 1 - (i / 3) % 7 : 0,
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
// The read window's frame; null while none is open.
QMdiSubWindow* ReadFrame(const QMdiArea& mdi) {
    TReadWindow* window = TReadWindow::In(&mdi);
    return window != nullptr ? ChildFrame(*window) : nullptr;
}

std::pair<Figures, Figures> TimeLongMessage(QMdiArea& mdi, const QFont& listFont, model::PacketModel& packets,
                                            int area) {
    Figures made, moved;
    auto* list = new TMessagesWindow(nullptr, listFont, &mdi, packets, area);
    QMdiSubWindow* frame = mdi.addSubWindow(list);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    Paint(frame);
    for (int run = 0; run < kRuns; ++run) {
        list->MessageList()->SelectRow(0);
        auto start = Clock::now();
        list->ReadSelectedMessage();
        if (ReadFrame(mdi) == nullptr) std::abort();
        Paint(ReadFrame(mdi));
        made.runs.push_back(Milliseconds(Clock::now() - start));
        const int lines = TReadWindow::In(&mdi)->TextBox()->document()->blockCount();
        if (lines != kLongLines) {
            std::fprintf(stderr, "the text box holds %d lines\n", lines);
            std::exit(1);
        }
        TReadWindow::In(&mdi)->CmNextMessage();
        Paint(ReadFrame(mdi));
        start = Clock::now();
        TReadWindow::In(&mdi)->CmPreviousMessage();
        Paint(ReadFrame(mdi));
        moved.runs.push_back(Milliseconds(Clock::now() - start));
        TReadWindow::In(&mdi)->CloseWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {made, moved};
}

// 5,000 lines with colour codes on every line: ANSI colours and a cursor
// move, a pipe code and a Ctrl-A code, joined by line ends as shown.
std::string CodedText() {
    std::string text;
    for (int i = 0; i < kLongLines; ++i) {
        text += "\x1B[1;3" + std::to_string(i % 8) + "mLine " + std::to_string(i) + "\x1B[0m\x1B[4C|1" +
                std::to_string(i % 6) + "coloured \x01hbright\x01n text of an ordinary length\n";
    }
    return text;
}

// About 1 MB of pipe-coded lines, as Renegade boards send them.
std::string PipeText() {
    std::string text;
    for (int i = 0; text.size() < 1000000; ++i)
        text += "|1" + std::to_string(i % 6) + "Pipe line " + std::to_string(i) + " |07with |0" + std::to_string(i % 10) +
                "several colours |15on it, as Renegade boards send them\n";
    return text;
}

// The box showing a coded text beside the floor, a plain QPlainTextEdit of
// the same size given the text the box shows: each shown and painted, then
// scrolled through a page at a time (the time of one step, painted).
struct PageFigures {
    double floor = 0, box = 0, floorStep = 0, boxStep = 0;
};

template <typename Show>
std::pair<double, double> TimeShowing(QPlainTextEdit& edit, Show show) {
    std::vector<double> shown, steps;
    for (int run = 0; run < kRuns; ++run) {
        edit.clear();
        QApplication::processEvents();
        auto start = Clock::now();
        show();
        edit.repaint();
        shown.push_back(Milliseconds(Clock::now() - start));
        QScrollBar* bar = edit.verticalScrollBar();
        const int step = std::max(1, bar->pageStep());
        int count = 0;
        start = Clock::now();
        for (int value = 0; value <= bar->maximum() && count < 200; value += step, ++count) {
            bar->setValue(value);
            edit.repaint();
        }
        steps.push_back(Milliseconds(Clock::now() - start) / std::max(1, count));
    }
    return {bench::Median(shown), bench::Median(steps)};
}

PageFigures TimePage(const std::string& coded) {
    MessageTextBox box(nullptr);
    box.resize(760, 600);
    box.show();
    box.SetShownText(coded);
    const QString shown = box.toPlainText();
    QPlainTextEdit floor;
    floor.setReadOnly(true);
    floor.setLineWrapMode(QPlainTextEdit::NoWrap);
    floor.setFont(MessageTextBox::PageFont(box.font()));
    floor.resize(box.size());
    floor.show();
    PageFigures figures;
    std::tie(figures.floor, figures.floorStep) = TimeShowing(floor, [&] { floor.setPlainText(shown); });
    std::tie(figures.box, figures.boxStep) = TimeShowing(box, [&] { box.SetShownText(coded); });
    if (!box.Rendered() || box.toPlainText() != shown) {
        std::fprintf(stderr, "the text box did not draw the coded text\n");
        std::exit(1);
    }
    return figures;
}

void TimeColourCodes() {
    const std::string coded = CodedText();
    std::vector<double> render, strip;
    std::size_t rows = 0, length = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto start = Clock::now();
        const text::Page page = text::Render(coded);
        render.push_back(Milliseconds(Clock::now() - start));
        rows = page.Rows().size();
        start = Clock::now();
        length = text::StrippedText(coded).size();
        strip.push_back(Milliseconds(Clock::now() - start));
    }
    if (rows < static_cast<std::size_t>(kLongLines) || length == 0) {
        std::fprintf(stderr, "the coded text made %zu rows\n", rows);
        std::exit(1);
    }
    const double renderWorst = *std::max_element(render.begin(), render.end());
    const double stripWorst = *std::max_element(strip.begin(), strip.end());
    std::printf("%-52s median %7.1f ms   worst %7.1f ms   %s\n", "colour codes: page of 5,000 coded lines",
                bench::Median(render), renderWorst, renderWorst < 100.0 ? "(under 0.1 s)" : "(OVER 0.1 s)");
    std::printf("%-52s median %7.1f ms   worst %7.1f ms   %s\n", "colour codes: 5,000 coded lines stripped",
                bench::Median(strip), stripWorst, stripWorst < 10.0 ? "(under 10 ms)" : "(OVER 10 ms)");
    const struct {
        const char* what;
        std::string text;
    } pages[] = {{"5,000-line ANSI message", coded}, {"1 MB pipe-coded message", PipeText()}};
    std::printf("read window's box beside a plain QPlainTextEdit of the text it shows (the floor), medians:\n");
    for (const auto& page : pages) {
        const PageFigures f = TimePage(page.text);
        std::printf("  %-26s shown %7.1f ms, floor %7.1f ms: %4.1fx   scroll step %5.2f ms, floor %5.2f ms: %4.1fx\n",
                    page.what, f.box, f.floor, f.box / f.floor, f.boxStep, f.floorStep, f.boxStep / f.floorStep);
    }
}

// Reads the list's middle line, then times Next Message from it.
void TimeNextFromTheMiddle(TMessagesWindow& window, Figures& figures) {
    window.MessageList()->SelectRow(kListMessages / 2);
    window.ReadSelectedMessage();
    const QMdiArea& mdi = *ChildFrame(window)->mdiArea();
    Paint(ReadFrame(mdi));
    const auto next = Clock::now();
    TReadWindow::In(&mdi)->CmNextMessage();
    Paint(ReadFrame(mdi));
    figures.runs.push_back(Milliseconds(Clock::now() - next));
}

int Run(const fs::path& work) {
    const fs::path qwk = work / "BENCH.QWK";
    if (const platform::Status written = Generate().WriteQwk(qwk); !written) {
        std::fprintf(stderr, "cannot write the packet: %s\n", written.message().c_str());
        return 1;
    }
    model::PacketModel packets;
    packet::MessageData& model = packets.Hold(std::make_unique<packet::MessageData>(qwk.string()));
    if (!bench::LoadPacket(model)) return 1;
    const int big = model.Areas().FindAreaByName("Big Area");
    const int longArea = model.Areas().FindAreaByName("Long Area");
    if (model.Areas().GetMessageCount(big) != kListMessages || model.Areas().GetMessageCount(longArea) != 2) {
        std::fprintf(stderr, "the packet did not load\n");
        return 1;
    }

    QMdiArea mdi;
    mdi.resize(1200, 900);
    mdi.show();
    QApplication::processEvents();
    const QFont listFont(QStringLiteral("Liberation Sans"), 8);

    // The big area's list made, shown and painted, timed into `figures`.
    auto openBig = [&](Figures& figures) {
        const auto start = Clock::now();
        auto* window = new TMessagesWindow(nullptr, listFont, &mdi, packets, big);
        QMdiSubWindow* frame = mdi.addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->resize(700, 600);
        model.Cursors().SetListOpen(big);
        frame->show();
        Paint(frame);
        figures.runs.push_back(Milliseconds(Clock::now() - start));
        return window;
    };
    Figures openList, readLast, nextPlain;
    for (int run = 0; run < kRuns; ++run) {
        TMessagesWindow* window = openBig(openList);
        if (window->MessageList()->Count() != kListMessages) {
            std::fprintf(stderr, "the list holds %d lines\n", window->MessageList()->Count());
            return 1;
        }
        // Read on the last line: the read mark is looked for through the whole list.
        window->MessageList()->SelectRow(kListMessages - 1);
        const auto read = Clock::now();
        window->ReadSelectedMessage();
        Paint(ReadFrame(mdi));
        readLast.runs.push_back(Milliseconds(Clock::now() - read));
        // Next Message from the list's middle, for the threaded walk to be set beside.
        TimeNextFromTheMiddle(*window, nextPlain);
        TReadWindow::In(&mdi)->CloseWindow();
        window->CloseWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The same list with its threads shown.
    Figures openThreads, nextThreaded;
    settings::Write(settings::ShowThreads, 1);
    for (int run = 0; run < kRuns; ++run) {
        model.Cursors().ResetCurrent(big);
        TMessagesWindow* window = openBig(openThreads);
        // Next Message in the threaded list, from its middle: the walk follows the list's threads.
        TimeNextFromTheMiddle(*window, nextThreaded);
        TReadWindow::In(&mdi)->CloseWindow();
        window->CloseWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    settings::Write(settings::ShowThreads, 0);

    // The same list with filter rules in the archive: a sender hidden (100
    // messages), a subject marked by a regular expression; then a rule on
    // the text as well, which reads every text once. The first opening
    // judges the area, the later ones keep its verdicts.
    Figures openFiltered, openTextFiltered;
    {
        archive::Archive rules;
        if (!rules.Open(archive::DefaultPath()) ||
            !rules.AddFilter({.field = archive::FilterField::From, .pattern = "Sender 7"}) ||
            !rules.AddFilter({.field = archive::FilterField::Subject, .pattern = "^subject 1[0-9]$", .regex = true,
                              .action = archive::FilterAction::Mark})) {
            std::fprintf(stderr, "cannot keep the filter rules\n");
            return 1;
        }
        packets.ChangeFilter();
        for (int run = 0; run < kRuns; ++run) {
            TMessagesWindow* window = openBig(openFiltered);
            if (window->MessageList()->Count() != kListMessages - kListMessages / 500) {
                std::fprintf(stderr, "the filtered list holds %d lines\n", window->MessageList()->Count());
                return 1;
            }
            window->CloseWindow();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (!rules.AddFilter({.field = archive::FilterField::Text, .pattern = "no such words"})) return 1;
        packets.ChangeFilter();
        for (int run = 0; run < kRuns; ++run) {
            openBig(openTextFiltered)->CloseWindow();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (!rules.Connection().Execute("DELETE FROM filters")) return 1;
        packets.ChangeFilter();
    }

    auto [readLong, switchLong] = TimeLongMessage(mdi, listFont, packets, longArea);
    const int replies = model.Areas().RepliesArea();
    model.Replies().AddReply(longArea, false, 0, "JOHN DOE", "SYSOP", "A long reply",
                   LongText("A line of a reply as long as lines of text usually are, numbered "));
    model.Replies().AddReply(longArea, false, 0, "JOHN DOE", "SYSOP", "A short reply", "Short.");
    auto [readReply, switchReply] = TimeLongMessage(mdi, listFont, packets, replies);

    std::printf("%d runs each\n", kRuns);
    openList.Print("message list of 50,000 messages opens");
    openThreads.Print("the same list opens with its threads shown");
    openFiltered.Print("the same list opens with rules on sender, subject");
    openTextFiltered.Print("the same list opens with a rule on the text too");
    nextPlain.Print("Next Message in that list, no threads");
    nextThreaded.Print("Next Message in that list, threads shown");
    std::printf("%-52s %7.2f\n", "threaded Next against unthreaded (medians)",
                bench::Median(nextThreaded.runs) / std::max(bench::Median(nextPlain.runs), 1e-3));
    readLast.Print("read window made from its last line");
    readLong.Print("read window made on a message of 5,000 lines");
    switchLong.Print("read window moves to the message of 5,000 lines");
    readReply.Print("read window made on a reply of 5,000 x 70 chars");
    switchReply.Print("read window moves to the reply of 5,000 x 70 chars");
    TimeColourCodes();
    return 0;
}

}  // namespace

constexpr char kUsage[] =
    "Usage: zyvqwk-browse-bench\n"
    "\n"
    "Drives the real browsing windows offscreen on a generated packet and prints the\n"
    "median times of: a message list of 50,000 messages opening (made, shown and\n"
    "painted), the same with its threads shown and with filter rules, a read window made from the list's last line, a message and a reply of\n"
    "5,000 lines shown (made, and switched to from another message), and the colour\n"
    "code interpreter on a message of 5,000 coded lines.\n"
    "\n"
    "  --help    show this text\n";

int main(int argc, char** argv) {
    if (bench::AnswersHelp(argc, argv, kUsage)) return 0;
    if (argc > 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const bench::ScratchHome home("zyvqwk-browse-bench");
    if (!home.Made()) return 1;

    QApplication app(argc, argv);
    return Run(home.path());
}
