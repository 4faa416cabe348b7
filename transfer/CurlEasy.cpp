#include "transfer/CurlEasy.h"

#include <cstdio>
#include <mutex>

namespace transfer {

CurlEasy::CurlEasy() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle_ = curl_easy_init();
    if (handle_) Set(CURLOPT_ERRORBUFFER, errorBuffer_);
}

CurlEasy::~CurlEasy() {
    if (handle_) curl_easy_cleanup(handle_);
}

CURLcode CurlEasy::Perform() {
    if (refused_ != CURLE_OK) {
        const curl_easyoption* known = curl_easy_option_by_id(refusedOption_);
        std::snprintf(errorBuffer_, sizeof errorBuffer_, "libcurl refused the option %s (%s)",
                      known ? known->name : std::to_string(static_cast<int>(refusedOption_)).c_str(),
                      curl_easy_strerror(refused_));
        return refused_;
    }
    errorBuffer_[0] = '\0';
    return curl_easy_perform(handle_);
}

std::string CurlEasy::Reason(CURLcode code) const {
    // Perform empties the buffer before each run, so text in it belongs to the latest one.
    std::string reason = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    return reason;
}

}  // namespace transfer
