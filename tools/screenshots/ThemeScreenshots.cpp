// Not a test: the program on the demo packet under the Fusion style with a
// light or a dark palette, as a desktop theme would give it: the area list,
// a message list and the read window, for looking at.
//
//   theme_screenshots light|dark OUTPUT.png
//
// Run it under a display (xvfb-run); it opens the packet as the program
// does (no settings file: the built-in archiver unpacks it).
#include <QApplication>
#include <QMdiSubWindow>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo/DemoPacket.h"
#include "tools/screenshots/ProgramShot.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "light" && std::string(argv[1]) != "dark")) {
        std::fprintf(stderr, "usage: theme_screenshots light|dark OUTPUT.png\n");
        return 2;
    }
    const bool dark = std::string(argv[1]) == "dark";
    const QString out = QString::fromStdString(fs::absolute(argv[2]).string());
    return screenshots::Shoot(
        argc, argv, demo::DemoPacket(),
        {.scratchName = "zyvqwk-theme-screenshots",
         .packetName = "DEMO.QWK",
         .out = out,
         .prepare =
             [dark] {
                 QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
                 QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
             },
         .steps =
             [] {
                 QMdiSubWindow* listFrame = screenshots::ReadMessageOfArea("Main Board", 1);
                 if (listFrame == nullptr) return;
                 listFrame->setGeometry(330, 0, 800, 230);
                 if (QMdiSubWindow* readFrame = screenshots::ReadFrame()) readFrame->setGeometry(330, 235, 800, 420);
             }});
}
