#pragma once
// A JSON writer that lays its output out exactly as nlohmann's dump(2) does
// (two blanks a level, "key": value, "{}" and "[]" when empty, non-ASCII
// characters as they are), writing as it goes through a buffer. Strings must
// be UTF-8, as every text of the dump is once decoded.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace dump {

class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out) : out_(out) {}
    ~JsonWriter() { Flush(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    JsonWriter& EndArray() { return Close(']'); }
    // The key of the next value in an object.
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view utf8);
    JsonWriter& Number(std::int64_t value);
    JsonWriter& Boolean(bool value);
    // A line end after the whole document.
    JsonWriter& LineEnd();

    // Writes out what is buffered; false once anything could not be written.
    bool Flush();

private:
    JsonWriter& Open(char bracket);
    JsonWriter& Close(char bracket);
    // The separator and indentation before a value, unless a key stands before it.
    void BeforeValue();
    void NewLine(std::size_t depth);
    void Quoted(std::string_view utf8);
    void MaybeFlush() {
        if (buffer_.size() >= kFlushSize) Flush();
    }

    static constexpr std::size_t kFlushSize = 1 << 16;
    std::FILE* out_;
    std::string buffer_;
    // Per open object or array: how many members it has had so far.
    std::vector<std::size_t> members_;
    bool afterKey_ = false;
    bool ok_ = true;
};

}  // namespace dump
