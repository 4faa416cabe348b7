#pragma once
// The loading sequence without its dialog, for the command-line dump: wait
// for the unpacker's end and its files, then read the packet into the model.
// Where the dialog ticks once a second, this wakes at the archiver's end
// and gives up at the same limit; and since nothing but the archiver writes
// its files, an archiver that has ended without them ends the wait at once.
#include <chrono>
#include <functional>
#include <string_view>

#include "packet/MessageData.h"
#include "platform/Process.h"
#include "platform/Status.h"

namespace dump {

using Clock = std::chrono::steady_clock;

// The loading sequence's allowance: 20 ticks of one second.
inline constexpr std::chrono::seconds kArchiverLimit{20};

// Waits until `archiver` (null: none could be started) has ended, then
// answers `outcome` (its exit status and the files it made). When
// `deadline` passes first the archiver is killed and the wait fails;
// `command` (the display form) and `what` (the awaited files) make the reason.
platform::Status WaitForArchiver(platform::ChildProcess* archiver, const std::function<platform::Status()>& outcome,
                                 Clock::time_point deadline, std::string_view command, std::string_view what);

// Waits for the unpacker and CONTROL.DAT and MESSAGES.DAT, then
// ReadControlFile and ListMessageFile: each area's records are read when
// the document comes to it (LoadArea).
platform::Status LoadPacket(packet::MessageData& model, Clock::time_point deadline);

// When the packet's reply packet exists where the next save would put it
// (ReplyPacketPath), unpacks it, waits for the unpacker and the reply message
// file, and reads it into "Replies". Without a reply packet nothing changes.
platform::Status LoadOldReplies(packet::MessageData& model, Clock::time_point deadline);

// Writes "Replies" and packs them as closing the packet does; ok only once
// the packer has ended well and the new reply packet holds the reply file
// as written. Having no reply
// to pack is a failure here: no reply packet comes of it.
platform::Status SaveReplies(packet::MessageData& model, Clock::time_point deadline);

}  // namespace dump
