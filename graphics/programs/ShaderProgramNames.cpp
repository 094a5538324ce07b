// The names of the renderer's own programs.
#include "graphics/programs/ShaderProgramNames.h"

namespace qvapi::program {

const SShaderProgramNames ShaderProgramNames = {
    "shader_zfill", "shader_zfill_alphatest", "shadow_pass", "shader_velocity", "shader_hud",
};

}  // namespace qvapi::program
