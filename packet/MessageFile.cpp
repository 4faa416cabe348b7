// MESSAGES.DAT and the index files: the lists of the conferences and of
// "Personal", and the message texts.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_set>

#include "packet/QwkReader.h"
#include "platform/Files.h"
#include "platform/Trim.h"

namespace packet {

namespace {

namespace fs = std::filesystem;
using qwk::kBlockSize;

// Four bytes of the header's block number in MBF form, then a fifth byte that ListIndexFiles
// passes over.
constexpr std::size_t kIndexEntrySize = 5;
std::string IndexFileName(std::int16_t conference) {
    char name[16];
    // Pads to at least three digits: 7 gives "007.NDX" and 1234 gives "1234.NDX". The capitals
    // matter, as FindIn looks names up by their upper-cased form.
    std::snprintf(name, sizeof name, "%03d.NDX", conference);
    return name;
}

// Synchronet writes each poll, ballot and poll closure as a one-block record
// with status 'V' and names it in VOTING.DAT: not a message.
// `headerBlock` is the record's header block (from 1).
bool IsVote(char status, std::string_view blockCount, std::uint32_t headerBlock, const Voting& voting) {
    if (status != 'V') return false;
    // Either sign is enough. A record is looked up in VOTING.DAT by the byte offset of its header:
    // block 3 starts at 2 * 128 = 256. The test for block 0 keeps the subtraction from wrapping
    // round.
    return qwk::DecimalValue(blockCount) == 1 ||
           (headerBlock >= 1 && voting.NamesRecord(static_cast<std::uint64_t>(headerBlock - 1) * kBlockSize));
}
bool IsVote(const MessageHeader& record, std::uint32_t headerBlock, const Voting& voting) {
    return IsVote(record.Status, record.BlockCount.view(), headerBlock, voting);
}

// The names of the files of `directory`, each upper-cased name with its
// spellings, read once for the many index files looked up.
using DirectoryNames = std::map<std::string, std::vector<std::string>>;
DirectoryNames ReadDirectoryNames(const std::filesystem::path& directory) {
    DirectoryNames names;
    std::error_code error;
    // An unreadable directory gives an empty map, and an error on the way ends the loop with the
    // names met so far; neither throws.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::string upper = name;
        // Only ASCII letters are changed, so the keys do not depend on the locale and other bytes
        // of a name stay as they are.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        names[upper].push_back(std::move(name));
    }
    return names;
}

// As platform::FindNoCase: the name as given when there, else the least of
// its spellings.
std::optional<fs::path> FindIn(const fs::path& directory, const DirectoryNames& names, const std::string& upper) {
    // `upper` must be upper-cased already, as the keys are; a name in mixed case would not be
    // found.
    const auto found = names.find(upper);
    if (found == names.end()) return std::nullopt;
    const std::vector<std::string>& spellings = found->second;
    if (std::find(spellings.begin(), spellings.end(), upper) != spellings.end()) return directory / upper;
    // Byte order decides between spellings, so "Personal.ndx" wins over "personal.ndx". A key is
    // made only together with a spelling, so the list is not empty here.
    return directory / *std::min_element(spellings.begin(), spellings.end());
}

// The conference numbers of the NNN.NDX files, ascending.
std::vector<std::uint16_t> IndexedConferences(const DirectoryNames& names) {
    std::vector<std::uint16_t> numbers;
    for (const auto& [name, spellings] : names) {
        const std::size_t dot = name.find('.');
        // One to five digits may stand before the dot, which covers 32767. Comparing the whole
        // rest of the name turns down "001.NDX.BAK".
        if (dot == 0 || dot == std::string::npos || dot > 5 || name.substr(dot) != ".NDX") continue;
        if (!std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        const std::int32_t value = qwk::DecimalValue(name.substr(0, dot));
        // Five digits can say up to 99999, but area numbers are compared as 16-bit signed values,
        // so larger ones are dropped.
        if (value <= INT16_MAX) numbers.push_back(static_cast<std::uint16_t>(value));
    }
    // The map is in text order, where "1000.NDX" comes before "999.NDX", so the numbers need a
    // sort of their own. "7.NDX" and "007.NDX" both give 7, hence the removal of duplicates.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

}  // namespace

// Messages of conferences the list does not name: areas of their own,
// placed before "Personal", whose records or list move along.
template <typename PerArea, typename Others>
void QwkReader::PlaceOthers(PerArea& perArea, Others& others) {
    // Taken before the areas are added, since adding them moves "Personal" up: this is its old
    // index, where perArea still has its entry.
    const int personal = areas_.PersonalArea();
    std::vector<std::uint16_t> numbers;
    for (const auto& [number, records] : others) numbers.push_back(number);
    const int added = AddUnlistedAreas(numbers);
    // Taken out before its old slot is filled with an unlisted area. With "Personal" at 3 and two
    // areas added, the vector grows to 6 entries: the others go to 3 and 4, "Personal" to 5.
    auto personalOnes = std::move(perArea[personal]);
    perArea.resize(static_cast<std::size_t>(personal + added) + 1);
    int at = personal;
    for (auto& [number, records] : others) {
        // Entries go in ascending conference number, the order in which the numbers were handed to
        // AddUnlistedAreas. If fewer areas were added than asked for, the rest are dropped and do
        // not take the slot of "Personal".
        if (at < personal + added) perArea[at++] = std::move(records);
    }
    perArea[personal + added] = std::move(personalOnes);
}

// With `keep`, a record is made for each message listed and linked into its area at once. Without
// it only the header block numbers are kept, in listed_, and LoadArea makes the records of one
// area at a time. The status tells only whether MESSAGES.DAT could be opened; trouble with the
// indexes shows in info_.mendedAreas instead.
platform::Status QwkReader::ReadMessages(bool keep) {
    info_.mendedAreas.clear();
    platform::Status status = platform::Status::Error("cannot open MESSAGES.DAT: no temporary directory");
    if (!directory_.empty()) {
        const auto path = platform::FindNoCase(directory_, "MESSAGES.DAT");
        status = path ? messages_.Open(*path)
                      : platform::Status::Error(
                            platform::DescribeError("cannot open", directory_ / "MESSAGES.DAT", ENOENT));
    }
    if (status && areas_.GetAreaCount() >= 2) {
        // Index files of conferences that CONTROL.DAT does not name get areas of their own.
        const DirectoryNames names = ReadDirectoryNames(directory_);
        const std::vector<std::uint16_t> unlisted = IndexedConferences(names);
        // Has to come before PersonalArea() is asked and the vectors are sized, because the added
        // areas move "Personal".
        AddUnlistedAreas(unlisted);
        // One index file per conference, and "Personal".
        const int personal = areas_.PersonalArea();
        std::vector<std::optional<std::filesystem::path>> indexes(static_cast<std::size_t>(personal) + 1);
        bool anyIndex = false;
        for (int i = 0; i <= personal; ++i) {
            indexes[i] = FindIn(directory_, names, i < personal ? IndexFileName(areas_.GetArea(i)->Number) : "PERSONAL.NDX");
            anyIndex = anyIndex || indexes[i].has_value();
        }
        BlockWindow blocks(messages_);
        Batches batches(indexes.size());
        BlockLists lists(indexes.size());
        // A single index file is enough to go by the indexes; conferences without one are then
        // caught by the check. Only when there is none at all is the message file scanned from the
        // start.
        if (anyIndex) {
            IndexCheck check;
            lists = ListIndexFiles(blocks.BlockCount(), indexes, check);
            if (keep) {
                ReadListedHeaders(blocks, lists, batches, areas_.Store(), areas_.Pool(), &check);
            } else {
                // Without a callback the walk only checks: it zeroes the entries that are no
                // header of their conference, and the next line takes them out. Header blocks
                // count from 1, so 0 cannot be a real entry.
                WalkListed(blocks, lists, &check, nullptr);
                for (auto& list : lists) std::erase(list, 0u);
            }
            // Comes before AddLeftOutPersonal, which goes through the conferences' lists and so
            // also sees the messages gained here. Mending may move "Personal", which is why the
            // later calls ask for its index again.
            if (!check.Clean()) MendFromScan(check, keep, lists, batches);
            if (keep) {
                AddLeftOutPersonal(batches);
            } else {
                AddLeftOutPersonal(lists);
            }
        } else if (keep) {
            std::map<std::uint16_t, Batch> others;
            ScanMessageFile(blocks, true, [&](auto header, MessageHeader* record, ScanPlace place) {
                // A message to the user appears in two areas, so it gets a second record for
                // "Personal" besides the one in its conference.
                if (place.personal) batches[personal].push_back(NewRecord(header, record->headerBlock_));
                if (place.area >= 0) {
                    batches[place.area].push_back(record);
                } else {
                    others[record->Conference].push_back(record);
                }
            });
            PlaceOthers(batches, others);
        } else {
            std::map<std::uint16_t, std::vector<std::uint32_t>> others;
            ScanMessageFile(blocks, false, [&](auto, MessageHeader* record, ScanPlace place) {
                // The scan reuses one record when nothing is kept, so only its block number may be
                // stored, not the pointer.
                if (place.personal) lists[personal].push_back(record->headerBlock_);
                if (place.area >= 0) {
                    lists[place.area].push_back(record->headerBlock_);
                } else {
                    others[record->Conference].push_back(record->headerBlock_);
                }
            });
            PlaceOthers(lists, others);
        }
        if (keep) {
            for (int i = 0; i < areas_.RepliesArea(); ++i) areas_.LinkAllSorted(i, std::move(batches[i]));
        } else {
            for (auto& list : lists) list.shrink_to_fit();
            listed_ = std::move(lists);
            // Set only once listed_ is filled, as LoadArea refuses to work until then.
            areaByArea_ = true;
        }
    }
    return status;
}

// Replaces the records of the area loaded before with those of `area`. False means that areas are
// not loaded one by one or that there is no such area; an area without a list counts as loaded.
bool QwkReader::LoadArea(int area) {
    if (!areaByArea_ || !areas_.ValidArea(area)) return false;
    // The areas let go of their records first, since the stores holding those records are cleared
    // right after; the other way round the areas would point at records that are gone.
    for (int i = 0; i < areas_.RepliesArea(); ++i) {
        areas_.ForgetHeld(i);
        areas_.Unlink(i);
    }
    areaStore_.Clear();
    areaPool_.Clear();
    // "Replies" keeps the records it has, whichever area is loaded.
    if (area >= areas_.RepliesArea() || static_cast<std::size_t>(area) >= listed_.size()) return true;
    // A small window: an area's headers may lie far apart in the file.
    BlockWindow blocks(messages_, std::size_t{64} << 10);
    Batches batches(1);
    // A copy with one list in it, so the area is number 0 in both lists and batches, and listed_
    // stays whole for the next load.
    BlockLists lists{listed_[area]};
    ReadListedHeaders(blocks, lists, batches, areaStore_, areaPool_, nullptr);
    areas_.LinkAllSorted(area, std::move(batches[0]));
    // The directory is read once for all the areas.
    if (!attachmentNumbers_) attachmentNumbers_ = AttachmentNumbers();
    MarkAttachments(area, *attachmentNumbers_);
    return true;
}

// Goes back to the state before any listing: LoadArea returns false until ReadMessages without
// `keep` has filled listed_ again. The areas themselves are not touched here.
void QwkReader::Reset() {
    listed_ = {};
    attachmentNumbers_.reset();
    areaByArea_ = false;
    areaStore_.Clear();
    areaPool_.Clear();
}

// Gives one list per index, in the order of the index's own entries. Only the range of the block
// numbers is tested here; whether a header of the right conference lies there is for WalkListed to
// find out.
QwkReader::BlockLists QwkReader::ListIndexFiles(
    std::uint64_t mostEntries, const std::vector<std::optional<std::filesystem::path>>& indexes,
    IndexCheck& check) const {
    // No valid index lists more messages than the file has header blocks.
    BlockLists lists(indexes.size());
    check.failed.assign(indexes.size(), false);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        ReadOnlyFile file;
        // A missing or unreadable index leaves an empty list and is not marked as failed. The walk
        // beside the entries in WalkListed notices if messages go unlisted because of it.
        if (!indexes[i] || !file.Open(*indexes[i])) continue;
        // The cap also bounds the memory taken for a huge index. With 1000 blocks in MESSAGES.DAT,
        // an index of 10000 bytes is read for 1000 entries, not 2000; the 5000 bytes then differ
        // from its size and mark it as failed.
        const std::size_t entries = std::min<std::uint64_t>(file.Size() / kIndexEntrySize, mostEntries);
        std::string bytes(entries * kIndexEntrySize, '\0');
        // Rounds down to whole entries after a short read: 12 bytes read leave 10, which is two
        // entries.
        bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()) / kIndexEntrySize * kIndexEntrySize);
        if (bytes.size() != file.Size()) check.failed[i] = true;  // a part entry, or more than can be right
        lists[i].reserve(bytes.size() / kIndexEntrySize);
        for (std::size_t at = 0; at < bytes.size(); at += kIndexEntrySize) {
            std::uint8_t mbf[4];
            std::memcpy(mbf, bytes.data() + at, 4);
            const std::int32_t block = qwk::MbfToLong(mbf);
            // An entry naming no whole header block of the file is left out.
            if (block >= 1 && static_cast<std::uint64_t>(block) <= mostEntries) {
                lists[i].push_back(static_cast<std::uint32_t>(block));
            } else {
                check.failed[i] = true;
            }
        }
    }
    return lists;
}

