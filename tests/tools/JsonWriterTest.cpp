// The dump's streaming writer lays a document out byte for byte as
// nlohmann's dump(2) does, escapes included.
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/dump/JsonWriter.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Written(const std::function<void(dump::JsonWriter&)>& write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* memory = ::open_memstream(&data, &size);
    {
        dump::JsonWriter writer(memory);
        write(writer);
        EXPECT_TRUE(writer.Flush());
    }
    std::fclose(memory);
    std::string text(data, size);
    std::free(data);
    return text;
}

TEST(JsonWriterTest, StringsAreEscapedAsNlohmannEscapesThem) {
    const std::string cases[] = {
        "", "plain", "quote \" and backslash \\", "tab\tnew\nline\rcr\bback\fform", std::string("nul \0 x", 7),
        "\x01\x1f\x7f", "caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90", "/slash/"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(Json(text).dump());
        EXPECT_EQ(Written([&](dump::JsonWriter& w) { w.String(text); }), Json(text).dump(2));
    }
}

TEST(JsonWriterTest, NestedObjectsAndArraysAreLaidOutAsDumpTwo) {
    Json expected = {{"name", "x"},
                     {"empty_array", Json::array()},
                     {"empty_object", Json::object()},
                     {"numbers", {1, -2, 2147483647}},
                     {"list", {{{"a", 1}}, Json::object(), {{"b", Json::array({"c"})}}}}};
    const std::string text = Written([](dump::JsonWriter& w) {
        w.BeginObject();
        w.Key("name").String("x");
        w.Key("empty_array").BeginArray().EndArray();
        w.Key("empty_object").BeginObject().EndObject();
        w.Key("numbers").BeginArray().Number(1).Number(-2).Number(2147483647).EndArray();
        w.Key("list").BeginArray();
        w.BeginObject().Key("a").Number(1).EndObject();
        w.BeginObject().EndObject();
        w.BeginObject().Key("b").BeginArray().String("c").EndArray().EndObject();
        w.EndArray();
        w.EndObject();
        w.LineEnd();
    });
    EXPECT_EQ(text, expected.dump(2) + "\n");
}

TEST(JsonWriterTest, AFailedWriteIsTold) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);
    dump::JsonWriter writer(full);
    writer.String("anything");
    EXPECT_FALSE(writer.Flush());
    std::fclose(full);
}

}  // namespace
