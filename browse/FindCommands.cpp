/*
 * Carries out the commands that concern the packet as a whole: finding text in it or in the
 * archive, starring, opening a whole thread, marking an area read and switching threads on or off.
 * Handle passes the board's commands to board_ and the rest to the Cm methods, several of which
 * take their target from the MDI area's active window. A packet search runs in slices, with
 * SearchProgressRun processing events between them, and hands an unfinished searcher to the
 * results window once there are hits to show. The frames opened here go into results_ as guarded
 * pointers, so that the destructor can close those still open.
 */
#include "browse/FindCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <unordered_set>

#include "ui/Commands.h"
#include "ui/FrameServices.h"
#include "archive/Archive.h"
#include "browse/ArchiveResultsWindow.h"
#include "browse/ChildFrame.h"
#include "browse/ChildPlacement.h"
#include "browse/FindDlg.h"
#include "browse/SearchResultsWindow.h"
#include "browse/Stars.h"
#include "browse/TMessagesWindow.h"
#include "browse/TMsgAreaWindow.h"
#include "browse/ThreadWindow.h"
#include "browse/TReadWindow.h"
#include "browse/MessageListView.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "platform/Cp437.h"
#include "platform/Settings.h"
#include "ui/Cp437Text.h"
#include "ui/Dialogs.h"
#include "resources/Pictures.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kNothingFoundString = 1810;
constexpr int kNothingFoundCaption = 1811;
constexpr int kSearchingString = 1814;
constexpr int kNoStarString = 1819;
constexpr int kResultsIcon = 3;
// How often the windows get their events while a search runs.
constexpr qint64 kEventsEveryMs = 40;
// Messages a search looks at between its progress steps; how long the first
// hits wait for more before their window shows.
constexpr std::size_t kProgressStep = 64;
constexpr qint64 kFirstHitsMs = 100;

// The %s is replaced as plain text and not used as a format, so a percent sign in the searched
// text comes out unchanged.
QString WithText(int string, const std::string& text) {
    QString message = resources::LoadString(string);
    message.replace(QLatin1String("%s"), QString::fromStdString(text));
    return message;
}

}  // namespace

// Swallows user input on its way to any window of the program, noting an Escape.
class SearchProgressRun::InputHold : public QObject {
public:
    // A filter on the application object sees an event before the widget it is meant for, so one
    // hold covers the program's windows from here until it is destroyed.
    InputHold() { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }
    bool Escaped() const { return escaped_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Accepted, so that no shortcut of the windows acts on the key.
                event->accept();
                // Both key events are looked at for Escape, since an accepted override is followed
                // by the key press itself.
                [[fallthrough]];
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) escaped_ = true;
                return true;
            // These classes do not derive from QInputEvent, so the cast under default would let
            // them through.
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            default:
                // Mouse, wheel, touch and key release events derive from QInputEvent and stop
                // here. Paint and timer events do not, which is why the windows go on repainting.
                return dynamic_cast<QInputEvent*>(event) != nullptr;
        }
    }

private:
    // Stays set once an Escape was seen, so the next Step finds it however late it comes.
    bool escaped_ = false;
};

SearchProgressRun::SearchProgressRun(QWidget* owner, const QString& label)
    : owner_(owner), label_(label), hold_(std::make_unique<InputHold>()) {}

// Defined here because the unique_ptr needs the complete InputHold to delete it, and the header
// only declares that class.
SearchProgressRun::~SearchProgressRun() = default;

