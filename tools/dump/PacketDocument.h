#pragma once
// The JSON document of a loaded packet, as zyvqwk-dump prints it: the
// control file's fields, then every area of the table in order with its
// records in list order. Every text is the stored bytes decoded from CP437,
// padding kept; a message text becomes its lines, split at the byte 0xE3.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "packet/MessageData.h"

namespace dump {

nlohmann::ordered_json MessageDocument(const packet::MessageData& model, const packet::MessageHeader& record);
nlohmann::ordered_json PacketDocument(const packet::MessageData& model);

}  // namespace dump
