/*
 * Lists a packet's bulletins over a text box and shows the file behind the chosen line. The
 * constructor keeps its own list of entries and adds one line for each in the same order, so a row
 * number serves as the index into both. A change of row reads the file from disk again, cleans up
 * its bytes and decodes them.
 */
#include "browse/TBulletinsWindow.h"

#include "browse/ChildFrame.h"

#include <QListWidget>
#include <algorithm>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "browse/ChildPlacement.h"
#include "browse/MessageTextBox.h"
#include "platform/Cp437.h"
#include "ui/Cp437Text.h"
#include "ui/HelpKey.h"
#include "ui/LogFont.h"
#include "ui/Text.h"

namespace {

constexpr int kListRows = 6;

// A bulletin's bytes as the text box takes them: CP437 decoded, lines ended
// by "\n", nothing from an end-of-file mark on (a description record follows it).
std::string BulletinText(const std::filesystem::path& path) {
    std::string bytes;
    if (!packet::MessageData::ReadBulletin(path, bytes)) return {};
    // The cut and the line ends are handled on raw bytes, before decoding: "A\r\nB\x1AXYZ" becomes
    // "A\nB".
    if (const std::size_t end = bytes.find('\x1A'); end != std::string::npos) bytes.resize(end);
    std::string lines;
    lines.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Only a "\r" directly before "\n" is dropped; a lone one stays in the text.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        lines += bytes[i];
    }
    return platform::DecodeCp437(lines);
}

}  // namespace

TBulletinsWindow::TBulletinsWindow(QWidget* parent, const packet::MessageData& packet)
    : QWidget(parent), bulletins_(packet.Bulletins()), list_(new QListWidget(this)), textBox_(new MessageTextBox(this)) {
    ui::OpenHelpOnF1(this, kHelpContext);
    CloseOnEscape(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(list_);
    layout->addWidget(textBox_, 1);
    list_->setAccessibleName(ui::Text("Bulletins"));
    textBox_->setAccessibleName(ui::Text("Bulletin text"));
    textBox_->SetMessageFont(ui::FontFromLogFont(ui::ReadMessageFont()));
    for (const packet::MessageData::Bulletin& bulletin : bulletins_) list_->addItem(Title(bulletin));
    // An empty list has no row to measure and hints -1, so 16 stands in and the limit becomes 6 *
    // 16 + 4 = 100 pixels.
    list_->setMaximumHeight(kListRows * std::max(16, list_->sizeHintForRow(0)) + 4);
    // Connected before the first row is chosen, so that choosing it also fills the text box.
    connect(list_, &QListWidget::currentRowChanged, this, &TBulletinsWindow::ShowBulletin);
    if (!bulletins_.empty()) list_->setCurrentRow(0);
}

QString TBulletinsWindow::Title(const packet::MessageData::Bulletin& bulletin) {
    using Kind = packet::MessageData::Bulletin::Kind;
    const QString name = ui::FromCp437(bulletin.name);
    switch (bulletin.kind) {
    case Kind::Welcome: return ui::Text("Welcome (%1)").arg(name);
    case Kind::News: return ui::Text("News (%1)").arg(name);
    case Kind::Goodbye: return ui::Text("Goodbye (%1)").arg(name);
    case Kind::NewFiles: return ui::Text("New Files (%1)").arg(name);
    case Kind::Numbered: break;
    }
    return bulletin.description.empty()
               ? ui::Text("Bulletin %1").arg(name)
               : ui::Text("Bulletin %1: %2").arg(name, ui::FromCp437(bulletin.description));
}

void TBulletinsWindow::ShowBulletin(int row) {
    // The list reports row -1 when no line is current, which empties the box.
    if (row < 0 || row >= static_cast<int>(bulletins_.size())) {
        textBox_->ClearText();
        return;
    }
    textBox_->SetShownText(BulletinText(bulletins_[static_cast<std::size_t>(row)].path));
}

QMdiSubWindow* TBulletinsWindow::Open(QMdiArea* client, const packet::MessageData& packet) {
    auto* window = new TBulletinsWindow(nullptr, packet);
    QMdiSubWindow* frame = client->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(ui::Text("Bulletins"));
    // On a client too small for its size it takes three quarters, as a
    // message list does, so that the area list stays partly in view.
    const QSize size(700, 520);
    const QSize room = client->viewport()->size();
    // One side too small is enough: a 640 by 600 viewport is narrower than 700, so the default
    // child size is taken although the height would fit.
    frame->resize(room.width() < size.width() || room.height() < size.height() ? DefaultChildSize(*client) : size);
    ShowInsideClient(*client, *frame);
    return frame;
}
