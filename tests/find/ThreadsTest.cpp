// Reply threads over tables of reference graphs, broken ones included.
#include "find/Threads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using find::ThreadItem;
using find::Threads;

// The defaults make an unlinked message: reference 0 and empty ids mean that it answers nothing.
ThreadItem Msg(std::int32_t number, std::int32_t reference = 0, std::int64_t when = 0, std::uint16_t conference = 1,
               std::string id = {}, std::string inReplyTo = {}) {
    ThreadItem item;
    item.conference = conference;
    item.number = number;
    item.reference = reference;
    item.when = when;
    item.messageId = std::move(id);
    item.inReplyTo = std::move(inReplyTo);
    return item;
}

// The lines as "1 .2 ..3 | 4": a dot per level, "|" between threads.
std::string Shape(const std::vector<ThreadItem>& items) {
    // Puts the whole result into one string, so a case checks order, depth and grouping together.
    // Replies to a missing original come out as "5 6", in one thread but both without a dot.
    const Threads threads(items);
    std::string out;
    int thread = 0;
    for (const find::ThreadLine& line : threads.Lines()) {
        // Compared before thread is updated below, and skipped for the first line, so the starting
        // value 0 never matters.
        if (!out.empty()) out += line.thread != thread ? " | " : " ";
        thread = line.thread;
        out += std::string(static_cast<std::size_t>(line.depth), '.') + std::to_string(items[line.item].number);
    }
    return out;
}

struct Case {
    const char* name;
    std::vector<ThreadItem> items;
    const char* shape;
};

TEST(ThreadsTest, ReferenceGraphs) {
    // In the first case 3 and 5 share date 200 and go by number, and 2 with date 300 follows; 4
    // stays under 3 despite its later date. Links are made in list order and the one that would
    // close a cycle is refused: with 1 answering 2 and 2 answering 1, the first link holds, so 2
    // starts the thread and 1 hangs below it.
    const std::vector<Case> cases = {
        {"replies by date, then number, under their original",
         {Msg(1, 0, 100), Msg(2, 1, 300), Msg(3, 1, 200), Msg(4, 3, 400), Msg(5, 1, 200)},
         "1 .3 ..4 .5 .2"},
        {"threads keep the list's order",
         {Msg(9), Msg(3), Msg(10, 9), Msg(4, 3)},
         "9 .10 | 3 .4"},
        {"replies to a missing original stand together at its place",
         {Msg(5, 99), Msg(7), Msg(6, 99)},
         "5 6 | 7"},
        {"a two-message cycle keeps one link", {Msg(1, 2), Msg(2, 1)}, "2 .1"},
        {"a three-message cycle keeps two links", {Msg(1, 3), Msg(2, 1), Msg(3, 2)}, "3 .1 ..2"},
        {"a reply to itself stands alone", {Msg(3, 3), Msg(4, 3)}, "3 .4"},
        {"a reference into another conference finds nothing",
         {Msg(1, 0, 0, 1), Msg(2, 1, 0, 2)},
         "1 | 2"},
        {"the same number in two conferences",
         {Msg(1, 0, 0, 1), Msg(1, 0, 0, 2), Msg(2, 1, 0, 2)},
         "1 | 1 .2"},
        {"In-Reply-To wins over the reference number",
         {Msg(1, 0, 0, 1, "<a@x>"), Msg(2, 0, 0, 1, "<b@x>"), Msg(3, 1, 0, 1, "<c@x>", "<b@x>")},
         "1 | 2 .3"},
        {"an unknown In-Reply-To falls back to the reference",
         {Msg(1, 0, 0, 1, "<a@x>"), Msg(2, 1, 0, 1, "<b@x>", "<gone@x>")},
         "1 .2"},
        {"replies by Message-ID to a missing original stand together",
         {Msg(1, 0, 0, 1, "", "<gone@x>"), Msg(2), Msg(3, 0, 0, 1, "", "<gone@x>")},
         "1 3 | 2"},
        {"an In-Reply-To naming the message itself", {Msg(1, 0, 0, 1, "<a@x>", "<a@x>")}, "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shape(c.items), c.shape) << c.name;
}

TEST(ThreadsTest, StepsThroughOneThreadOnly) {
    // Message 5 answers 1 and is the later reply, so it follows the whole branch of 2. Positions
    // and numbers differ by one: message 5 is item 4.
    const std::vector<ThreadItem> items = {Msg(1, 0, 1), Msg(2, 1, 2), Msg(3, 2, 3), Msg(4), Msg(5, 1, 5)};
    const Threads threads(items);
    // Order: 1 .2 ..3 .5 | 4 (items 0 1 2 4 | 3).
    EXPECT_EQ(threads.NextInThread(0), 1);
    // From the deepest reply the step goes back up to the next branch.
    EXPECT_EQ(threads.NextInThread(2), 4);
    // Item 3 comes next in the overall order but belongs to another thread, so stepping ends here.
    EXPECT_EQ(threads.NextInThread(4), -1);
    EXPECT_EQ(threads.PreviousInThread(4), 2);
    EXPECT_EQ(threads.PreviousInThread(0), -1);
    EXPECT_EQ(threads.NextInThread(3), -1);
    EXPECT_EQ(threads.PreviousInThread(3), -1);
    // The direct original, message 2, not message 1 that starts the thread.
    EXPECT_EQ(threads.Original(2), 1);
    EXPECT_EQ(threads.Original(0), -1);
    // Positions outside the list give -1 as well.
    EXPECT_EQ(threads.NextInThread(99), -1);
    EXPECT_EQ(threads.Original(-1), -1);
}

TEST(ThreadsTest, ALongCycleNeitherRecursesNorLoops) {
    // Each message answers the one before, the first answers the last, and
    // the list holds them newest first.
    constexpr int kCount = 50000;
    std::vector<ThreadItem> items;
    for (int n = kCount; n >= 2; --n) items.push_back(Msg(n, n - 1, n));
    // Comes last, so the links from 50000 down to 2 are already made when this one would close the
    // circle.
    items.push_back(Msg(1, kCount, 1));
    // The chain is 50000 levels deep; a recursive walk could exhaust the stack, and following
    // originals around the circle would not end.
    const Threads threads(items);
    ASSERT_EQ(threads.Lines().size(), items.size());
    // The link that closed the cycle is the one refused: message 1 starts it.
    EXPECT_EQ(items[threads.Lines().front().item].number, 1);
    // Message 1 has depth 0 and each answer is one deeper, so message 50000 stands at 49999.
    EXPECT_EQ(threads.Lines().back().depth, kCount - 1);
    EXPECT_EQ(items[threads.Lines().back().item].number, kCount);
}

}  // namespace