// Before kShowAfterMs the hold is what can cancel the search, afterwards the window. The caller
// must stop calling once this returns false.
bool SearchProgressRun::Step(std::size_t done, std::size_t total, qint64 elapsedMs) {
    if (hold_ != nullptr && hold_->Escaped()) return false;
    if (elapsedMs >= kShowAfterMs && window_ == nullptr) {
        hold_.reset();  // from now on the window is modal and takes the keys itself
        // The bar counts in thousandths, so its range does not depend on how many messages there
        // are.
        window_ = std::make_unique<QProgressDialog>(label_, ui::Text("&Cancel"), 0, 1000, owner_);
        window_->setWindowTitle(ui::Text("Find Messages"));
        window_->setWindowModality(Qt::ApplicationModal);
        // The wait before showing has already been done by kShowAfterMs, so the dialog must not
        // add its own.
        window_->setMinimumDuration(0);
        // With closing and resetting left on, the dialog would reset and hide itself on reaching
        // 1000, while the search may still have work to finish.
        window_->setAutoClose(false);
        window_->setAutoReset(false);
        auto* help = new QShortcut(QKeySequence::HelpContents, window_.get());
        QObject::connect(help, &QShortcut::activated, window_.get(), [window = window_.get()] {
            ui::WinHelp(window, ui::HelpCommand::Context, FindDlg::kHelpContext);
        });
        window_->show();
    }
    if (window_ != nullptr) {
        // Multiplying before dividing keeps the fraction: 64 of 200 messages gives 64000 / 200 =
        // 320. A total of zero shows 0 instead of dividing by it.
        window_->setValue(total == 0 ? 0 : static_cast<int>(done * 1000 / total));
    }
    // The first call processes events whatever the time. After one at 0 ms, a step at 25 ms skips
    // them and one at 45 ms processes them again.
    if (!lastEventsMs_ || elapsedMs - *lastEventsMs_ >= kEventsEveryMs) {
        lastEventsMs_ = elapsedMs;
        // Before the window shows, the hold keeps a click from reaching a
        // window (or closing the packet) in the middle of the search.
        QApplication::processEvents();
    }
    // The hold is dropped only in the branch that makes the window, so without a hold window_ is
    // not null.
    if (hold_ != nullptr) return !hold_->Escaped();
    return !window_->wasCanceled();
}

// The packet pointer is taken once, so this object serves the packet the model holds now. It may
// be null, and the methods that use it test for that.
FindCommands::FindCommands(QMdiArea* mdiClient, model::PacketModel& model, const QFont& listFont)
    : mdiClient_(mdiClient), model_(model), board_(mdiClient, model), packet_(model.Packet()), listFont_(listFont) {}

FindCommands::~FindCommands() {
    for (QPointer<QMdiSubWindow>& frame : results_) {
        // A frame the user closed earlier has been destroyed and its guarded pointer reads null.
        if (frame != nullptr) {
            frame->close();
            // Closing a delete-on-close frame leaves its destruction to the event loop. Deleting
            // it here ends the frame and the window inside it before this destructor returns.
            delete frame.data();
        }
    }
}

bool FindCommands::HasCommand(int command) const {
    return command == cm::Find || command == cm::MarkAreaRead || command == cm::ShowThreads ||
           command == cm::StarMessage || command == cm::StarredMessages || command == cm::WholeThread ||
           BoardCommands::HasCommand(command);
}

// Asks the board first, in the same order as Handle, so a command is enabled by the object that
// will carry it out.
bool FindCommands::IsCommandEnabled(int command) const {
    if (BoardCommands::HasCommand(command)) return board_.IsCommandEnabled(command);
    if (command == cm::MarkAreaRead) return ActiveArea() >= 0;
    if (command == cm::StarMessage) return StarTarget() != nullptr;
    if (command == cm::WholeThread) {
        const QMdiSubWindow* active = mdiClient_ != nullptr ? mdiClient_->activeSubWindow() : nullptr;
        const auto* read = active != nullptr ? qobject_cast<TReadWindow*>(active->widget()) : nullptr;
        return read != nullptr && read->Header() != nullptr;
    }
    // What is left of this class's commands (Find, Show Threads, Starred Messages) is enabled at
    // any time; an unknown command gives false.
    return HasCommand(command);
}

void FindCommands::Handle(int command) {
    if (BoardCommands::HasCommand(command)) {
        board_.Handle(command);
        return;
    }
    switch (command) {
        case cm::Find: CmFind(); break;
        case cm::MarkAreaRead: CmMarkAreaRead(); break;
        case cm::ShowThreads: CmShowThreads(); break;
        case cm::StarMessage: CmStarMessage(); break;
        case cm::StarredMessages: CmStarredMessages(); break;
        case cm::WholeThread:
            CmWholeThread();
            break;
        default: break;
    }
}

