#include "packet/MessageData.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "platform/Files.h"
#include "platform/Settings.h"

namespace packet {

namespace {

// The order "less" of the sorted lists, reversed or not.
bool Before(const MessageHeader& a, const MessageHeader& b, const ListOrder& order) {
    if (order.reversed) return Before(b, a, {order.key, order.byDate, false});
    if (order.byDate) return qwk::DateKey(a.Date.view(), a.Time.view()) < qwk::DateKey(b.Date.view(), b.Time.view());
    switch (order.key) {
        case SortKey::Number: return a.Number < b.Number;
        case SortKey::From: return a.From.view() < b.From.view();
        case SortKey::To: return a.To.view() < b.To.view();
        case SortKey::Subject: return a.Subject.view() < b.Subject.view();
        case SortKey::Arrival: return false;
    }
    return false;
}

// Whether a new record goes after the record in hand.
bool GoesAfter(const MessageHeader& inHand, const MessageHeader& added, const ListOrder& order) {
    return order.KeepsArrivalOrder() || Before(inHand, added, order);
}

constexpr const char* kColumnNames[] = {"number", "from", "to", "subject"};
constexpr SortKey kColumnKeys[] = {SortKey::Number, SortKey::From, SortKey::To, SortKey::Subject};

}  // namespace

namespace {

// The unpacker runs in the temporary directory, so a relative packet path
// must be made absolute from ours first.
std::string Absolute(std::string_view path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error || path.empty() ? std::string(path) : absolute.string();
}

}  // namespace

MessageData::MessageData(std::string_view packetPath) : PacketPath(Absolute(packetPath)) {
    order_ = ListOrder::FromSettings();
    // The outcome stays as Unpacking().StartStatus(), which the loading tells.
    static_cast<void>(unpack_.Start(PacketPath));
}

MessageData::~MessageData() {
    FreeRecords();
    messages_.Close();
    if (!ReplyFile.empty() && pack_.Succeeded()) {
        std::error_code ignored;
        std::filesystem::remove(ReplyFile, ignored);
    }
}

void MessageData::FreeRecords() {
    for (int i = 0; i < AreaCount; ++i) Areas[i] = AreaRecord{};
    AreaCount = 0;
    held_ = decltype(held_)();  // clear() would keep the buckets of every text once held
    store_.Clear();
    pool_.Clear();
    listed_ = {};
    areaByArea_ = false;
    areaStore_.Clear();
    areaPool_.Clear();
}

void MessageData::AddArea(std::string name, std::int16_t number, AreaKind kind) {
    AreaRecord& area = Areas[AreaCount++];
    area = AreaRecord{};
    area.Name = std::move(name);
    area.Number = number;
    area.Kind = kind;
}

std::optional<AreaInfo> MessageData::GetAreaInfo(int area) const {
    if (!ValidArea(area)) return std::nullopt;
    const AreaRecord& a = Areas[area];
    return AreaInfo{a.Name, a.MessageCount, a.Number, a.Kind};
}

int MessageData::FindAreaByName(std::string_view name) const {
    for (int i = 0; i < AreaCount; ++i) {
        if (Areas[i].Name == name) return i;
    }
    return -1;
}

int MessageData::FindAreaByNumber(std::int16_t number) const {
    for (int i = 0; i < AreaCount; ++i) {
        if (Areas[i].Number == number) return i;
    }
    return -1;
}

int MessageData::GetMessageCount(int area) const { return ValidArea(area) ? Areas[area].MessageCount : 0; }

int MessageData::IsListOpen(int area) const { return ValidArea(area) ? Areas[area].ListOpen : -1; }

MessageHeader* MessageData::CurrentMessage(int area) const {
    return ValidArea(area) ? Areas[area].Current : nullptr;
}

const AreaRecord* MessageData::GetArea(int area) const { return ValidArea(area) ? &Areas[area] : nullptr; }

const std::string& MessageData::MessageText(const MessageHeader* record) const {
    static const std::string kNone;
    if (record == nullptr) return kNone;
    std::optional<std::string>& text = held_[record].text;
    if (!text) text = record->headerBlock_ != 0 ? ReadText(*record) : std::string();
    return *text;
}

std::string MessageData::PeekText(const MessageHeader* record) const {
    if (record == nullptr) return {};
    if (const auto held = held_.find(record); held != held_.end() && held->second.text) return *held->second.text;
    return record->headerBlock_ != 0 ? ReadText(*record) : std::string();
}

std::string MessageData::Password(const MessageHeader* record) const {
    if (record == nullptr) return {};
    if (const auto held = held_.find(record); held != held_.end() && held->second.password) {
        return held->second.password->str();
    }
    if (record->password_ == MessageHeader::PasswordKind::kEmpty) return {};
    if (record->password_ == MessageHeader::PasswordKind::kBlank) return std::string(12, ' ');
    if (record->headerBlock_ == 0) return {};
    qwk::Block block;
    const std::uint64_t at = static_cast<std::uint64_t>(record->headerBlock_ - 1) * qwk::kBlockSize;
    if (messages_.ReadAt(at, block.data(), block.size()) != block.size()) return {};
    const std::string_view field = qwk::FieldBytes(block, qwk::HeaderLayout::Password);
    return std::string(field.substr(0, field.find('\0')));
}

MessageHeader* MessageData::FindMessage(int area, std::int32_t number) {
    if (!ValidArea(area)) return nullptr;
    for (MessageHeader* r = Areas[area].First; r != nullptr; r = r->Next) {
        if (r->Number == number) return Areas[area].Current = r;
    }
    return nullptr;
}

MessageHeader* MessageData::FindMessage(int area, std::uint16_t conference, std::int32_t number) {
    if (!ValidArea(area)) return nullptr;
    for (MessageHeader* r = Areas[area].First; r != nullptr; r = r->Next) {
        if (r->Number == number && r->Conference == conference) return Areas[area].Current = r;
    }
    return nullptr;
}

MessageHeader* MessageData::NextMessage(int area) {
    if (!ValidArea(area)) return nullptr;
    AreaRecord& a = Areas[area];
    if (a.Current == nullptr) return a.Current = a.First;
    if (a.Current->Next == nullptr) return nullptr;
    return a.Current = a.Current->Next;
}

MessageHeader* MessageData::PreviousMessage(int area) {
    if (!ValidArea(area)) return nullptr;
    AreaRecord& a = Areas[area];
    if (a.Current == nullptr || a.Current->Previous == nullptr) return nullptr;
    return a.Current = a.Current->Previous;
}

void MessageData::ResetCurrent(int area) {
    if (ValidArea(area)) Areas[area].Current = nullptr;
}

void MessageData::SetListOpen(int area) {
    if (ValidArea(area)) Areas[area].ListOpen = 1;
}

void MessageData::ClearListOpen(int area) {
    if (ValidArea(area)) Areas[area].ListOpen = 0;
}

std::int32_t MessageData::NextReplyNumber() const {
    if (AreaCount == 0) return 0;
    const MessageHeader* first = Areas[RepliesArea()].First;
    if (first == nullptr) return 0;
    std::int32_t highest = first->Number;
    for (const MessageHeader* r = first; r != nullptr; r = r->Next) highest = std::max(highest, r->Number);
    return highest + 1;
}

bool MessageData::AddReply(int area, bool isPrivate, std::int32_t reference, std::string_view from,
                           std::string_view to, std::string_view subject, std::string_view text) {
    if (!ValidArea(area) || readOnly_) return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[40];
    char time[40];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);