// Calls `found` in file order, not in list order; the list and slot numbers tell where a header
// belongs. With `check`, the lists must be numbered as the areas are, and wrong entries are set to
// 0 for the caller to erase. Without it, an entry counts as good as soon as its block can be read.
void QwkReader::WalkListed(BlockWindow& messages, BlockLists& lists, IndexCheck* check, const ListedFound& found) {
    struct Wanted {
        std::uint32_t block;
        std::uint32_t list;
        std::uint32_t slot;
    };
    std::vector<Wanted> wanted;
    std::size_t total = 0;
    for (const auto& list : lists) total += list.size();
    wanted.reserve(total);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        for (std::size_t slot = 0; slot < lists[i].size(); ++slot)
            wanted.push_back({lists[i][slot], static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(slot)});
    }
    // The headers in file order, so that the window moves forward only and
    // reads MESSAGES.DAT at most once.
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.block < b.block; });
    const std::uint64_t fileBlocks = messages.BlockCount();
    const int personal = areas_.PersonalArea();
    // The walk of MESSAGES.DAT a scan makes, block count by block count,
    // goes along beside: each message it meets must be listed by its
    // conference's index (votes need not be).
    constexpr std::uint64_t kEnd = UINT64_MAX;
    // As in ScanMessageFile, the first message header is looked for in block 2.
    std::uint64_t next = 2;
    // The block count includes the header itself, so a header in block 2 with a count of 5 leads
    // to block 7. A count below 1 gives no next header, and one leading past 32 bits no usable
    // block number; both end the walk.
    auto step = [&](std::span<const char, qwk::kBlockSize> header) {
        const std::int32_t count = qwk::DecimalValue(qwk::FieldBytes(header, qwk::HeaderLayout::BlockCount));
        next = count < 1 || next + static_cast<std::uint64_t>(count) > UINT32_MAX ? kEnd
                                                                                 : next + static_cast<std::uint64_t>(count);
    };
    // Goes through the headers before `end` that no conference entry has stepped past. One message
    // among them is enough to set leavesOut, and the walk stops there because the answer cannot
    // change any more.
    auto walkTo = [&](std::uint64_t end) {
        while (next < end && !check->leavesOut) {
            const auto header = messages.Block(next);
            if (!header) {
                next = kEnd;
                return;
            }
            const std::string_view count = qwk::FieldBytes(*header, qwk::HeaderLayout::BlockCount);
            // A count below 1 is where a scan would stop too, so that header is not held against
            // the indexes.
            if (qwk::DecimalValue(count) >= 1 && !IsVote((*header)[0], count, static_cast<std::uint32_t>(next), areas_.Votes()))
                check->leavesOut = true;
            step(*header);
        }
    };
    for (const Wanted& entry : wanted) {
        // If conference entries name blocks 2 and 11, and the message in block 2 takes 5 blocks,
        // `next` is 7 when entry 11 comes up; a message in block 7 is then one that the indexes
        // leave out.
        if (check != nullptr) walkTo(entry.block);
        const auto header = messages.Block(entry.block);
        bool good = header.has_value();
        if (good && check != nullptr) {
            const bool conference = static_cast<int>(entry.list) < personal;
            // An entry of a conference's index must land on a header of that
            // conference. One whose block count is wrong is kept (it is a
            // header), but its index is not trusted.
            good = qwk::ReadsAsHeader(*header) &&
                   (!conference || qwk::GetWord(*header, qwk::HeaderLayout::Conference) ==
                                       static_cast<std::uint16_t>(areas_.GetArea(static_cast<int>(entry.list))->Number));
            if (!good || !qwk::BlockCountFits(*header, entry.block, fileBlocks)) check->failed[entry.list] = true;
            // Zeroed and not erased: erasing would shift the slots that the remaining `wanted`
            // entries refer to.
            if (!good) lists[entry.list][entry.slot] = 0;
            // Only an entry of a conference's index moves the walk on. A message listed by
            // PERSONAL.NDX alone is still missing from its conference and must be met by walkTo.
            if (good && conference && entry.block == next) step(*header);
        }
        if (good && found) found(entry.list, entry.slot, *header);
    }
    // Messages after the last entry would go unnoticed without this final walk to the end.
    if (check != nullptr) walkTo(kEnd);
}

