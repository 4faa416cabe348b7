/*
 * Builds test archives with libarchive. MembersOf turns a map of names and bytes into regular-file
 * members, and Write stores members one by one in the format the kind selects. Problems are
 * reported through GoogleTest expectations, so Write belongs inside a running test.
 */
#include "support/TestArchives.h"

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

namespace test_archives {

const char* Name(Kind kind) {
    switch (kind) {
        case Kind::Zip: return "ZIP";
        case Kind::SevenZip: return "7Z";
        case Kind::Tgz: return "TGZ";
        case Kind::Tbz: return "TBZ";
    }
    return "?";
}

std::vector<Member> MembersOf(const std::map<std::string, std::string>& files) {
    std::vector<Member> members;
    for (const auto& [name, bytes] : files) members.push_back({name, bytes});
    return members;
}

void Write(const std::filesystem::path& path, Kind kind, const std::vector<Member>& members) {
    archive* writer = archive_write_new();
    switch (kind) {
        case Kind::Zip: archive_write_set_format_zip(writer); break;
        case Kind::SevenZip: archive_write_set_format_7zip(writer); break;
        case Kind::Tgz:
            // A tarball takes two layers: the tar format here, then the compression as a filter
            // around it. Zip and 7z need no filter.
            archive_write_set_format_pax_restricted(writer);
            archive_write_add_filter_gzip(writer);
            break;
        case Kind::Tbz:
            archive_write_set_format_pax_restricted(writer);
            archive_write_add_filter_bzip2(writer);
            break;
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    // Format and filter have to be chosen before this open. ASSERT_EQ returns at once on failure,
    // which works because Write returns void.
    ASSERT_EQ(archive_write_open_filename(writer, path.c_str()), ARCHIVE_OK) << archive_error_string(writer);
    for (const Member& member : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, member.name.c_str());
        archive_entry_set_filetype(entry, member.type);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_mtime(entry, 1'700'000'000, 0);
        // Only a regular file carries content. For links `bytes` is the target, so their size is 0
        // and no data follows the header.
        const bool data = member.type == S_IFREG && !member.hardLink;
        if (member.type == S_IFLNK) archive_entry_set_symlink(entry, member.bytes.c_str());
        if (member.hardLink) archive_entry_set_hardlink(entry, member.bytes.c_str());
        archive_entry_set_size(entry, data ? static_cast<la_int64_t>(member.bytes.size()) : 0);
        EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << member.name << ": " << archive_error_string(writer);
        if (data && !member.bytes.empty()) {
            EXPECT_EQ(archive_write_data(writer, member.bytes.data(), member.bytes.size()),
                      static_cast<la_ssize_t>(member.bytes.size()))
                << member.name;
        }
        archive_entry_free(entry);
    }
    // Closing writes the archive's end, so its result counts too. The writer is freed afterwards
    // because the error text belongs to it.
    EXPECT_EQ(archive_write_close(writer), ARCHIVE_OK) << archive_error_string(writer);
    archive_write_free(writer);
}

}  // namespace test_archives
