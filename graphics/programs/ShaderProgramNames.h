// ShaderProgramNames: the programs the renderer looks up by name in the
// program manager (the depth-fill, shadow and velocity passes and the HUD and
// screen-quad drawing). Interned before main, compared by identity.
#pragma once

#include "base/global/StrId.h"

namespace qvapi::program {

struct SShaderProgramNames {
    base::global::CStrId zfill;           // "shader_zfill"
    base::global::CStrId zfillAlphaTest;  // "shader_zfill_alphatest"
    base::global::CStrId shadowPass;      // "shadow_pass"
    base::global::CStrId velocity;        // "shader_velocity"
    base::global::CStrId hud;             // "shader_hud"
};

extern const SShaderProgramNames ShaderProgramNames;

}  // namespace qvapi::program