// `batches` needs at least as many entries as `lists`. The records come out in each index's own
// order, although the headers are read in file order.
void QwkReader::ReadListedHeaders(BlockWindow& messages, BlockLists& lists, Batches& batches, RecordStore& store,
                                    TextPool& pool, IndexCheck* check) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // Slots start out null, so one that gets no record can be told apart and erased after the
        // walk.
        batches[i].resize(lists[i].size());
        total += lists[i].size();
    }
    store.Reserve(total);
    // Each record takes its index's place.
    WalkListed(messages, lists, check, [&](std::uint32_t list, std::uint32_t slot, auto header) {
        MessageHeader* record = NewRecord(header, lists[list][slot], store, pool);
        if (IsVote(*record, record->headerBlock_, areas_.Votes())) {
            // An index may name votes as well. The slot stays null and is erased below, but the
            // block stays in `lists`, so afterwards a batch can be shorter than its list.
            RecordStore::Release(record);
            return;
        }
        batches[list][slot] = record;
    });
    // A read error leaves a hole: the header is skipped as a bad entry is.
    for (auto& batch : batches) std::erase(batch, nullptr);
    // Only a walk with a check writes zeroes into the lists.
    if (check != nullptr) {
        for (auto& list : lists) std::erase(list, 0u);
    }
}