int FindCommands::ActiveArea() const {
    if (mdiClient_ == nullptr || packet_ == nullptr) return -1;
    const QMdiSubWindow* active = mdiClient_->activeSubWindow();
    QWidget* window = active != nullptr ? active->widget() : nullptr;
    int area = -1;
    if (auto* list = qobject_cast<TMessagesWindow*>(window)) area = list->AreaIndex();
    if (auto* read = qobject_cast<TReadWindow*>(window)) area = read->AreaIndex();
    if (auto* areas = qobject_cast<TMsgAreaWindow*>(window)) area = areas->SelectedArea();
    // An index outside the packet's areas becomes -1, so callers need only test the sign before
    // passing it to GetArea. With 5 areas, 4 is returned as it is and 5 gives -1.
    return area >= 0 && area < packet_->Areas().GetAreaCount() ? area : -1;
}

void FindCommands::CmFind() {
    if (packet_ == nullptr) return;
    const int area = ActiveArea();
    QString areaName;
    if (area >= 0) areaName = ui::FromCp437(packet_->Areas().GetArea(area)->Name);
    // Opens with the query of the last accepted dialog. last_ changes only after OK, so cancelling
    // keeps the earlier one.
    FindDlg dialog(mdiClient_ != nullptr ? mdiClient_->window() : nullptr, last_, area, areaName);
    if (ui::RunDialog(dialog) != TCDialog::kOk) return;
    last_ = dialog.Query();
    if (dialog.Archived()) {
        RunArchiveSearch(last_);
    } else {
        RunSearch(last_);
    }
}

namespace {

// The text as one FTS5 phrase in the columns the query names.
std::string ArchiveQuery(const find::SearchQuery& query) {
    // Quotes in the text are doubled so that they cannot end the phrase. Looking for say "hi" in
    // From and the message text gives {"from" body} : "say ""hi""". With no field on the braces
    // would be empty, which FindDlg does not let through. The query's area and matchCase take no
    // part.
    std::string phrase = "\"";
    for (char c : query.text) phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
    phrase += '"';
    std::string columns;
    for (auto [on, name] : {std::pair{query.inFrom, "\"from\""}, std::pair{query.inTo, "\"to\""},
                            std::pair{query.inSubject, "subject"}, std::pair{query.inText, "body"}}) {
        if (on) columns += (columns.empty() ? "" : " ") + std::string(name);
    }
    return "{" + columns + "} : " + phrase;
}

}  // namespace

bool FindCommands::RunArchiveSearch(const find::SearchQuery& query) {
    QWidget* owner = mdiClient_ != nullptr ? mdiClient_->window() : nullptr;
    archive::Archive archive;
    platform::Status status = archive.Open(archive::DefaultPath());
    // A failed open is carried on as a failed result, so that opening and searching report their
    // errors through the one box below.
    platform::Result<std::vector<archive::Found>> found =
        status ? archive.Search(ArchiveQuery(query), "") : platform::Result<std::vector<archive::Found>>(status);
    if (!found) {
        ui::MessageBox(owner, QString::fromStdString(found.status().message()),
                       resources::LoadString(kNothingFoundCaption), ui::Icon::Exclamation, ui::Buttons::Ok);
        return false;
    }
    if (found->empty()) {
        ui::MessageBox(owner, WithText(kNothingFoundString, query.text), resources::LoadString(kNothingFoundCaption),
                       ui::Icon::Information, ui::Buttons::Ok);
        return false;
    }
    ShowArchived(std::move(found.value()), QString());
    return true;
}

void FindCommands::ShowArchived(std::vector<archive::Found> found, const QString& caption) {
    if (mdiClient_ == nullptr) return;
    // Taken now because the vector is moved into the window before the caption is made.
    const std::size_t count = found.size();
    auto* window = new ArchiveResultsWindow(mdiClient_, std::move(found), listFont_, &model_);
    QMdiSubWindow* frame = mdiClient_->addSubWindow(window);
    // Closing the frame destroys it and the results window in it; the entry in results_ then reads
    // null.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(DefaultChildSize(*mdiClient_));
    frame->setWindowTitle(caption.isEmpty() ? ArchiveResultsWindow::Caption(count) : caption);
    frame->setWindowIcon(resources::Icon(kResultsIcon));
    ShowInsideClient(*mdiClient_, *frame);
    window->setFocus();
    results_.push_back(frame);
}

