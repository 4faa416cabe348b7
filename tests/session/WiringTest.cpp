// The windows wired together in the running program: Go To makes the
// area's message list window, Enter Message (110) opens the compose dialog
// from the area list, and Reply (111) opens it from the read window with the
// reply's draft; Save there puts the reply into "Replies".
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "platform/Settings.h"
#include "AppSessionFixture.h"
#include "ui/Commands.h"
#include "browse/MessageListView.h"
#include "browse/TMessagesWindow.h"
#include "browse/TReadWindow.h"
#include "compose/ComposeMsgDlg.h"
#include "compose/TDEdit.h"
#include "packet/QwkFormat.h"
#include "ui/ControlId.h"
#include "platform/Trim.h"

namespace {

using namespace session_testing;
using packetbuilder::JoinLines;

constexpr char kSep = static_cast<char>(packet::qwk::kLineSeparator);

template <class Control>
Control* Find(QWidget& dialog, int id) {
    Control* control = ui::FindControl<Control>(&dialog, id);
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

// The blanks that pad a packet's text to whole blocks, gone.
QString TrimEnd(QString text) { return text.remove(QRegularExpression(QStringLiteral(" +$"))); }

class WiringTest : public AppSessionTest {
protected:
    void SetUp() override {
        AppSessionTest::SetUp();
        PacketBuilder builder("MYBBS");
        builder.User("JOHN DOE");
        builder.Conference(0, "Main Board").Message({.subject = "Welcome"}).Message({.subject = "Rules"});
        builder.Conference(7, "Retro Computing")
            .Message({.to = "JOHN DOE", .from = "JANE SMITH", .subject = "Z80 assembler question", .status = '*',
                      .text = JoinLines({"Who has", "a Z80 manual?"}), .personal = true});
        builder.Conference(3, "Quiet Corner");
        Start();
        Open(WritePacket(builder, "MYBBS.QWK"));
        ASSERT_NE(AreaWindow(), nullptr);
    }

    int Area(const std::string& name) const { return app_->Packet()->Areas().FindAreaByName(name); }
    int Replies() const { return app_->Packet()->Areas().RepliesArea(); }

    // Go To on the area list's line.
    void GoTo(const QString& line) const {
        SelectAreaLine(line);
        QTest::mouseClick(AreaWindow()->GoToButton, Qt::LeftButton);
    }
    TMessagesWindow* ListOf(int area) const {
        QMdiSubWindow* frame = ListFrame(area);
        return frame != nullptr ? qobject_cast<TMessagesWindow*>(frame->widget()) : nullptr;
    }
    // Go To, then Read on the list's first line.
    TReadWindow* ReadFirst(const QString& line, int area) {
        GoTo(line);
        TMessagesWindow* list = ListOf(area);
        if (list == nullptr) return nullptr;
        list->MessageList()->SelectRow(0);
        list->ReadButton()->click();
        return ReadWindow();
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }
};

TEST_F(WiringTest, GoToMakesOneMessageListInItsOwnFrameAndASecondGoToRaisesIt) {
    const int main = Area("Main Board");
    MdiClientWindow* client = Frame()->Client();
    GoTo("Main Board\t2");

    QPointer<QMdiSubWindow> frame = ListFrame(main);
    ASSERT_NE(frame, nullptr);
    TMessagesWindow* list = ListOf(main);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->AreaIndex(), main);
    EXPECT_EQ(list->MessageList()->Count(), 2);
    EXPECT_EQ(frame->mdiArea(), client);
    EXPECT_EQ(frame->windowTitle(), "Main Board");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(app_->Packet()->Cursors().IsListOpen(main));
    EXPECT_EQ(client->subWindowList().size(), 2);

    client->setActiveSubWindow(AreaFrame());
    GoTo("Main Board\t2");
    EXPECT_EQ(client->subWindowList().size(), 2);
    EXPECT_EQ(client->activeSubWindow(), frame);
    EXPECT_EQ(ListFrame(main), frame);

    // Closed with its own button, the window goes with its frame, and the
    // next Go To makes a new one.
    list->CloseButton()->click();
    Settle();
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(client->subWindowList().size(), 1);
    EXPECT_FALSE(app_->Packet()->Cursors().IsListOpen(main));
    GoTo("Main Board\t2");
    ASSERT_NE(ListOf(main), nullptr);
    EXPECT_EQ(client->subWindowList().size(), 2);
    EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());
}

