// Attachment files: NUMBER.ATT in the temporary directory, any case.
#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "packet/QwkReader.h"
#include "platform/Files.h"

namespace packet {

namespace {

bool IsAttachmentName(std::string_view name) {
    constexpr std::string_view kExtension = ".ATT";
    if (name.size() < kExtension.size()) return false;
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    return std::equal(tail.begin(), tail.end(), kExtension.begin(),
                      [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b; });
}

// Only plain files count: a link in a packet could point anywhere.
bool IsPlainFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular;
}

// The plain file of `directory` named `name` without regard to case (an
// exact match first): every variant goes through the same test, so a link
// beside a plain file of the same name in other case is never taken.
std::optional<std::filesystem::path> FindPlainFile(const std::filesystem::path& directory, std::string_view name) {
    std::optional<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string entryName = entry.path().filename().string();
        if (!platform::EqualNoCase(entryName, name) || !IsPlainFile(entry.path())) continue;
        if (entryName == name) return entry.path();
        if (!found || entryName < found->filename().string()) found = entry.path();
    }
    return found;
}

}  // namespace

void QwkReader::FindAttachments() {
    const std::vector<std::int32_t> numbers = AttachmentNumbers();
    for (int i = 0; i < areas_.RepliesArea(); ++i) MarkAttachments(i, numbers);
}

std::vector<std::int32_t> QwkReader::AttachmentNumbers() const {
    std::vector<std::int32_t> numbers;
    if (directory_.empty()) return numbers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
        const std::string name = entry.path().filename().string();
        if (!IsAttachmentName(name) || !IsPlainFile(entry.path())) continue;
        numbers.push_back(qwk::DecimalValue(std::string_view(name).substr(0, name.find('.'))));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void QwkReader::MarkAttachments(int area, const std::vector<std::int32_t>& numbers) {
    if (directory_.empty() || (numbers.empty() && toReader_.attachments.empty())) return;
    for (MessageHeader* r = areas_.GetArea(area)->First; r != nullptr; r = r->Next) {
        if (std::binary_search(numbers.begin(), numbers.end(), r->Number) || AttachedFile(*r)) r->HasAttachment = 1;
    }
}

std::optional<std::filesystem::path> QwkReader::AttachedFile(const MessageHeader& record) const {
    for (const ToReaderFile::Attach& attach : toReader_.attachments) {
        if (attach.conference != record.Conference || attach.message != record.Number) continue;
        // A name, never a path: the file must lie in the packet's own directory.
        if (attach.file.find('/') != std::string::npos || attach.file == "." || attach.file == "..") continue;
        if (auto path = FindPlainFile(directory_, attach.file)) return path;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> QwkReader::AttachmentPath(const MessageHeader& record) const {
    if (directory_.empty()) return std::nullopt;
    if (auto attached = AttachedFile(record)) return attached;
    return AttachmentPath(record.Number);
}

std::optional<std::filesystem::path> QwkReader::AttachmentPath(std::int32_t number) const {
    if (directory_.empty()) return std::nullopt;
    return FindPlainFile(directory_, std::to_string(number) + ".ATT");
}

}  // namespace packet
