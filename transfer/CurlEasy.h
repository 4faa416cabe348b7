#pragma once
// CurlEasy owns one libcurl easy handle and its error buffer, the message
// curl writes when a transfer fails. The library is set up once per process.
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
        curl_easy_setopt(handle_, option, value);
    }
    CURLcode Perform() {
        errorBuffer_[0] = '\0';
        return curl_easy_perform(handle_);
    }
    // curl's own message of the last failure, else the code's general text.
    std::string Reason(CURLcode code) const;

private:
    CURL* handle_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace transfer
