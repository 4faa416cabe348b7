/*
 * Steps through the linked message lists of an area table, with one record pointer and one open
 * flag for each area. The pointers are borrowed from the table and do not notice when a record is
 * freed, so whoever removes records must reset the cursor.
 */
#include "packet/ListCursors.h"

namespace packet {

MessageHeader* ListCursors::CurrentMessage(int area) const {
    return areas_.ValidArea(area) ? current_[static_cast<std::size_t>(area)] : nullptr;
}

MessageHeader* ListCursors::FindMessage(int area, std::int32_t number) {
    MessageHeader* found = areas_.Find(area, number);
    // Current does not check its index, so it is used only once a record was found; a failed
    // search leaves the cursor where it was.
    if (found != nullptr) Current(area) = found;
    return found;
}

MessageHeader* ListCursors::FindMessage(int area, std::uint16_t conference, std::int32_t number) {
    MessageHeader* found = areas_.Find(area, conference, number);
    if (found != nullptr) Current(area) = found;
    return found;
}

MessageHeader* ListCursors::NextMessage(int area) {
    if (!areas_.ValidArea(area)) return nullptr;
    MessageHeader*& current = Current(area);
    // If First is null the cursor stays unset, and the next call starts here again.
    if (current == nullptr) return current = areas_.GetArea(area)->First;
    if (current->Next == nullptr) return nullptr;
    return current = current->Next;
}

MessageHeader* ListCursors::PreviousMessage(int area) {
    if (!areas_.ValidArea(area)) return nullptr;
    MessageHeader*& current = Current(area);
    // Unlike NextMessage, an unset cursor does not start a walk here.
    if (current == nullptr || current->Previous == nullptr) return nullptr;
    return current = current->Previous;
}

void ListCursors::ResetCurrent(int area) {
    if (areas_.ValidArea(area)) Current(area) = nullptr;
}

void ListCursors::ResetAll() {
    current_.fill(nullptr);
    open_.fill(false);
}

void ListCursors::SetListOpen(int area) {
    if (areas_.ValidArea(area)) open_[static_cast<std::size_t>(area)] = true;
}

void ListCursors::ClearListOpen(int area) {
    if (areas_.ValidArea(area)) open_[static_cast<std::size_t>(area)] = false;
}

}  // namespace packet
