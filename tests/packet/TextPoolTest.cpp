// The record's short texts: pooled and owned PooledText, InlineText, the
// packed MessageExtras and the record store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/FixedText.h"
#include "packet/MessageExtras.h"
#include "packet/RecordStore.h"
#include "packet/TextPool.h"

namespace packet {
namespace {

// Checks how the short texts of a message record are stored: pooled texts that share one entry,
// owned texts that hold their own bytes, inline texts of a fixed size, and extras packed together
// with their flags. PooledText works in both ways, by whether Assign is given a pool. The checks
// go by data pointers as well as by content, since sharing and stable addresses cannot be seen in
// the text. RecordStore comes last, as the owner of records that others point to.
TEST(PooledTextTest, EqualTextsShareOneEntryOfThePool) {
    TextPool pool;
    PooledText<25> a, b, c, d;
    a.Assign("john doe", "JOHN DOE", &pool);
    b.Assign("john doe", "JOHN DOE", &pool);
    c.Assign("john doe", "John Doe", &pool);  // the same text written otherwise
    d.Assign("john doe", "john doe", &pool);  // written as kept: no second form
    // Three entries for four texts: a and b agree in both forms and share one, c differs in its
    // written form, and d has no second form to keep.
    EXPECT_EQ(pool.EntryCount(), 3u);
    EXPECT_EQ(a.view().data(), b.view().data());
    EXPECT_NE(a.view().data(), c.view().data());
    EXPECT_EQ(a.view(), "john doe");
    EXPECT_EQ(a.written(), "JOHN DOE");
    EXPECT_EQ(c.written(), "John Doe");
    EXPECT_EQ(d.written(), "john doe");

    // Many texts: the table grows and every text still finds its entry.
    std::vector<PooledText<25>> many(5000);
    for (std::size_t i = 0; i < many.size(); ++i) many[i].Assign("name " + std::to_string(i % 700), {}, &pool);
    EXPECT_EQ(pool.EntryCount(), 3u + 700u);
    for (std::size_t i = 0; i < many.size(); ++i) EXPECT_EQ(many[i].view(), "name " + std::to_string(i % 700));
    // 703 % 700 is 3, so both elements were given "name 3" and must point to the same bytes even
    // after the table has grown.
    EXPECT_EQ(many[3].view().data(), many[703].view().data());
}

TEST(PooledTextTest, OwnedTextsAreCutCopiedAndAssignedFromThemselves) {
    // Without a pool the text owns its bytes, and it is cut to the 5 characters of its type.
    PooledText<5> t("abcdefgh");
    EXPECT_EQ(t.view(), "abcde");
    EXPECT_EQ(t.written(), "abcde");
    t.Assign("lower", "LOWER and more", nullptr);  // the written form is cut alike
    EXPECT_EQ(t.written(), "LOWER");

    PooledText<5> copy;
    {
        // The source lives in an inner scope, so it is moved from and destroyed before the copy is
        // read again. A copy that shared its bytes would fail there.
        PooledText<5> source("xyz");
        copy = source;
        PooledText<5> moved = std::move(source);
        EXPECT_TRUE(source.empty());  // NOLINT: a moved-from text is empty
        EXPECT_EQ(moved.view(), "xyz");
    }
    EXPECT_EQ(copy.view(), "xyz") << "a copy owns its own bytes";

    // The argument points into the bytes being replaced, so Assign must not let go of them before
    // it has copied. The written form "LOWER" has to go as well, or written() would still return
    // it.
    t = t.view().substr(1);  // a text of its own bytes
    EXPECT_EQ(t.view(), "ower");
    EXPECT_EQ(t.written(), "ower");
    t = "";
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.view(), "");
}

TEST(PooledTextTest, ComparesBytesAsValuesUpTo255) {
    // As a signed char 8E is negative and would sort before "z". The literal is split because "bc"
    // would otherwise be read as more hexadecimal digits.
    const PooledText<25> high("\x8E" "bc"), low("zzz"), same("zzz");
    EXPECT_LT(low, high);
    EXPECT_EQ(low, same);
    EXPECT_TRUE(low == "zzz");
}

TEST(InlineTextTest, EndsAtItsFirstZeroByteAndKeepsAtMostN) {
    struct Case {
        // Held as std::string so that a case can contain a zero byte: the fourth one is three
        // bytes long and keeps just the "1" before the zero.
        std::string assigned;
        std::string kept;
    };
    const Case cases[] = {
        {"", ""},
        {"12:30", "12:30"},
        {"12:30:45", "12:30"},
        {std::string("1\0" "2", 3), "1"},
        {"\xE1\xFF", "\xE1\xFF"},
    };
    for (const Case& c : cases) {
        const InlineText<5> text(c.assigned);
        EXPECT_EQ(text.view(), c.kept) << c.assigned;
        EXPECT_EQ(text.size(), c.kept.size());
        EXPECT_EQ(text.empty(), c.kept.empty());
    }
    InlineText<5> text("12:30");
    text = "9";  // a shorter text leaves nothing of the longer one
    EXPECT_EQ(text.view(), "9");
    EXPECT_EQ(text, InlineText<5>("9"));
}

TEST(MessageExtrasTest, FlagsAndFieldsKeepEachOther) {
    using F = MessageExtras;
    // The longest value a field accepts; one character more is refused further down.
    const std::string longest(F::kMostField, 'x');
    struct Case {
        bool utf8;
        // The case with 70000 does not fit in 16 bits, so a narrower length would show here.
        std::uint32_t kludgeLength;
        std::string_view values[F::kFieldCount];
    };
    const Case cases[] = {
        {false, 0, {"", "", "", "", ""}},
        {true, 0, {"", "", "", "", ""}},
        {false, 70000, {"", "", "", "", ""}},
        {true, 12, {"to", "", "a subject", "<1@b>", ""}},
        {true, 1, {longest, longest, longest, longest, longest}},
        {false, 0, {"", "from", "", "", "<0@b>"}},
    };
    for (const Case& c : cases) {
        MessageExtras extras;
        extras.SetAll(c.values, c.utf8, c.kludgeLength);
        EXPECT_EQ(extras.Utf8(), c.utf8);
        EXPECT_EQ(extras.KludgeLength(), c.kludgeLength);
        for (int f = 0; f < F::kFieldCount; ++f) EXPECT_EQ(extras.Get(static_cast<F::Field>(f)), c.values[f]);
        // Extras count as empty only when the flag, the length and the fields are all unset, so a
        // lone flag or length must make them non-empty.
        bool noField = true;
        for (std::string_view v : c.values) noField = noField && v.empty();
        EXPECT_EQ(extras.empty(), !c.utf8 && c.kludgeLength == 0 && noField);
        // One field changed: the flags and the other fields stay.
        EXPECT_TRUE(extras.Set(F::kSubject, "changed"));
        // A value that is too long is refused, not cut, and the field keeps what it had.
        EXPECT_FALSE(extras.Set(F::kTo, std::string(F::kMostField + 1, 'y')));
        EXPECT_EQ(extras.Get(F::kSubject), "changed");
        EXPECT_EQ(extras.Get(F::kTo), c.values[F::kTo]);
        EXPECT_EQ(extras.Get(F::kInReplyTo), c.values[F::kInReplyTo]);
        EXPECT_EQ(extras.Utf8(), c.utf8);
        EXPECT_EQ(extras.KludgeLength(), c.kludgeLength);
        extras.SetUtf8(!c.utf8);
        extras.SetKludgeLength(0);
        EXPECT_EQ(extras.Utf8(), !c.utf8);
        EXPECT_EQ(extras.KludgeLength(), 0u);
        EXPECT_EQ(extras.Get(F::kSubject), "changed");
    }
}

TEST(RecordStoreTest, RecordsKeepTheirAddressesAsTheStoreGrows) {
    RecordStore store;
    std::vector<MessageHeader*> records;
    for (int i = 0; i < 20000; ++i) {
        // Reserving in the middle of the growth must not move the 100 records already handed out.
        if (i == 100) store.Reserve(5000);
        MessageHeader* r = store.New();
        r->Number = i;
        r->Subject = "subject " + std::to_string(i);
        records.push_back(r);
    }
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(records[i]->Number, i);
        ASSERT_EQ(records[i]->Subject.view(), "subject " + std::to_string(i));
    }
    // Release empties the texts of the record but leaves its memory in the store, so it can still
    // be read here, and its neighbour is untouched.
    RecordStore::Release(records[7]);
    EXPECT_TRUE(records[7]->Subject.empty());
    EXPECT_EQ(records[8]->Number, 8);
}

}  // namespace
}  // namespace packet
