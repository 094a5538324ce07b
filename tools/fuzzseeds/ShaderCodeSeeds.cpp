// Seeds of the shader code target: vertex and pixel shaders of both models
// written by the shader assembler, with constants of every class.
#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/shader/ShaderAssembler.h"

namespace tools::fuzzseeds {

namespace {

// Turns the readable shader sources of the table below into fuzz seeds. BuildShaders walks the
// table in order, has each text assembled into bytes and adds them under the entry's name, so a
// further shader needs one more table entry and no new code. The registrar at the end ties the
// build function to the name "shader_code".
struct SSource {
    const char* szName;
    const char* szText;
};

// Each raw string opens directly with its version token, with no newline before it. The "// @"
// lines lie inside the text, so they reach the assembler too.
const SSource kSources[] = {
    {"vs20-constants", R"(vs_2_0
// @struct Light float4 Position; float4 Colour
// @const float4x4 WorldViewProj c0
// @const row_major float4x3 Bone c4
// @const float4 Palette[4] c8
// @const Light Lights[2] c12
// @const int4 Loop i0
// @const bool UseFog b0
def c20, 1, 0.5, 0.25, 0
dcl_position v0
dcl_texcoord0 v1
m4x4 oPos, v0, c0
mova a0.x, v1.x
mov r0, c8[a0.x]
rep i0
add r0, r0, c20
endrep
if b0
mov r0, c12
endif
mov oD0, r0
mov oT0, v1
)"},
    {"ps20-texture", R"(ps_2_0
// @const sampler2D Diffuse s0
// @const float4 Colour c0
dcl t0.xy
dcl v0
dcl_2d s0
texld r0, t0, s0
mul r0, r0, v0
mul r0, r0, c0
mov oC0, r0
)"},
    {"vs30-outputs", R"(vs_3_0
// @const float4x4 WorldViewProj c0
dcl_position v0
dcl_position o0
dcl_color o1
dcl_texcoord0 o2
m4x4 o0, v0, c0
mov o1, c4
mov o2, v0
)"},
    {"ps30-inputs", R"(ps_3_0
// @const sampler2D Diffuse s0
// @const float4 Colour c0
dcl_texcoord0 v0.xy
dcl_color0 v1
dcl_2d s0
texld r0, v0, s0
mul r0, r0, v1
mul oC0, r0, c0
)"},
    {"ps20-no-constants", "ps_2_0\ndef c0, 1, 0, 0, 1\nmov oC0, c0\n"},
};

bool BuildShaders(std::vector<SFuzzSeed>& out) {
    for (const SSource& source : kSources) {
        std::vector<uint8_t> bytes;
        std::string error;
        // One failing source ends the build with false; seeds added before it stay in out.
        if (!tools::shader::AssembleShader(source.szText, bytes, error)) return false;
        AddSeed(out, source.szName, bytes.data(), bytes.size());
    }
    return true;
}

CSeedRegistrar s_registrar("shader_code", BuildShaders);

}  // namespace

}  // namespace tools::fuzzseeds
