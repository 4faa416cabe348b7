#include "ui/HelpViewer.h"
#include "ui/Text.h"

#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace ui {

namespace {

QPointer<HelpViewer>& Window() {
    static QPointer<HelpViewer> window;
    return window;
}

QString Title() { return Text("Zyvqwk Help"); }

}  // namespace

QUrl HelpViewer::PageFor(HelpCommand command, int context) {
    switch (command) {
        case HelpCommand::Context:
            return QUrl(QStringLiteral("qrc:/help/topic-%1.html").arg(context));
        case HelpCommand::Contents:
            return QUrl(QStringLiteral("qrc:/help/contents.html"));
        case HelpCommand::HelpOnHelp:
            return QUrl(QStringLiteral("qrc:/help/using-help.html"));
        case HelpCommand::Quit:
            break;
    }
    return {};
}

HelpViewer* HelpViewer::Current() { return Window(); }

void HelpViewer::Request(HelpCommand command, int context) {
    if (command == HelpCommand::Quit) {
        // The closed window goes at the next turn of the event loop; a request
        // before then makes a new one rather than showing the doomed one.
        if (Window() != nullptr) Window()->close();
        Window() = nullptr;
        return;
    }
    if (Window() == nullptr) Window() = new HelpViewer;
    Window()->ShowPage(PageFor(command, context));
}

HelpViewer::HelpViewer() : browser_(new QTextBrowser(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Title());
    resize(560, 480);
    if (const QScreen* shown = screen()) resize(size().boundedTo(shown->availableGeometry().size() * 9 / 10));

    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    QAction* contents = bar->addAction(ui::Text("&Contents"), this,
                                       [this] { ShowPage(PageFor(HelpCommand::Contents, 0)); });
    QAction* back = bar->addAction(ui::Text("&Back"), browser_, &QTextBrowser::backward);
    // A tool bar's button takes no mnemonic of its own: Alt and the letter are given as keys.
    contents->setShortcut(QKeySequence::mnemonic(contents->text()));
    back->setShortcuts({QKeySequence::mnemonic(back->text()), QKeySequence(QKeySequence::Back)});
    back->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);

    // F1 in the help window: how to use it.
    auto* key = new QShortcut(QKeySequence::HelpContents, this);
    connect(key, &QShortcut::activated, this, [this] { ShowPage(PageFor(HelpCommand::HelpOnHelp, 0)); });

    browser_->setOpenExternalLinks(true);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? Title() : Title() + QStringLiteral(" - ") + title);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(browser_);
}

void HelpViewer::ShowPage(const QUrl& page) {
    browser_->setSource(page);
    show();
    raise();
    activateWindow();
}

}  // namespace ui
