#pragma once
// Directories of their own for the programs around the reader (tests,
// benchmarks, fuzz targets, the packet builder, the screenshot tools), so
// that nothing they do touches the user's files.
#include <filesystem>
#include <optional>
#include <string_view>

namespace scratch {

// A new directory `prefix` and six random characters under the system
// temporary directory; nullopt (the reason in errno) when it cannot be made.
std::optional<std::filesystem::path> MakeDirectory(std::string_view prefix);

// A new directory as MakeDirectory makes it, removed with everything in it
// when the object goes.
class ScratchDirectory {
public:
    explicit ScratchDirectory(std::string_view prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // False when the directory could not be made (path() is then empty).
    bool Made() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes `home` the process's settings and data home: XDG_CONFIG_HOME is
// home/config and XDG_DATA_HOME home/data; the "tmp" setting names home/tmp,
// which is made.
void UseAsHome(const std::filesystem::path& home);

// A scratch directory that is the home (UseAsHome) while the object lives,
// with the real unzip as the unpacker.
class ScratchHome {
public:
    explicit ScratchHome(std::string_view prefix);

    // False (the reason on stderr) when the directory could not be made.
    bool Made() const { return directory_.Made(); }
    const std::filesystem::path& path() const { return directory_.path(); }

private:
    ScratchDirectory directory_;
};

}  // namespace scratch
