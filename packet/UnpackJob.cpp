#include "packet/UnpackJob.h"

#include <system_error>

#include "packet/Archiver.h"
#include "platform/Files.h"

namespace packet {

UnpackJob::~UnpackJob() {
    child_.reset();
    RemoveDirectory();
}

platform::Status UnpackJob::Start(const std::filesystem::path& archive, std::uint64_t knownSize) {
    child_.reset();
    commandLine_.clear();
    startStatus_ = platform::Status::Ok();
    if (directory_.empty()) {
        if (platform::Status made = MakeUnpackDirectory(&directory_); !made) return startStatus_ = made;
    }
    std::error_code error;
    const std::filesystem::path absolute = archive.empty() ? archive : std::filesystem::absolute(archive, error);
    startStatus_ = StartUnpacker(error ? archive : absolute, directory_, &commandLine_, &child_, knownSize);
    return startStatus_;
}

platform::Status UnpackJob::Outcome(std::string_view display) const {
    if (!startStatus_) return startStatus_;
    return UnpackerOutcome(child_.get(), display.empty() ? std::string_view(commandLine_) : display, directory_);
}

void UnpackJob::Kill() {
    if (child_) child_->Kill();
}

void UnpackJob::RemoveDirectory() {
    if (!directory_.empty()) platform::RemoveTree(directory_);
    directory_.clear();
}

void UnpackJob::Clear() {
    child_.reset();
    commandLine_.clear();
    startStatus_ = platform::Status::Ok();
    RemoveDirectory();
}

}  // namespace packet
