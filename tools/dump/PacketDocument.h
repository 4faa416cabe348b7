#pragma once
// The JSON document of a loaded packet, as zyvqwk-dump prints it: the
// control file's fields, then every area of the table in order with its
// records in list order. Every text is the stored bytes decoded from CP437,
// padding kept; a message text becomes its lines, split at the byte 0xE3,
// each decoded per the message's character set (UTF-8 when HEADERS.DAT
// says so). `extended` adds what today's packets give: per message the
// fields as the user sees them ("long_to", "long_from", "long_subject"),
// "utf8" and "body" (the shown lines); per area "flags"; per packet "qwke"
// and "alias".
#include <cstdio>

#include "packet/MessageData.h"
#include "platform/Status.h"

namespace dump {

// Writes the document, laid out as nlohmann's dump(2) lays it out, and a
// line end, as it is made: each area's records are loaded when it is
// written (MessageData::LoadArea, for a model read by ListMessageFile), and
// each message's text is read when its record is written and let go after,
// so the memory held does not grow with the packet. The status tells when
// `out` could not be written.
platform::Status WritePacketDocument(packet::MessageData& model, std::FILE* out, bool extended = false);

}  // namespace dump