// Scans the whole of MESSAGES.DAT again and adds what the indexes lack. With `keep` the batches
// are mended, otherwise the lists. Conferences without an area get one through PlaceOthers, so
// "Personal" may have a new index afterwards.
void QwkReader::MendFromScan(const IndexCheck& check, bool keep, BlockLists& lists, Batches& batches) {
    const int personal = areas_.PersonalArea();
    BlockLists scanned(static_cast<std::size_t>(personal) + 1);
    std::map<std::uint16_t, std::vector<std::uint32_t>> others;
    BlockWindow window(messages_);
    ScanMessageFile(window, false, [&](auto, MessageHeader* record, ScanPlace place) {
        if (place.personal) scanned[personal].push_back(record->headerBlock_);
        if (place.area >= 0) {
            scanned[place.area].push_back(record->headerBlock_);
        } else {
            others[record->Conference].push_back(record->headerBlock_);
        }
    });
    // Each list that failed, or lacks a message the scan found, gains what
    // the scan found; "Personal" only when PERSONAL.NDX failed, as the board
    // chooses what it lists there.
    BlockLists extra(scanned.size());
    std::vector<bool> mended(scanned.size(), false);
    for (int i = 0; i <= personal; ++i) {
        std::vector<std::uint32_t> have;
        if (keep) {
            for (const MessageHeader* r : batches[i]) have.push_back(r->headerBlock_);
        } else {
            have = lists[i];
        }
        // The copy is sorted for the binary search; the list itself keeps the order of its index
        // unless it is mended.
        std::sort(have.begin(), have.end());
        for (const std::uint32_t block : scanned[i]) {
            if (!std::binary_search(have.begin(), have.end(), block)) extra[i].push_back(block);
        }
        // A failed index counts as mended even when the scan adds nothing, so that its area is
        // named in mendedAreas and its duplicates are removed.
        mended[i] = check.failed[i] || (i < personal && !extra[i].empty());
        if (!mended[i]) extra[i].clear();
    }
    std::vector<std::string> names;
    for (int i = 0; i <= personal; ++i) {
        // The names are looked up before PlaceOthers runs, while the indexes in `mended` still
        // match the areas.
        if (mended[i]) names.push_back(areas_.GetArea(i)->Name);
    }
    for (const auto& [number, blocks] : others)
        names.push_back("Conference " + std::to_string(static_cast<std::int16_t>(number)));
    info_.mendedAreas = std::move(names);

    // A mended list in file order, each message once.
    auto inFileOrder = [](auto& list, auto blockOf) {
        // Stable, so of two records for one block the one already in the list stays in front and
        // is the one kept by unique.
        std::stable_sort(list.begin(), list.end(),
                         [&](const auto& a, const auto& b) { return blockOf(a) < blockOf(b); });
        list.erase(std::unique(list.begin(), list.end(),
                               [&](const auto& a, const auto& b) { return blockOf(a) == blockOf(b); }),
                   list.end());
    };
    if (!keep) {
        for (int i = 0; i <= personal; ++i) {
            if (!mended[i]) continue;
            lists[i].insert(lists[i].end(), extra[i].begin(), extra[i].end());
            inFileOrder(lists[i], [](std::uint32_t block) { return block; });
        }
        PlaceOthers(lists, others);
        return;
    }
    // The unlisted conferences follow the areas' lists, so one pass reads all the missing headers.
    // With "Personal" at 3, lists 0 to 3 belong to areas and the others start at 4.
    for (const auto& [number, blocks] : others) extra.push_back(blocks);
    Batches read(extra.size());
    BlockWindow again(messages_);
    // No check is passed: the blocks come from the scan, and check.failed has no entries for the
    // lists after "Personal".
    ReadListedHeaders(again, extra, read, areas_.Store(), areas_.Pool(), nullptr);
    for (int i = 0; i <= personal; ++i) {
        if (!mended[i]) continue;
        batches[i].insert(batches[i].end(), read[i].begin(), read[i].end());
        inFileOrder(batches[i], [](const MessageHeader* r) { return r->headerBlock_; });
    }
    std::map<std::uint16_t, Batch> otherRecords;
    std::size_t at = scanned.size();
    // Goes through the same map in the same order as when the lists were appended, which is what
    // pairs each number with its batch.
    for (const auto& [number, blocks] : others) otherRecords[number] = std::move(read[at++]);
    PlaceOthers(batches, otherRecords);
}

