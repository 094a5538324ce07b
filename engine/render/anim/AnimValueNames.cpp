// Value names of the blend tree, interned once.
#include "engine/render/anim/AnimValueNames.h"

namespace engine::render::anim {

using base::global::CStrId;

// Hands out shared interned names, each held in a function-local static. The object is built on
// the first call of its function, so a caller that runs during static initialisation still gets a
// finished name, and later calls return a reference to the same one.
const CStrId& BlendFactorName() {
    static const CStrId s_name("blendfactor");
    return s_name;
}
const CStrId& ValueName() {
    static const CStrId s_name("value");
    return s_name;
}
const CStrId& AnimName() {
    static const CStrId s_name("anim");
    return s_name;
}
const CStrId& SamplingName() {
    static const CStrId s_name("sampling");
    return s_name;
}
const CStrId& FrameName() {
    static const CStrId s_name("frame");
    return s_name;
}
const CStrId& FrameStepName() {
    static const CStrId s_name("framestep");
    return s_name;
}
const CStrId& FrameEpsilonName() {
    static const CStrId s_name("frameepsilon");
    return s_name;
}

}  // namespace engine::render::anim
