#pragma once
// The fixture of the browsing windows' tests: a packet made with the packet
// builder and loaded the way the program loads it (real zip and unzip) into
// the packet model, an MDI client on the screen, the area list window apart
// from it, and the scripted dialog service.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "support/QtTestSupport.h"
#include "browse/AreaListView.h"
#include "browse/MessageListView.h"
#include "browse/TMessagesWindow.h"
#include "browse/TMsgAreaWindow.h"
#include "browse/TReadWindow.h"
#include "browse/ChildFrame.h"
#include "model/PacketModel.h"
#include "packet/PacketTestSupport.h"
#include "ui/LogFont.h"
#include "ui/ScriptedDialogService.h"
#include "resources/Pictures.h"

namespace browse_testing {

using packet_testing::MessageLayout;
using packet_testing::PacketBuilder;
using packetbuilder::JoinLines;

class BrowseTest : public packet_testing::PacketTest {
protected:
    void SetUp() override {
        ui::InstallFontSubstitutions();  // as the program does: "Courier" is Liberation Mono
        mdi_ = std::make_unique<QMdiArea>();
        mdi_->resize(900, 700);
        mdi_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mdi_.get()));
    }
    void TearDown() override {
        mdi_.reset();
        areaWindow_.reset();
        QApplication::processEvents();
    }

    // Conferences out of alphabetical order and one without messages:
    //   "Zeta Talk" 1-3, "alpha chat" 4-5, "Main Board" 6-8 (7 also personal), "Empty".
    static PacketBuilder Standard() {
        PacketBuilder builder("MYBBS");
        builder.User("JOHN DOE");
        builder.Conference(1, "Zeta Talk");
        for (int i = 0; i < 3; ++i) builder.Message({.subject = "Zeta " + std::to_string(i + 1)});
        builder.Conference(2, "alpha chat");
        builder.Message({.from = "jane smith", .subject = "Alpha 1", .text = JoinLines({"one", "two"})});
        builder.Message({.subject = "Alpha 2"});
        builder.Conference(3, "Main Board");
        builder.Message({.subject = "Main 1"});
        builder.Message({.to = "JOHN DOE", .subject = "Main 2", .personal = true});
        builder.Message({.subject = "Main 3"});
        builder.Conference(4, "Empty");
        return builder;
    }

    void Load(const PacketBuilder& builder) { model_ = &packets_.Hold(Open(builder)); }
    // As the program closes a packet: its windows first, then the packet.
    void ClosePacket() {
        qDeleteAll(mdi_->subWindowList());
        areaWindow_.reset();
        packets_.Close();
        model_ = nullptr;
    }
    int Area(const std::string& name) const { return model_->Areas().FindAreaByName(name); }
    int Personal() const { return model_->Areas().PersonalArea(); }
    int Replies() const { return model_->Areas().RepliesArea(); }

    // The area list window, outside the MDI client: one line per area with messages.
    AreaListView* MakeAreaList() {
        areaWindow_ = std::make_unique<TMsgAreaWindow>(nullptr, QString(), listFont_, mdi_.get(), packets_);
        return areaWindow_->AreaList;
    }
    QStringList AreaLines() const {
        QStringList lines;
        const AreaListView& list = *areaWindow_->AreaList;
        for (int row = 0; row < list.RowCount(); ++row) lines << list.LineText(row);
        return lines;
    }

    // Go To in the area list window: the message list in its MDI child frame.
    TMessagesWindow* OpenList(int area) {
        QMdiArea* client = client_ != nullptr ? client_ : mdi_.get();
        auto* window = new TMessagesWindow(nullptr, listFont_, client, packets_, area);
        QMdiSubWindow* frame = client->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setWindowTitle(QString::fromStdString(model_->Areas().GetArea(area)->Name));
        frame->setWindowIcon(resources::Icon(3));
        frame->show();
        model_->Cursors().SetListOpen(area);
        return window;
    }
    // Selects a line and presses Read.
    TReadWindow* Read(TMessagesWindow* list, int row) {
        list->MessageList()->SelectRow(row);
        list->ReadButton()->click();
        return ReadWindow();
    }
    // A read window on message `number` of `area`, opened from that area's list.
    TReadWindow* ReadMessage(int area, std::int32_t number) {
        TMessagesWindow* list = OpenList(area);
        for (int row = 0; row < list->MessageList()->Count(); ++row) {
            if (list->MessageList()->KeyAt(row)->number == number) return Read(list, row);
        }
        ADD_FAILURE() << "no line for message " << number;
        return nullptr;
    }
    // The windows as the MDI client holds them.
    QMdiArea* Client() const { return client_ != nullptr ? client_ : mdi_.get(); }
    TReadWindow* ReadWindow() const { return TReadWindow::In(Client()); }
    QMdiSubWindow* ReadFrame() const { return ReadWindow() != nullptr ? ChildFrame(*ReadWindow()) : nullptr; }
    QMdiSubWindow* ListFrame(int area) const {
        TMessagesWindow* list = TMessagesWindow::Of(Client(), area);
        return list != nullptr ? ChildFrame(*list) : nullptr;
    }
    // Runs the deferred deletions of closed frames.
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    model::PacketModel packets_;
    packet::MessageData* model_ = nullptr;  // the packet packets_ holds
    ui::ScriptedDialogService dialogs_;
    ui::ScopedService scoped_{dialogs_};
    QFont listFont_{QStringLiteral("Liberation Sans"), 8};
    std::unique_ptr<TMsgAreaWindow> areaWindow_;
    std::unique_ptr<QMdiArea> mdi_;  // the windows go before the packet
    QMdiArea* client_ = nullptr;     // another MDI client for the windows, instead of mdi_
};

}  // namespace browse_testing
