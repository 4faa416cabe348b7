/*
 * Builds indented JSON in a string buffer and hands it to a stdio stream in pieces. Every key and
 * value first passes BeforeValue, which takes the comma and indentation from a stack of member
 * counts; a key sets a flag so that its value stays on the same line. After a failed write later
 * output is dropped.
 */
#include "tools/dump/JsonWriter.h"

#include <cinttypes>

namespace dump {

bool JsonWriter::Flush() {
    if (ok_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) ok_ = false;
    // Cleared after a failure too: ok_ stays false, so the rest is discarded instead of piling up
    // here.
    buffer_.clear();
    return ok_;
}

void JsonWriter::NewLine(std::size_t depth) {
    buffer_ += '\n';
    buffer_.append(depth * 2, ' ');
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (members_.empty()) return;  // the document itself
    // Tests the count, then raises it: the first member sees 0 and gets no comma, the second sees
    // 1.
    buffer_ += members_.back()++ > 0 ? "," : "";
    NewLine(members_.size());
}

JsonWriter& JsonWriter::Open(char bracket) {
    BeforeValue();
    buffer_ += bracket;
    members_.push_back(0);
    return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
    const bool empty = members_.back() == 0;
    members_.pop_back();
    // After the pop the size is the parent's depth, so the bracket lines up with the line that
    // opened it.
    if (!empty) NewLine(members_.size());
    buffer_ += bracket;
    MaybeFlush();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    Quoted(key);
    buffer_ += ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    Quoted(utf8);
    MaybeFlush();
    return *this;
}

JsonWriter& JsonWriter::Number(std::int64_t value) {
    BeforeValue();
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%" PRId64, value);
    buffer_.append(digits, static_cast<std::size_t>(length));
    return *this;
}

JsonWriter& JsonWriter::Boolean(bool value) {
    BeforeValue();
    buffer_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::LineEnd() {
    buffer_ += '\n';
    return *this;
}

void JsonWriter::Quoted(std::string_view utf8) {
    // nlohmann's escapes: the short forms where JSON has them, \u00xx for the
    // other control characters; DEL and everything above ASCII as they are.
    buffer_ += '"';
    // Start of the run not yet copied. For a"b the quote at 1 copies "a" and sets this to 2; the
    // tail "b" follows after the loop.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Unsigned, or UTF-8 bytes from 0x80 up could turn negative and be escaped as control
        // characters.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        buffer_.append(utf8.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"': buffer_ += "\\\""; break;
            case '\\': buffer_ += "\\\\"; break;
            case '\b': buffer_ += "\\b"; break;
            case '\f': buffer_ += "\\f"; break;
            case '\n': buffer_ += "\\n"; break;
            case '\r': buffer_ += "\\r"; break;
            case '\t': buffer_ += "\\t"; break;
            default: {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                buffer_ += escape;
            }
        }
    }
    buffer_.append(utf8.substr(plain));
    buffer_ += '"';
}

}  // namespace dump
