// Shows the composing dialogs with sample data and saves a picture of each:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/screenshots/compose_dialog_screenshots OUTDIR
// writes OUTDIR/compose.png, reply-long-line.png (a reply to a message with
// a 679-character line), new-to-all.png, taglines.png, addressbook.png and
// addaddress.png.
// Settings and data live in a scratch home; unzip must be installed.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>

#include "compose/AddAddressDlg.h"
#include "compose/AddressBookDlg.h"
#include "compose/ComposeMsgDlg.h"
#include "model/PacketModel.h"
#include "compose/ReplyText.h"
#include "compose/TagLinesDlg.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "ui/ControlId.h"
#include "ui/LogFont.h"
#include "testkit/packetbuilder/PacketBuilder.h"
#include "testkit/scratch/ScratchHome.h"

namespace {

// Makes the parent directories first, because QFile creates a file but not the path to it, and a
// fresh scratch home may lack them.
void Write(const std::string& path, const std::string& text) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly)) file.write(text.data(), static_cast<qint64>(text.size()));
}

// Gives the window at least 200 ms of event handling, in 20 rounds of 10 ms, to be laid out and
// painted before it is used or grabbed.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// Shows the dialog, lets `prepare` act as the user would, and saves its picture.
bool Shoot(QWidget& dialog, const QString& file, const std::function<void()>& prepare = {}) {
    dialog.show();
    dialog.activateWindow();
    Settle();
    // The dialog is already shown and settled when `prepare` runs, so it can reach the controls as
    // they stand. The second Settle lets its changes be painted before the grab.
    if (prepare) {
        prepare();
        Settle();
    }
    const bool saved = dialog.grab().save(file);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
    dialog.hide();
    return saved;
}

}  // namespace

// Prepares settings, data files and a small packet first, then shoots the dialogs one after
// another, each in its own scope so that one is destroyed before the next is built. The exit
// status is 0 only if no Shoot call failed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    const scratch::ScratchHome home("zyvqwk-screenshot");
    if (!home.Made()) return 1;
    ui::InstallFontSubstitutions();

    // The dialogs read these files through the same settings, so the files have to be in place
    // before the first dialog is built.
    Write(settings::Read(settings::TagFile),
          "Ad astra per aspera\nCarpe diem\nZyv QWK Mail Reader: offline and proud\nVeni, vidi, vici\n");
    // One entry per line, with three fields parted by tabs. The third entry leaves its middle
    // field empty, to show such a row in the list as well.
    Write(settings::Read(settings::AddressFile),
          "Lee\tAnn\tannlee\nBrown\tBob\tbob.brown@example.org\nAdams\t\tadams\nClark\tCyrus\tcclark@bbs\n");
    // Without a random choice the compose pictures carry the same tag line on each run.
    settings::Write(settings::UseRandomTags, 0);
    settings::Write(settings::DefaultTag, "Ad astra");

    packetbuilder::PacketBuilder builder("MYBBS");
    std::string longLine;
    while (longLine.size() < 679) longLine += "Welcome to the board, enjoy your stay and mind the rules. ";
    // The sentence has 58 characters, so the loop stops after 12 copies at 696, and the cut brings
    // the line to exactly 679.
    longLine.resize(679);
    builder.User("JOHN DOE").Conference(0, "Main Board").Conference(1, "Programming").Conference(2, "For Sale");
    // The name is split into two literals because a hex escape takes in all the hex digits after
    // it: "\xA4a" would be read as one escape. In CP437 the byte is a small n with a tilde. The
    // text holds the long line both quoted and plain, and ends in a line with 100 trailing blanks.
    builder.Message({.number = 7, .to = "John Doe", .from = "Maria Pe\xA4" "a", .subject = "Re: netmail",
                     .text = packetbuilder::JoinLines({"B> " + longLine, "", longLine, "S> Enjoy your stay." + std::string(100, ' ')})});
    const std::string packetPath = (home.path() / "MYBBS.QWK").string();
    if (!builder.WriteQwk(packetPath).ok()) return 1;
    model::PacketModel model;
    packet::MessageData& packet = model.Hold(std::make_unique<packet::MessageData>(packetPath));
    // A null child means there is no outside process to wait for. The files can be read only after
    // the unpacking has ended.
    if (packet.Unpacking().Child() != nullptr) packet.Unpacking().Child()->WaitForEnd();
    if (!packet.ReadControlFile() || !packet.ReadMessageFile()) return 1;

    bool ok = true;
    {
        std::string from = "annlee";
        // Padded to 25, the width of a name field in a QWK header, so the dialog gets the name as
        // a packet would hold it.
        packet::PadBlanks(from, 25);
        const std::string quoted =
            "A> Hi John,\r\nA> are you coming to the meeting on Friday? We start at eight, and\r\n"
            "A> Bob brings the new modem.\r\n\r\nSure, I will be there. Save me a seat near the front, "
            "and tell Bob that the old modem still works fine for me, thank you very much.";
        ComposeMsgDlg dialog(nullptr, packet.CopyUserName(), "RE: Friday meeting", quoted, from, 0, 1, 42, model);
        // `ok &=` still makes the call after an earlier failure, so the remaining pictures are
        // taken, and a single false stays to the end.
        ok &= Shoot(dialog, out + "/compose.png");
    }
    if (const packet::MessageHeader* answered = packet.Cursors().FindMessage(2, 7)) {
        // A QWidget can be neither copied nor moved; this compiles because the returned dialog is
        // built directly in the variable.
        ComposeMsgDlg dialog = ComposeMsgDlg::ForReply(nullptr, compose::MakeReplyDraft(packet, *answered), model);
        ok &= Shoot(dialog, out + "/reply-long-line.png");
    }
    {
        ComposeMsgDlg dialog = ComposeMsgDlg::ForNewMessage(nullptr, 1, model);
        ok &= Shoot(dialog, out + "/new-to-all.png");
    }
    {
        TagLinesDlg dialog(nullptr);
        ok &= Shoot(dialog, out + "/taglines.png");
    }
    {
        AddressBookDlg dialog(nullptr);
        // Selects the second row, as rows count from 0, so the picture shows the book with an
        // entry chosen.
        ok &= Shoot(dialog, out + "/addressbook.png",
                    [&] { ui::FindControl<QListWidget>(&dialog, 320)->setCurrentRow(1); });
    }
    {
        // The dialog is given pointers to these strings, so they are declared before it and
        // outlive it.
        std::string last, first, eMail;
        AddAddressDlg dialog(nullptr, &last, &first, &eMail);
        ok &= Shoot(dialog, out + "/addaddress.png");
    }
    return ok ? 0 : 1;
}
