#pragma once
// CurlEasy owns one libcurl easy handle and its error buffer, the message
// curl writes when a transfer fails. The library is set up once per process.
//
// Every option set is checked: the first one libcurl refuses is kept, and
// Perform() then fails with it (naming the option) instead of transferring
// with a handle that is not what the caller asked for.
#include <curl/curl.h>

#include <string>

namespace transfer {

class CurlEasy {
public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    CURL* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    template <typename T>
    void Set(CURLoption option, T value) {
        const CURLcode code = curl_easy_setopt(handle_, option, value);
        if (code != CURLE_OK && refused_ == CURLE_OK) {
            refused_ = code;
            refusedOption_ = option;
        }
    }
    // An option the transfer can do without: its result, not kept.
    template <typename T>
    [[nodiscard]] CURLcode TrySet(CURLoption option, T value) {
        return curl_easy_setopt(handle_, option, value);
    }
    // The transfer, or the first refused option's code without one.
    CURLcode Perform();
    // curl's own message of the last failure, else the code's general text.
    std::string Reason(CURLcode code) const;

private:
    CURL* handle_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    CURLcode refused_ = CURLE_OK;
    CURLoption refusedOption_{};
};

}  // namespace transfer
