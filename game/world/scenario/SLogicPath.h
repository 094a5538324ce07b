// SLogicPath: a named logic path of the logic file, made of sub-paths that it
// owns (tag 6 each). Owned by the scenario's logic-path hash.
#pragma once

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "game/world/scenario/SLogicSubPath.h"

struct SLogicPath {
    SLogicPath() = default;
    SLogicPath(const SLogicPath&) = delete;
    SLogicPath& operator=(const SLogicPath&) = delete;
    // Deletes every sub-path.
    ~SLogicPath();

    base::global::CRntString m_sName;
    base::global::CRntVector<SLogicSubPath*> m_SubPaths{0, 10, nullptr, true};  // owned, zero-filled
};