TEST_F(WiringTest, EnterMessageIsLiveInTheAreaListOnlyAndComposesANewMessageInItsArea) {
    Focus(AreaWindow()->AreaList);
    EXPECT_TRUE(Enabled(cm::EnterMessage));
    GoTo("Main Board\t2");
    Focus(ListOf(Area("Main Board"))->MessageList());
    EXPECT_FALSE(Enabled(cm::EnterMessage));
    EXPECT_FALSE(Enabled(cm::Reply));

    struct Case {
        const char* line;  // the selected line; none: nothing selected
        QString area;      // the area preselected in the dialog
    } cases[] = {{"Retro Computing\t1", "Retro Computing"}, {nullptr, "Main Board"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area.toStdString());
        Focus(AreaWindow()->AreaList);
        if (c.line != nullptr) {
            SelectAreaLine(c.line);
        } else {
            AreaWindow()->AreaList->clearSelection();
        }
        bool shown = false;
        dialogs_.dialogs.push_back([&](QDialog& d) {
            shown = true;
            ASSERT_NE(dynamic_cast<ComposeMsgDlg*>(&d), nullptr);
            EXPECT_EQ(d.parentWidget(), AreaWindow());
            EXPECT_EQ(Find<QLabel>(d, 316)->text(), "JOHN DOE");
            EXPECT_EQ(Find<QLabel>(d, 317)->text(), "All");  // a new message in a public area
            EXPECT_EQ(Find<QComboBox>(d, 315)->currentIndex(), -1);
            EXPECT_EQ(Find<QComboBox>(d, 315)->currentText(), "All");
            EXPECT_EQ(Find<QLineEdit>(d, 312)->text(), "");
            EXPECT_FALSE(Find<QCheckBox>(d, 313)->isChecked());
            EXPECT_EQ(Find<TDEdit>(d, 311)->toPlainText(), "");
            auto* areas = Find<QComboBox>(d, 324);
            EXPECT_EQ(areas->count(), 3);  // the conferences only
            EXPECT_EQ(areas->currentText(), c.area);
        });
        Trigger(cm::EnterMessage);
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(app_->Packet()->Areas().GetMessageCount(Replies()), 0);  // both left unsaved
}

TEST_F(WiringTest, ReplyComposesTheDraftAndSaveAddsItToRepliesAndUpdatesTheAreaList) {
    settings::Write(settings::QuoteAttribution, "");  // the quote alone, without its attribution line
    TReadWindow* reader = ReadFirst("Personal\t1", Area("Personal"));
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->MessageNumber(), 3);
    Focus(reader->TextBox());
    EXPECT_FALSE(Enabled(cm::EnterMessage));

    const std::string sender = "JANE SMITH" + std::string(15, ' ');  // as the packet wrote it
    dialogs_.dialogs.push_back([&](QDialog& d) {
        ASSERT_NE(dynamic_cast<ComposeMsgDlg*>(&d), nullptr);
        EXPECT_EQ(d.parentWidget(), reader);
        EXPECT_EQ(Find<QLabel>(d, 316)->text(), "JOHN DOE");
        EXPECT_EQ(Find<QLineEdit>(d, 312)->text(), "RE: Z80 assembler questio");
        EXPECT_EQ(TrimEnd(Find<TDEdit>(d, 311)->toPlainText()), "J> Who has\nJ> a Z80 manual?");
        EXPECT_EQ(Find<QLabel>(d, 317)->text(), QString::fromStdString(sender));
        EXPECT_TRUE(Find<QCheckBox>(d, 313)->isChecked());
        // The conference of the message, not "Personal", where it was read.
        EXPECT_EQ(Find<QComboBox>(d, 324)->currentText(), "Retro Computing");
        Find<QCheckBox>(d, 326)->setChecked(false);
        dialogs_.answers.push_back(ui::Answer::Yes);  // the quote alone is sent
        Find<QPushButton>(d, 308)->click();
    });
    Trigger(cm::Reply);

    ASSERT_EQ(app_->Packet()->Areas().GetMessageCount(Replies()), 1);
    const packet::MessageHeader* reply = app_->Packet()->Areas().GetArea(Replies())->First;
    EXPECT_EQ(reply->Status, '+');
    EXPECT_EQ(reply->To.str(), sender);
    EXPECT_EQ(reply->From.str(), "JOHN DOE");
    EXPECT_EQ(reply->Subject.str(), "RE: Z80 assembler questio");
    EXPECT_EQ(reply->ReferenceNumber, 3);
    EXPECT_EQ(reply->Conference, 7);
    EXPECT_EQ(platform::TrimEnd(app_->Packet()->MessageText(reply)), std::string("J> Who has") + kSep + "J> a Z80 manual?");
    EXPECT_TRUE(AreaLines().contains("Replies\t1"));
    EXPECT_EQ(ReadWindow(), reader);  // the read window itself does not change
    EXPECT_EQ(reader->MessageNumber(), 3);

    // With the replies' list open, the next Save closes it and counts the new reply.
    GoTo("Replies\t1");
    QPointer<QMdiSubWindow> repliesList = ListFrame(Replies());
    ASSERT_NE(repliesList, nullptr);
    Focus(reader->TextBox());
    dialogs_.dialogs.push_back([this](QDialog& d) {
        dialogs_.answers.push_back(ui::Answer::Yes);  // the quote alone is sent
        Find<QPushButton>(d, 308)->click();
    });
    Trigger(cm::Reply);
    Settle();
    EXPECT_EQ(app_->Packet()->Areas().GetMessageCount(Replies()), 2);
    EXPECT_EQ(repliesList, nullptr);
    EXPECT_EQ(ListFrame(Replies()), nullptr);
    EXPECT_FALSE(app_->Packet()->Cursors().IsListOpen(Replies()));
    EXPECT_TRUE(AreaLines().contains("Replies\t2"));
    EXPECT_FALSE(AreaLines().contains("Replies\t1"));
    // Nothing but the quote was written in either reply: each Save asked first (and was told Yes).
    ASSERT_EQ(dialogs_.Of(Kind::MessageBox).size(), 2u);
    for (const ui::Request& box : dialogs_.Of(Kind::MessageBox)) EXPECT_EQ(box.text, "Send an empty message?");
}

}  // namespace
