// Not a test: the program on the demo packet under the Fusion style with a
// light or a dark palette, as a desktop theme would give it: the area list,
// a message list and the read window, for looking at.
//
//   theme_screenshots light|dark OUTPUT.png
//
// Run it under a display (xvfb-run); it opens the packet as the program
// does (no settings file: the built-in archiver unpacks it).
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/MainFrame.h"
#include "app/TQWKApp.h"
#include "browse/AreaLineList.h"
#include "browse/MessageListBox.h"
#include "browse/TMessagesWindow.h"
#include "browse/TMsgAreaWindow.h"
#include "browse/WindowRefs.h"
#include "session/QwkSession.h"
#include "tools/demo/DemoPacket.h"
#include "tools/scratch/ScratchHome.h"

namespace {

namespace fs = std::filesystem;

// The dark palette of many desktop themes, on the Fusion style.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(85, 85, 85));
    p.setColor(QPalette::Midlight, QColor(70, 70, 70));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    p.setColor(QPalette::Link, QColor(110, 170, 255));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabled);
    }
    return p;
}

// Goes to `areaName` and reads its first message, as the user would.
void ReadFirstMessage(const char* areaName) {
    TMsgAreaWindow* areas = CurrentAreaWindow;
    if (areas == nullptr) return;
    const auto found = areas->AreaList->findItems(QString::fromLatin1(areaName), Qt::MatchStartsWith);
    if (found.isEmpty()) return;
    areas->AreaList->setCurrentItem(found.front());
    areas->OpenSelectedArea();
    const int area = areas->SelectedArea();
    QMdiSubWindow* listFrame = area >= 0 ? MessageListFrames[static_cast<std::size_t>(area)].data() : nullptr;
    auto* list = listFrame != nullptr ? qobject_cast<TMessagesWindow*>(listFrame->widget()) : nullptr;
    if (list == nullptr) return;
    listFrame->setGeometry(330, 0, 800, 230);
    list->MessageList()->SelectRow(1);
    list->ReadSelectedMessage();
    if (CurrentReadFrame != nullptr) CurrentReadFrame->setGeometry(330, 235, 800, 420);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "light" && std::string(argv[1]) != "dark")) {
        std::fprintf(stderr, "usage: theme_screenshots light|dark OUTPUT.png\n");
        return 2;
    }
    const bool dark = std::string(argv[1]) == "dark";
    const QString out = QString::fromStdString(fs::absolute(argv[2]).string());
    const scratch::ScratchDirectory home("zyvqwk-theme-screenshots");
    if (!home.Made()) return 1;
    scratch::UseAsHome(home.path());
    const fs::path qwk = home.path() / "DEMO.QWK";
    if (const platform::Status written = demo::DemoPacket().WriteQwk(qwk); !written) {
        std::fprintf(stderr, "%s\n", written.message().c_str());
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    TQWKApp app;
    app.SetSession(std::make_unique<QwkSession>(app));
    app.CommandLinePacket = qwk.string();
    bool saved = false;
    QTimer::singleShot(4000, [&] {
        ReadFirstMessage("Main Board");
        QTimer::singleShot(1000, [&] {
            saved = app.MainWindow()->grab().save(out);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(out));
            app.MainWindow()->close();
        });
    });
    app.Run();
    return saved ? 0 : 1;
}
