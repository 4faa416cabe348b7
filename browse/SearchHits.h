#pragma once
// The messages a search found, as the results window lists them and the
// read window steps through them: by area, conference and number, so that
// a hit whose record has gone (a deleted reply) is simply not found.
#include <cstdint>
#include <vector>

#include "browse/MessageKey.h"
#include "find/Search.h"

struct SearchHits {
    struct Hit {
        int area;
        std::int32_t number;
        std::uint16_t conference;
        MessageKey Key() const { return {number, conference}; }
    };
    find::SearchQuery query;
    std::vector<Hit> hits;
};
