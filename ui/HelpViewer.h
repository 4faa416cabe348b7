#pragma once
// The help window: the program's own HTML help document (in the Qt resources
// under :/help/) shown by topic. There is one help window for the program,
// made on the first request and closed by HelpCommand::Quit.
#include <QUrl>
#include <QWidget>

#include "ui/Dialogs.h"

class QTextBrowser;

namespace ui {

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // The page of a help request: topic-N.html for a context, contents.html,
    // using-help.html; an empty URL for Quit.
    static QUrl PageFor(HelpCommand command, int context);

    // Shows the page of the request in the help window, or closes the window.
    static void Request(HelpCommand command, int context);
    // The open help window, or null.
    static HelpViewer* Current();

    QTextBrowser* Browser() const { return browser_; }

private:
    HelpViewer();
    void ShowPage(const QUrl& page);

    QTextBrowser* browser_;
};

}  // namespace ui