// Goes from header to header by the block counts and hands each message to `found`, leaving out
// votes. Without `keep`, the record is one reused object, so `found` must copy what it needs
// before it returns.
void QwkReader::ScanMessageFile(BlockWindow& messages, bool keep, const ScanFound& found) {
    const int personal = areas_.PersonalArea();
    MessageHeader passing;
    std::uint64_t block = 2;
    while (const auto header = messages.Block(block)) {
        MessageHeader* record = &passing;
        if (keep) {
            record = NewRecord(*header, static_cast<std::uint32_t>(block));
        } else {
            passing = MessageHeader();
            passing.FillFromBlock(*header);
            passing.headerBlock_ = static_cast<std::uint32_t>(block);
        }
        const std::int32_t blocks = qwk::DecimalValue(record->BlockCount.view());
        // Without a usable count the next header cannot be found, so the scan ends here with what
        // it has.
        if (blocks < 1) {
            RecordStore::Release(record);
            break;
        }
        if (IsVote(*record, record->headerBlock_, areas_.Votes())) {
            RecordStore::Release(record);
            block += static_cast<std::uint64_t>(blocks);
            continue;
        }
        ScanPlace place;
        place.personal = AddressedToUser(*record, true);
        // The first area with the number wins. "Personal" lies outside the loop, and place.area
        // stays negative when no conference matches, which sends the message to the callers'
        // `others`.
        for (int i = 0; i < personal && place.area < 0; ++i) {
            if (areas_.GetArea(i)->Number == static_cast<std::int16_t>(record->Conference)) place.area = i;
        }
        found(*header, record, place);
        block += static_cast<std::uint64_t>(blocks);
        // A record holds its header block in 32 bits, so nothing past that can be named.
        if (block > UINT32_MAX) break;
    }
}

