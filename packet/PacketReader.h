#pragma once
// What the open packet asks of a packet format: a reader that fills the
// area table from the packet's files, step by step as the loading shows
// them, and answers for each record what the table does not keep in memory
// (its text, its password, its long fields, its attachment) and for the
// packet its bulletins. The windows see only the table and MessageData, so
// that a second format is a second reader.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/MessageExtras.h"
#include "packet/MessageHeader.h"
#include "platform/Status.h"

namespace packet {

// A screen or news file of the packet, shown apart from the messages.
struct Bulletin {
    enum class Kind { Welcome, News, Goodbye, Numbered, NewFiles };
    Kind kind;
    std::string name;         // the file's name as the packet holds it
    std::string description;  // the board's description of a numbered bulletin; else empty
    std::filesystem::path path;
};

class PacketReader {
public:
    virtual ~PacketReader() = default;

    // Whether the files the format needs can be opened where the packet was
    // unpacked, and their names for a message that says they are missing.
    virtual bool HasPacketFiles() const = 0;
    virtual std::string_view PacketFileNames() const = 0;

    // --- The loading steps ---
    // The areas: the conferences, then "Personal" and "Replies", always; and
    // what the packet says of itself. The status tells when the packet's list
    // of areas could not be opened.
    virtual platform::Status ReadAreaList() = 0;
    // The records of the conferences and of "Personal". The status tells when
    // the messages could not be opened.
    virtual platform::Status ReadMessageList() = 0;
    // The same for a single pass over a packet of any size: only where each
    // message lies is kept, and the areas have no records yet.
    virtual platform::Status ListMessages() = 0;
    // After ListMessages: lets go of the records of the area loaded before,
    // then gives `area` the records ReadMessageList and FindAttachments
    // would have given it ("Replies" keeps its own). False, changing
    // nothing, for a bad index or a packet read whole.
    virtual bool LoadArea(int area) = 0;
    // Sets HasAttachment on the records (outside "Replies") that have one.
    virtual void FindAttachments() = 0;
    // Forgets what the loading steps kept besides the table.
    virtual void Reset() = 0;
    // Closes the packet's files.
    virtual void Close() = 0;

    // --- What a record does not keep ---
    // Lines separated by 0xE3, as the packet holds it; empty for a record
    // the packet does not hold.
    virtual std::string ReadText(const MessageHeader& record) const = 0;
    // The header's password field (up to its first zero byte).
    virtual std::string ReadPassword(const MessageHeader& record) const = 0;
    // The long fields, identifiers, character set and kludge block.
    virtual MessageExtras ReadExtras(const MessageHeader& record) const = 0;
    // The same from the record's stored text, read already.
    virtual MessageExtras ReadExtras(const MessageHeader& record, std::string_view text) const = 0;

    // For one pass over many texts that keeps none (a search): the stored
    // texts seen where they lie, without reading or copying, while it lives.
    class TextView {
    public:
        virtual ~TextView() = default;
        // The record's stored text as ReadText gives it; nullopt when it is
        // not one run of the packet's bytes (ReadText reads it then).
        virtual std::optional<std::string_view> Text(const MessageHeader& record) const = 0;
        // Whether a record's long fields and character set come from its
        // text alone: no other file of the packet gives any.
        virtual bool ExtrasInTextOnly() const = 0;
    };
    virtual std::unique_ptr<TextView> ViewTexts() const = 0;
    virtual std::optional<std::filesystem::path> AttachmentPath(const MessageHeader& record) const = 0;
    // The attachment file of a message number, when the packet holds one.
    virtual std::optional<std::filesystem::path> AttachmentPath(std::int32_t number) const = 0;
    // The packet's screens, numbered bulletins and news files, in the order shown.
    virtual std::vector<Bulletin> Bulletins() const = 0;
};

}  // namespace packet
