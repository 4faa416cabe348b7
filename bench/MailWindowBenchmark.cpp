// The window during Get Mail's download: the progress dialog runs the
// transfer of a large packet (200 MB by default) from the local FTP server
// while a 16 ms timer stands for the window's repainting; the longest pause
// of the event loop and the repaints a second are printed.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <sys/stat.h>

#include <fstream>
#include <iostream>

#include "app/TransferDlg.h"
#include "bench/BenchPackets.h"
#include "bench/BenchSupport.h"
#include "testkit/BoardServer.h"

namespace {

// Shown by AnswersHelp, which ends main before the HOME change, the scratch directory or the
// server come into play.
constexpr char kUsage[] =
    "Usage: zyvqwk-mail-window-bench [MEGABYTES]\n"
    "Downloads a packet of MEGABYTES (default 200) from a local FTP server in Get\n"
    "Mail's progress dialog (offscreen) and prints how long the event loop ever\n"
    "paused and how often a 16 ms repaint timer came.\n";

}  // namespace

int main(int argc, char** argv) {
    if (bench::AnswersHelp(argc, argv, kUsage)) return 0;
    // atol gives 0 for text that is no number, so "abc" ends the run with code 1 just as 0 or a
    // negative size does.
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 200;
    if (megabytes <= 0) return 1;
    // Qt picks its platform plugin while QApplication is constructed, so this must be set first
    // for the run to need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bench::ScratchHome home("zyvqwk-mail-window-bench");
    if (!home.Made()) return 1;
    ::setenv("HOME", home.path().c_str(), 1);
    const std::filesystem::path root = home.path() / "board";
    std::filesystem::create_directories(root);
    if (platform::Status made = bench::WriteLargePacket(root / "BENCH.QWK", megabytes); !made) {
        std::cerr << made.message() << '\n';
        return 1;
    }
    testing_support::BoardServer server({"ftp", root.string(), "--user", "sysop", "--password", "secret",
                                         "--lifetime", "3600"});
    // Port 0 is the sign that the server is not running; the board's URL below is built from it,
    // so this check comes first.
    if (server.port() == 0) {
        std::cerr << "the FTP server did not start\n";
        return 1;
    }
    transfer::Board board{"Bench", "BENCH", server.Url("ftp", "BENCH.QWK"), "", "sysop", false};
    board.encryption = transfer::Encryption::None;  // the plain FTP server
    transfer::TransferOptions options;
    options.password = "secret";
    // The lambda holds its own copy of the board, made after the encryption was set; a change to
    // `board` below this line would not reach the transfer.
    TransferDlg dialog(nullptr, QStringLiteral("Get Mail"), QStringLiteral("Getting mail from Bench"), options,
                       [board](const transfer::TransferOptions& o) { return transfer::GetPacket(board, o); });

    QElapsedTimer clock;
    qint64 last = 0, longest = 0, repaints = 0;
    QTimer repaint;
    // At 16 ms at most about 62 repaints a second are possible, which is the figure to hold the
    // result against.
    repaint.setInterval(16);
    QObject::connect(&repaint, &QTimer::timeout, [&] {
        // The gap since the tick before, or since the clock's start for the first one. Ticks at
        // 16, 32 and 95 ms give gaps of 16, 16 and 63, so `longest` becomes 63.
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        ++repaints;
    });
    // `last` is 0, so the clock has to start right before the timer for the first gap to be true.
    clock.start();
    repaint.start();
    dialog.show();
    while (!dialog.Finished()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    // The figures are printed only for a transfer that succeeded, as a broken one would give a
    // false rate.
    if (!dialog.Result().ok()) {
        std::cerr << dialog.Result().message << '\n';
        return 1;
    }
    // 200 MB in 4.00 s prints as 50.0 MB/s; the time runs from before the dialog is shown until it
    // reports that it has finished.
    std::printf("packet: %ld MB in %.2f s (%.1f MB/s) in the progress dialog\n", megabytes, seconds,
                static_cast<double>(megabytes) / seconds);
    std::printf("repaint timer (16 ms): %.0f a second, longest pause of the event loop %lld ms\n",
                static_cast<double>(repaints) / seconds, static_cast<long long>(longest));
    return 0;
}