// `byHeaderName` says whether the user's name in the header's To counts. Callers filling up a list
// from PERSONAL.NDX pass false and so add only matches by the alias or by a long To.
bool QwkReader::AddressedToUser(const MessageHeader& record, bool byHeaderName) const {
    const std::string_view alias = platform::TrimEnd(info_.alias);
    auto namesUser = [&](std::string_view to, bool byName) {
        to = platform::TrimEnd(to);
        return (byName && platform::EqualNoCase(to, info_.userName.view())) ||
               (!alias.empty() && platform::EqualNoCase(to, alias));
    };
    const std::string_view header = record.To.view();
    // A To that fills the header may be cut: its long form, when the packet
    // gives one, decides. The header holds the long form's start, so only a
    // header that starts the name or the alias has the text looked at.
    auto starts = [&](std::string_view whole) {
        // Only a strictly longer name can have been cut; one of the same length is all there and
        // is compared as it stands.
        return whole.size() > header.size() && platform::EqualNoCase(whole.substr(0, header.size()), header);
    };
    if (header.size() == record.To.kCapacity && header.back() != ' ' &&
        (starts(platform::TrimEnd(info_.userName.view())) || starts(alias))) {
        // Getting the extras can mean reading the message's text, so the cheap tests on the header
        // come first.
        const MessageExtras extras = ReadExtras(record);
        if (const std::string_view longTo = extras.Get(MessageExtras::kTo); !longTo.empty()) {
            return namesUser(longTo, true);
        }
    }
    return namesUser(header, byHeaderName);
}

