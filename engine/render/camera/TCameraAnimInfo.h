// TCameraAnimInfo: one clip of a camera-animation resource: its length in
// seconds, its name and the graphics animation that samples it.
#pragma once

#include "base/global/StrId.h"

namespace qvapi::anim {
class CCameraAnimation;
}

namespace engine::render {

struct TCameraAnimInfo {
    float fDuration = 0.0f;
    base::global::CStrId name;
    qvapi::anim::CCameraAnimation* pAnimation = nullptr;
};

}  // namespace engine::render