    MessageHeader* record = store_.New();
    record->Number = NextReplyNumber();
    record->Date = date;
    record->Time = time;
    record->password_ = MessageHeader::PasswordKind::kBlank;
    record->ReferenceNumber = reference;
    record->ActiveFlag = ' ';
    record->NetTag = ' ';
    FillReply(*record, area, isPrivate, from, to, subject, text);
    const int replies = RepliesArea();
    Link(replies, record);
    Renumber(replies);
    return true;
}

void MessageData::FillReply(MessageHeader& record, int area, bool isPrivate, std::string_view from,
                            std::string_view to, std::string_view subject, std::string_view text) const {
    KeepText(record, std::string(text));
    record.Status = isPrivate ? '+' : ' ';
    // A reply keeps its names as they were given.
    record.To = to;
    record.From = from;
    record.Subject = subject;
    record.Conference = static_cast<std::uint16_t>(Areas[area].Number);
    MessageExtras extras;
    if (to.size() > record.To.kCapacity) extras.Set(MessageExtras::kTo, to);
    if (from.size() > record.From.kCapacity) extras.Set(MessageExtras::kFrom, from);
    if (subject.size() > record.Subject.kCapacity) extras.Set(MessageExtras::kSubject, subject);
    record.SetExtras(std::move(extras));
}

bool MessageData::ReplaceReply(std::int32_t number, int area, bool isPrivate, std::string_view from,
                               std::string_view to, std::string_view subject, std::string_view text) {
    if (!ValidArea(area) || AreaCount < 1) return false;
    for (MessageHeader* r = Areas[RepliesArea()].First; r != nullptr; r = r->Next) {
        if (r->Number == number) {
            FillReply(*r, area, isPrivate, from, to, subject, text);
            return true;
        }
    }
    return false;
}

void MessageData::DeleteMessage(int area, std::int32_t number) {
    if (!ValidArea(area)) return;
    AreaRecord& a = Areas[area];
    for (MessageHeader* r = a.First; r != nullptr;) {
        MessageHeader* next = r->Next;
        if (r->Number == number) {
            if (r->Previous != nullptr) {
                r->Previous->Next = r->Next;
            } else {
                a.First = r->Next;
            }
            if (r->Next != nullptr) r->Next->Previous = r->Previous;
            held_.erase(r);
            RecordStore::Release(r);
            --a.MessageCount;
            a.Current = nullptr;
        }
        r = next;
    }
    Renumber(area);
}

MessageHeader* MessageData::InsertSorted(int area, std::unique_ptr<MessageHeader> owned) {
    if (!ValidArea(area) || !owned) return nullptr;
    MessageHeader* record = store_.New();
    *record = std::move(*owned);
    return Link(area, record);
}