// With `byHeaderName` false, AddressedToUser can say yes only by an alias or by a name too long
// for the header. With neither, both AddLeftOutPersonal passes would add nothing and are skipped.
bool QwkReader::PersonalMayLackSome() const {
    constexpr std::size_t kHeaderTo = qwk::HeaderLayout::To.width;
    return !platform::TrimEnd(info_.alias).empty() || platform::TrimEnd(info_.userName.view()).size() > kHeaderTo;
}

void QwkReader::AddLeftOutPersonal(Batches& batches) {
    if (!PersonalMayLackSome()) return;
    const int personal = areas_.PersonalArea();
    std::unordered_set<std::uint32_t> listed;
    for (const MessageHeader* r : batches[personal]) listed.insert(r->headerBlock_);
    for (int i = 0; i < personal; ++i) {
        for (const MessageHeader* r : batches[i]) {
            if (listed.contains(r->headerBlock_) || !AddressedToUser(*r, false)) continue;
            // The personal copy is a record of its own, as PERSONAL.NDX's are.
            qwk::Block header;
            const std::uint64_t at = static_cast<std::uint64_t>(r->headerBlock_ - 1) * kBlockSize;
            // A header that cannot be read whole gets no personal copy; the record in its
            // conference stays.
            if (messages_.ReadAt(at, header.data(), header.size()) != header.size()) continue;
            batches[personal].push_back(NewRecord(header, r->headerBlock_));
            // Keeps a message that turns up again in the conferences' lists from being added
            // twice.
            listed.insert(r->headerBlock_);
        }
    }
}

// Does for block lists what the other overload does for records. No records are at hand here, so
// the header of each block not yet in "Personal" is read from the file to see its To.
void QwkReader::AddLeftOutPersonal(BlockLists& lists) const {
    if (!PersonalMayLackSome()) return;
    const int personal = areas_.PersonalArea();
    std::unordered_set<std::uint32_t> listed(lists[personal].begin(), lists[personal].end());
    MessageHeader passing;
    for (int i = 0; i < personal; ++i) {
        for (const std::uint32_t block : lists[i]) {
            if (listed.contains(block)) continue;
            qwk::Block header;
            const std::uint64_t at = static_cast<std::uint64_t>(block - 1) * kBlockSize;
            if (messages_.ReadAt(at, header.data(), header.size()) != header.size()) continue;
            passing = MessageHeader();
            passing.FillFromBlock(header);
            passing.headerBlock_ = block;
            // Votes are tested here because the block lists may still hold them; in the batches
            // ReadListedHeaders has already left them out.
            if (IsVote(passing, block, areas_.Votes()) || !AddressedToUser(passing, false)) continue;
            lists[personal].push_back(block);
            listed.insert(block);
        }
    }
}

// The record belongs to `store`, and `pool` is handed on for its texts, so the two must be cleared
// together. The block number is what ReadText and ReadPassword later find the message by.
MessageHeader* QwkReader::NewRecord(std::span<const char, qwk::kBlockSize> block, std::uint32_t headerBlock,
                                      RecordStore& store, TextPool& pool) {
    MessageHeader* record = store.New();
    record->FillFromBlock(block, &pool);
    record->headerBlock_ = headerBlock;
    return record;
}

