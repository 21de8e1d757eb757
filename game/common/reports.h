#pragma once
// A missing scene piece reported once per world: the rules that run at every hit and shot would
// otherwise repeat the same content error each time.
#include <set>
#include <string>

#include "engine/core/diagnostics.h"

namespace ss {

class OnceReports {
public:
    void Missing(const Component& where, const std::string& what) {
        if (seen_.insert(what).second) where.log().ContentError(Where(where), what);
    }

private:
    std::set<std::string> seen_;
};

}  // namespace ss