MessageHeader* MessageData::Link(int area, MessageHeader* record) {
    AreaRecord& a = Areas[area];
    ++a.MessageCount;
    record->Next = nullptr;
    record->Previous = nullptr;
    if (a.First == nullptr) {
        a.First = record;
        return record;
    }
    MessageHeader* last = nullptr;
    for (MessageHeader* hand = a.First; hand != nullptr; last = hand, hand = hand->Next) {
        if (!GoesAfter(*hand, *record, order_)) {
            record->Next = hand;
            record->Previous = hand->Previous;
            if (hand->Previous != nullptr) {
                hand->Previous->Next = record;
            } else {
                a.First = record;
            }
            hand->Previous = record;
            return record;
        }
    }
    last->Next = record;
    record->Previous = last;
    return record;
}

void MessageData::InsertAllSorted(int area, std::vector<std::unique_ptr<MessageHeader>> records) {
    if (!ValidArea(area) || records.empty()) return;
    Batch stored;
    stored.reserve(records.size());
    for (auto& r : records) {
        MessageHeader* record = store_.New();
        *record = std::move(*r);
        stored.push_back(record);
    }
    LinkAllSorted(area, std::move(stored));
}

void MessageData::LinkAllSorted(int area, Batch records) {
    if (!ValidArea(area) || records.empty()) return;
    AreaRecord& a = Areas[area];
    std::vector<MessageHeader*> order;
    order.reserve(records.size() + static_cast<std::size_t>(a.MessageCount));
    auto takeList = [&] {
        for (MessageHeader* r = a.First; r != nullptr; r = r->Next) order.push_back(r);
    };
    if (order_.KeepsArrivalOrder()) {
        // Every insertion appends.
        takeList();
        order.insert(order.end(), records.begin(), records.end());
    } else {
        // A new record goes before the equal keys already there, so equal
        // keys end in the reverse of their insertion order: the later
        // insertions first, then the list as it stood. A stable sort keeps that.
        order.insert(order.end(), records.rbegin(), records.rend());
        takeList();
        std::stable_sort(order.begin(), order.end(), [this](const MessageHeader* x, const MessageHeader* y) {
            return GoesAfter(*x, *y, order_);
        });
    }
    MessageHeader* previous = nullptr;
    std::int32_t position = 1;
    for (MessageHeader* r : order) {
        r->Previous = previous;
        r->Next = nullptr;
        r->Position = position++;
        if (previous != nullptr) previous->Next = r;
        previous = r;
    }
    a.First = order.front();
    a.MessageCount = static_cast<std::int32_t>(order.size());
}

SortKey SortKeyFromSetting(int value) { return value >= 0 && value <= 3 ? kColumnKeys[value] : SortKey::Arrival; }

int SettingOfSortKey(SortKey key) { return key == SortKey::Arrival ? -1 : static_cast<int>(key); }

ListOrder ListOrder::FromSettings() {
    ListOrder order{SortKeyFromSetting(settings::Read(settings::SortBy)), false, false};
    if (const auto named = Parse(settings::Read(settings::ListOrderKey))) order = *named;
    return order;
}

std::optional<ListOrder> ListOrder::Parse(std::string_view name) {
    ListOrder order;
    if (name.starts_with('-')) {
        order.reversed = true;
        name.remove_prefix(1);
    }
    if (name == "date") {
        order.byDate = true;
        return order;
    }
    for (int column = 0; column < 4; ++column) {
        if (name == kColumnNames[column]) {
            order.key = kColumnKeys[column];
            return order;
        }
    }
    return std::nullopt;
}

std::string ListOrder::Name() const {
    if (!byDate && !reversed) return {};
    if (!byDate && KeepsArrivalOrder()) return {};
    return (reversed ? "-" : "") + std::string(byDate ? "date" : kColumnNames[static_cast<int>(key)]);
}

void MessageData::SetListOrder(const ListOrder& order) {
    order_ = order;
    if (order.KeepsArrivalOrder()) return;
    std::vector<MessageHeader*> records;
    for (int i = 0; i < AreaCount; ++i) {
        AreaRecord& a = Areas[i];
        if (a.First == nullptr) continue;
        records.clear();
        for (MessageHeader* r = a.First; r != nullptr; r = r->Next) records.push_back(r);
        std::stable_sort(records.begin(), records.end(),
                         [this](const MessageHeader* x, const MessageHeader* y) { return Before(*x, *y, order_); });
        MessageHeader* previous = nullptr;
        for (MessageHeader* r : records) {
            r->Previous = previous;
            r->Next = nullptr;
            if (previous != nullptr) previous->Next = r;
            previous = r;
        }
        a.First = records.front();
        Renumber(i);
    }
}

void MessageData::Renumber(int area) {
    if (!ValidArea(area)) return;
    std::int32_t position = 1;
    for (MessageHeader* r = Areas[area].First; r != nullptr; r = r->Next) r->Position = position++;
}

}  // namespace packet
