#pragma once
// The messages a search found, as the results window lists them and the
// read window steps through them: by area and number, so that a hit whose
// record has gone (a deleted reply) is simply not found.
#include <cstdint>
#include <vector>

#include "find/Search.h"

struct SearchHits {
    struct Hit {
        int area;
        std::int32_t number;
    };
    find::SearchQuery query;
    std::vector<Hit> hits;
};