// A read window gives the message it shows, a message list the record of its selected row. Other
// windows give null, which also disables the command.
const packet::MessageHeader* FindCommands::StarTarget() const {
    const QMdiSubWindow* active = mdiClient_ != nullptr ? mdiClient_->activeSubWindow() : nullptr;
    QWidget* window = active != nullptr ? active->widget() : nullptr;
    if (const auto* read = qobject_cast<TReadWindow*>(window)) return read->Header();
    if (const auto* list = qobject_cast<TMessagesWindow*>(window)) {
        return list->MessageList()->RecordAt(list->MessageList()->SelectedRow());
    }
    return nullptr;
}

void FindCommands::CmStarMessage() {
    const packet::MessageHeader* record = StarTarget();
    // A record came from an active window of mdiClient_, so that pointer is not null here.
    if (record != nullptr && packet_ != nullptr) browse::ToggleStar(mdiClient_->window(), model_, *record);
}

void FindCommands::CmWholeThread() {
    const QMdiSubWindow* active = mdiClient_ != nullptr ? mdiClient_->activeSubWindow() : nullptr;
    const auto* read = active != nullptr ? qobject_cast<TReadWindow*>(active->widget()) : nullptr;
    // Repeats the test of IsCommandEnabled, as Handle does not ask it before calling.
    if (read == nullptr || read->Header() == nullptr || packet_ == nullptr) return;
    // Without an archive (none made yet) the packet's own messages.
    archive::Archive archive;
    const bool archived = archive.OpenExisting(archive::DefaultPath()).ok();
    platform::Result<std::vector<archive::ThreadMessage>> thread =
        archive::WholeThread(archived ? &archive : nullptr, *packet_, *read->Header());
    if (!thread) {
        ui::MessageBox(mdiClient_->window(), QString::fromStdString(thread.status().message()),
                       ui::Text("Whole Thread"), ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    const QString subject = ui::FromCp437(packet_->LongSubject(read->Header())).trimmed();
    // Finds the message being read by comparing record pointers, before the list is moved into the
    // window. If none matches, current ends as the size of the thread.
    std::size_t current = 0;
    while (current < thread->size() && thread.value()[current].record != read->Header()) ++current;
    ThreadWindow* window =
        ThreadWindow::Open(mdiClient_, &model_, std::move(thread.value()), current, subject, listFont_);
    // Kept with the results windows so that it closes with them when the packet's commands go.
    if (QMdiSubWindow* frame = ChildFrame(*window)) results_.push_back(frame);
}

void FindCommands::CmStarredMessages() {
    QWidget* owner = mdiClient_ != nullptr ? mdiClient_->window() : nullptr;
    archive::Archive archive;
    platform::Status status = archive.Open(archive::DefaultPath());
    platform::Result<std::vector<archive::Found>> starred =
        status ? archive.Starred() : platform::Result<std::vector<archive::Found>>(status);
    // A failure and an empty list share one box: the first shows the error's own message, the
    // second the text for no stars.
    if (!starred || starred->empty()) {
        ui::MessageBox(owner,
                       starred ? resources::LoadString(kNoStarString)
                               : QString::fromStdString(starred.status().message()),
                       ui::Text("Starred Messages"), ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    const std::size_t count = starred->size();
    ShowArchived(std::move(starred.value()), ui::Text("Starred Messages: %1").arg(count));
}

// Runs the search in slices of kProgressStep messages until it ends, is cancelled, or has hits
// that have waited long enough to be shown. Returns true only when a results window was opened.
bool FindCommands::RunSearch(const find::SearchQuery& query) {
    if (packet_ == nullptr) return false;
    QWidget* owner = mdiClient_ != nullptr ? mdiClient_->window() : nullptr;
    // Until the first hits show, the search holds the program's input as the
    // progress does; once they do, it goes on in their window.
    auto searcher = std::make_unique<find::Searcher>(*packet_, query);
    find::SearchResult result;
    // An empty text runs no step and ends in the box saying nothing was found.
    bool more = !query.text.empty();
    {
        // The block ends the progress, and with it the input hold, before a message box or the
        // results window opens; under the hold they would get no clicks or keys.
        SearchProgressRun progress(owner, WithText(kSearchingString, query.text));
        QElapsedTimer clock;
        clock.start();
        while (more) {
            if (!progress.Step(searcher->Done(), searcher->Total(), clock.elapsed())) {
                result.cancelled = true;
                break;
            }
            more = searcher->Step(kProgressStep, result.hits);
            // A hit at 10 ms lets the search go on to 100 ms, so a short one may finish before its
            // window shows. A first hit at 700 ms leaves the loop at once, with more telling
            // whether messages remain.
            if (!result.hits.empty() && clock.elapsed() >= kFirstHitsMs) break;
        }
    }
    // Cancelling drops the hits found so far and shows no box.
    if (result.cancelled) return false;
    if (result.hits.empty()) {
        ui::MessageBox(owner, WithText(kNothingFoundString, query.text), resources::LoadString(kNothingFoundCaption),
                       ui::Icon::Information, ui::Buttons::Ok);
        return false;
    }
    // Checked after the loop because events ran during it, and the guarded pointer turns null if
    // the MDI area was destroyed.
    if (mdiClient_ == nullptr) return false;
    auto* window = new SearchResultsWindow(listFont_, mdiClient_, model_, query, result);
    QMdiSubWindow* frame = mdiClient_->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(DefaultChildSize(*mdiClient_));
    frame->setWindowTitle(SearchResultsWindow::Caption(window->Hits()));
    frame->setWindowIcon(resources::Icon(kResultsIcon));
    ShowInsideClient(*mdiClient_, *frame);
    results_.push_back(frame);
    // The window takes over the searcher and goes on from where the loop stopped. A finished
    // searcher is dropped when this method returns.
    if (more) window->Continue(std::move(searcher));
    return true;
}

void FindCommands::CmMarkAreaRead() {
    const int area = ActiveArea();
    if (area >= 0) MarkAreaRead(area);
}

// Marks in two passes: the first goes through the area and collects the keys of its messages, the
// second marks messages with those keys in the other areas.
void FindCommands::MarkAreaRead(int area) {
    const packet::AreaRecord* entry = packet_ != nullptr ? packet_->Areas().GetArea(area) : nullptr;
    if (entry == nullptr) return;
    auto key = [](const packet::MessageHeader& r) {
        // Conference in the upper 32 bits, number in the lower: conference 2, number 5 gives 2 *
        // 4294967296 + 5 = 8589934597. The narrowing cast keeps a negative number from spreading
        // into the conference's half.
        return (static_cast<std::uint64_t>(r.Conference) << 32) | static_cast<std::uint32_t>(r.Number);
    };
    // The marks are changed inside the model's call so that it can tell the windows. The lambda
    // captures locals by reference and has to run before this method returns.
    model_.ChangeReadMarks([&](packet::MessageData& packet) {
        std::unordered_set<std::uint64_t> marked;
        for (packet::MessageHeader* r = entry->First; r != nullptr; r = r->Next) {
            r->Read = 1;
            marked.insert(key(*r));
        }
        // The same messages elsewhere ("Personal" and their conferences), not the replies.
        const int replies = packet.Areas().RepliesArea();
        // Stops short of the replies area: if that is index 7, areas 0 to 6 are visited, less the
        // one already done.
        for (int other = 0; other < replies; ++other) {
            if (other == area) continue;
            for (packet::MessageHeader* r = packet.Areas().GetArea(other)->First; r != nullptr; r = r->Next) {
                if (marked.count(key(*r)) != 0) r->Read = 1;
            }
        }
    });
}

void FindCommands::CmShowThreads() {
    // A stored value other than 1 counts as off, so the command then turns threads on.
    const bool on = settings::Read(settings::ShowThreads) != 1;
    settings::Write(settings::ShowThreads, on ? 1 : 0);
    if (ui::FrameServices* frame = mdiClient_ != nullptr ? ui::FrameServices::Of(*mdiClient_) : nullptr) {
        frame->SetCommandChecked(cm::ShowThreads, on);
    }
    // Comes after the setting is written, so a window that reads it on the announcement gets the
    // new value.
    model_.AnnounceListShape();
}

void FindCommands::ApplyListOrder() { model_.SetListOrder(packet::ListOrder::FromSettings()); }
