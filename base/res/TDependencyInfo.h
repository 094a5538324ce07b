// One entry of a resource's dependency list: a resource it took references to, and how many.
#pragma once

#include <cstdint>

namespace base::res {

class CRes;

struct TDependencyInfo {
    CRes* m_pRes;
    int32_t m_iCount;  // references taken through CRes::LoadDependency
};

}  // namespace base::res