// The record keeps only the kind of its password; anything but an empty or blank one is read from
// the header in MESSAGES.DAT. A record with header block 0 has no place in that file, and it or a
// failed read gives an empty string.
std::string QwkReader::ReadPassword(const MessageHeader& record) const {
    if (record.password_ == MessageHeader::PasswordKind::Empty) return {};
    if (record.password_ == MessageHeader::PasswordKind::Blank) return std::string(12, ' ');
    if (record.headerBlock_ == 0) return {};
    qwk::Block block;
    const std::uint64_t at = static_cast<std::uint64_t>(record.headerBlock_ - 1) * kBlockSize;
    if (messages_.ReadAt(at, block.data(), block.size()) != block.size()) return {};
    const std::string_view field = qwk::FieldBytes(block, qwk::HeaderLayout::Password);
    // Ends at the first NUL; when there is none, find gives npos and the whole field is taken.
    return std::string(field.substr(0, field.find('\0')));
}

namespace {

// Where a record's text blocks lie: as many as the header says, as far as
// the file goes (the last one may be cut short by the file's end).
struct TextSpan {
    std::uint64_t start = 0;
    std::size_t length = 0;
};

TextSpan TextSpanOf(const MessageHeader& record, std::uint32_t headerBlock, std::uint64_t fileSize) {
    if (headerBlock == 0) return {};
    // Blocks count from 1, so the number of the header block is also the count of blocks before
    // the text: a header in block 2 has its text at byte 256.
    const std::uint64_t start = static_cast<std::uint64_t>(headerBlock) * kBlockSize;
    if (fileSize <= start) return {start, 0};
    // Rounds up so that a cut last block still counts. With 700 bytes in the file and the text at
    // 256, 444 bytes are left, which touch 4 blocks; a header asking for 6 gets 4, and the length
    // is then cut from 512 to 444.
    const std::uint64_t blocks = std::min<std::uint64_t>(qwk::TextBlockCount(record.BlockCount.view()),
                                                         (fileSize - start + kBlockSize - 1) / kBlockSize);
    return {start, static_cast<std::size_t>(std::min(blocks * kBlockSize, fileSize - start))};
}

// MESSAGES.DAT mapped whole for a pass over its texts.
class MappedTexts final : public PacketReader::TextView {
public:
    // Keeps a reference to the reader, which must outlive this view.
    MappedTexts(const QwkReader& reader, const ReadOnlyFile& messages, bool extrasInTextOnly)
        : reader_(reader), view_(messages, false), extrasInTextOnly_(extrasInTextOnly) {}

    // Looks into the mapped file instead of copying, so what it gives should not be used after
    // this object is gone.
    std::optional<std::string_view> Text(const MessageHeader& record) const override {
        return reader_.TextIn(view_.bytes(), record);
    }
    bool ExtrasInTextOnly() const override { return extrasInTextOnly_; }

private:
    const QwkReader& reader_;
    FileView view_;
    bool extrasInTextOnly_;
};

}  // namespace

std::optional<std::string_view> QwkReader::TextIn(std::string_view messages, const MessageHeader& record) const {
    const TextSpan span = TextSpanOf(record, record.headerBlock_, messages.size());
    // A record without text gives an empty view, not nullopt, so callers can tell it from a text
    // that TextInBlocks gives no view of.
    if (span.length == 0) return std::string_view();
    return qwk::TextInBlocks(messages.substr(static_cast<std::size_t>(span.start), span.length));
}

std::string QwkReader::ReadText(const MessageHeader& record) const {
    const TextSpan span = TextSpanOf(record, record.headerBlock_, messages_.Size());
    if (span.length == 0) return {};
    // The whole span at once; a read cut short gives what is there.
    std::string bytes(span.length, '\0');
    // Shrinks the buffer to the bytes read, so that the zeroes it was filled with do not pass for
    // text.
    bytes.resize(messages_.ReadAt(span.start, bytes.data(), bytes.size()));
    return qwk::TextFromBlocks(bytes);
}

std::unique_ptr<PacketReader::TextView> QwkReader::ViewTexts() const {
    // With headers_ empty, the extras of a message can come only from its text, and the view tells
    // its user so.
    return std::make_unique<MappedTexts>(*this, messages_, headers_.empty());
}

}  // namespace packet
