#include "platform/Profile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "platform/Utf8.h"
#include "platform/Trim.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// The file as lines, each kept with its own ending so that a rewrite gives
// back every untouched line byte for byte.
using Lines = std::vector<std::string>;

// Where a key stands in the file: its section's header line and its own line.
struct Location {
    std::optional<std::size_t> section;  // index of the "[section]" line
    std::optional<std::size_t> entry;    // index of the "key=value" line
    std::size_t sectionEnd = 0;          // one past the last non-blank line of the section
};

// Nullopt when the file exists but cannot be read (or is no regular file):
// a write must then not replace it with a file that lacks its lines. A
// missing file is an empty one.
std::optional<Lines> Load(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? std::optional<Lines>(Lines{}) : std::nullopt;
    std::string all;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (char buffer[8192]; ok;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        all.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return std::nullopt;

    Lines lines;
    for (std::size_t start = 0, end; start < all.size(); start = end) {
        end = all.find('\n', start);
        end = (end == std::string::npos) ? all.size() : end + 1;
        lines.push_back(all.substr(start, end - start));
    }
    return lines;
}

// The name of a "[section]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
    line = Trim(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// The key and value of a "key=value" line, blanks around both trimmed.
std::optional<std::pair<std::string_view, std::string_view>> Entry(std::string_view line) {
    if (IsComment(line)) return std::nullopt;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return std::pair{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// The first section of that name holds the key, or else the first section
// of that name that holds it; new keys go to the first section of the name.
// Names are taken without blanks around them, as the file's own are.
Location Find(const Lines& lines, std::string_view section, std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    Location found;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (auto name = SectionName(line)) {
            inSection = EqualNoCase(*name, section);
            inFirstSection = inSection && !found.section;
            if (inFirstSection) {
                found.section = i;
                found.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection) continue;
        if (inFirstSection && !Trim(line).empty()) found.sectionEnd = i + 1;
        if (auto entry = Entry(line); entry && EqualNoCase(entry->first, key)) {
            found.entry = i;
            return found;
        }
    }
    return found;
}

std::optional<std::string> Lookup(std::string_view section, std::string_view key,
                                  std::string_view fileName) {
    Lines lines = Load(ProfilePath(fileName)).value_or(Lines{});
    Location where = Find(lines, section, key);
    if (!where.entry) return std::nullopt;
    return std::string(Entry(lines[*where.entry])->second);
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

fs::path ProfileDirectory() { return XdgBaseDirectory("XDG_CONFIG_HOME", ".config") / "zyvqwk"; }

fs::path ProfilePath(std::string_view fileName) {
    fs::path name(fileName);
    return name.has_parent_path() ? name : ProfileDirectory() / name;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultText, std::size_t bufferSize,
                                    std::string_view fileName) {
    if (bufferSize == 0) return {};
    std::optional<std::string> value = Lookup(section, key, fileName);
    return CutCharacters(value ? *value : std::string(defaultText), bufferSize - 1);
}

std::vector<std::string> GetPrivateProfileSectionNames(std::string_view fileName) {
    std::vector<std::string> names;
    for (const std::string& line : Load(ProfilePath(fileName)).value_or(Lines{})) {
        auto name = SectionName(line);
        if (!name) continue;
        bool seen = false;
        for (const std::string& known : names) seen = seen || EqualNoCase(known, *name);
        if (!seen) names.emplace_back(*name);
    }
    return names;
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view fileName) {
    std::optional<std::string> value = Lookup(section, key, fileName);
    if (!value) return defaultValue;
    std::string_view text = *value;
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
        if (number > static_cast<long long>(INT_MAX) + 1) break;  // saturate below
    }
    if (negative) number = -number;
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view fileName) {
    return WriteProfileString(section, key, value, fileName).ok();
}

Status ProfileReadStatus(std::string_view fileName) {
    const fs::path path = ProfilePath(fileName);
    auto fail = [&](const char* why) { return Status::Error("Cannot read the settings file " + path.string() + ": " + why); };
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? Status::Ok() : fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a plain file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    ::close(fd);
    return Load(path) ? Status::Ok() : fail(std::strerror(EIO));
}

Status WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                          std::string_view fileName) {
    // Names and values that would change the file's structure are refused:
    // a line break in a value would add lines of its own.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        Trim(section).empty() || Trim(key).empty() || Trim(key).front() == '[' || IsComment(key))
        return Status::Error("a settings name or value holds a line break or a bracket");

    fs::path path = ProfilePath(fileName);
    std::error_code error;
    fs::create_directories(path.parent_path(), error);

    std::optional<Lines> loaded = Load(path);
    // Rewriting a file that cannot be read would drop every other setting.
    if (!loaded) return ProfileReadStatus(fileName);
    Lines& lines = *loaded;
    Location where = Find(lines, section, key);
    std::string entry = std::string(Trim(key)) + "=" + std::string(value);
    if (where.entry) {
        std::string& line = lines[*where.entry];
        bool crlf = line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0;
        line = entry + (crlf ? "\r\n" : "\n");
    } else {
        if (!lines.empty() && lines.back().back() != '\n') lines.back() += '\n';
        if (where.section) {
            lines.insert(lines.begin() + static_cast<long>(where.sectionEnd),
                              entry + "\n");
        } else {
            if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("\n");
            lines.push_back("[" + std::string(Trim(section)) + "]\n");
            lines.push_back(entry + "\n");
        }
    }
    std::string all;
    for (const std::string& line : lines) all += line;
    if (Status written = WriteFileAtomically(path, all); !written) {
        return Status::Error("Cannot write the settings file " + path.string() + ": " + written.message());
    }
    return Status::Ok();
}

}  // namespace platform
