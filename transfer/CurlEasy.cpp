/*
 * Makes, frees and words the errors of one libcurl easy handle; when none can be made, the object
 * tests false.
 */
#include "transfer/CurlEasy.h"

#include <mutex>

namespace transfer {

CurlEasy::CurlEasy() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle_ = curl_easy_init();
    if (handle_) curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorBuffer_);
}

CurlEasy::~CurlEasy() {
    if (handle_) curl_easy_cleanup(handle_);
}

std::string CurlEasy::Reason(CURLcode code) const {
    // Perform empties the buffer before each run, so text in it belongs to the latest one.
    std::string reason = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    return reason;
}

}  // namespace transfer
