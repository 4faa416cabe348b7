#pragma once
// The input format shared by the fuzz targets and the seed generator: one
// input carries several files (or strings), separated by the bytes FF FE FD.
// A part that is not there stands for a file that is not there.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

inline constexpr std::string_view kSeparator = "\xFF\xFE\xFD";

// The first `count` parts; missing ones are nullopt.
inline std::vector<std::optional<std::string_view>> Split(std::string_view input, std::size_t count) {
    std::vector<std::optional<std::string_view>> parts(count);
    bool more = true;
    for (std::size_t i = 0; i < count && more; ++i) {
        const std::size_t end = input.find(kSeparator);
        parts[i] = input.substr(0, end);
        more = end != std::string_view::npos;
        if (more) input.remove_prefix(end + kSeparator.size());
    }
    return parts;
}

inline std::string Join(const std::vector<std::string>& parts) {
    std::string input;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) input += kSeparator;
        input += parts[i];
    }
    return input;
}

}  // namespace fuzzing
