// Shader pair programs.
#include "platform/d3d9/ShaderPrograms.h"

#include <vector>

#include "platform/d3d9/Device.h"
#include "platform/d3d9/GlHeaders.h"
#include "platform/d3d9/PixelShader.h"
#include "platform/d3d9/VertexShader.h"
#include "platform/diag/PlatformLog.h"

namespace d3d9 {

namespace {

// Turns the bound shader pair into a linked OpenGL program and feeds it the state of each draw.
// Bind looks the pair up by resource numbers and alpha test, calls Link on a miss, then sets the
// uniforms and uploads the packed registers. A missing shader is replaced by one of the two small
// texts below, compiled once and shared by all programs that need it. Forget and Clear delete
// programs. The code makes plain OpenGL calls, so the device's context must be current around it.
const char* const kStandInVertex = R"(#version 110
attribute vec4 aPosition;
attribute vec4 aColor;
attribute vec4 aTexCoord;
uniform vec2 posFixup;
void main()
{
    gl_Position = aPosition;
    gl_Position.xy += vec2(posFixup.x, -posFixup.y) * gl_Position.w;
    gl_FrontColor = aColor;
    gl_TexCoord[0] = aTexCoord;
}
)";

// Alpha is compared as a whole number from 0 to 255: 0.5 becomes floor(127.5 + 0.5) = 128. A
// function number outside 1 to 7 lets each pixel pass, which Bind uses to switch the test off.
const char* const kStandInPixel = R"(#version 110
uniform sampler2D uTexture0;
uniform int uUseTexture;
uniform int uAlphaFunc;
uniform int uAlphaRef;
void main()
{
    vec4 color = gl_Color;
    if (uUseTexture != 0) color *= texture2D(uTexture0, gl_TexCoord[0].xy);
    int a = int(floor(clamp(color.a, 0.0, 1.0) * 255.0 + 0.5));
    bool pass = true;
    if (uAlphaFunc == 1) pass = false;
    if (uAlphaFunc == 2) pass = a < uAlphaRef;
    if (uAlphaFunc == 3) pass = a == uAlphaRef;
    if (uAlphaFunc == 4) pass = a <= uAlphaRef;
    if (uAlphaFunc == 5) pass = a > uAlphaRef;
    if (uAlphaFunc == 6) pass = a != uAlphaRef;
    if (uAlphaFunc == 7) pass = a >= uAlphaRef;
    if (!pass) discard;
    gl_FragColor = color;
}
)";

// The first index is the stage (vertex, pixel), the second the kind (float, int, bool), in the
// order of aiSlots. The names must match those in the translated text, or the lookup gives -1 and
// the array is not uploaded.
const char* const kArrayNames[2][3] = {
    {"vs_uniforms_vec4", "vs_uniforms_ivec4", "vs_uniforms_bool"},
    {"ps_uniforms_vec4", "ps_uniforms_ivec4", "ps_uniforms_bool"},
};

// The kind has to match too, because float register 5 and int register 5 are different registers.
const SShaderDef* FindDef(const STranslatedShader& shader, int iKind, int iRegister) {
    for (const SShaderDef& def : shader.defs)
        if (def.iKind == iKind && def.iRegister == iRegister) return &def;
    return nullptr;
}

// Register counts of the device's files: floats, ints, bools.
constexpr int kRegisterCounts[3] = {256, 16, 16};

// Packs the registers a shader uses into dense arrays, in the order of its uniforms. With float
// uniforms for register 0 (count 1) and register 10 (count 2), the array holds registers 0, 10 and
// 11, and aiSlots[0] is 3. The order must stay that of the translator, since the text addresses
// the slots by position.
void Upload(const STranslatedShader& shader, const int* aiLocations, const SShaderRegisters& registers) {
    if (aiLocations[0] >= 0 && shader.aiSlots[0] > 0) {
        std::vector<float> values;
        values.reserve(static_cast<size_t>(shader.aiSlots[0]) * 4);
        for (const SShaderUniform& uniform : shader.uniforms) {
            if (uniform.iKind != 0) continue;
            for (int r = uniform.iRegister; r < uniform.iRegister + uniform.iCount; ++r) {
                const SShaderDef* pDef = FindDef(shader, 0, r);
                for (int c = 0; c < 4; ++c) {
                    float fValue = 0.0f;
                    // A constant defined in the shader wins over the device's register. A register
                    // with neither a definition nor a place in the device's file is sent as 0,
                    // which keeps the later slots in position.
                    if (pDef != nullptr) fValue = pDef->afValue[c];
                    else if (!uniform.bConstant && r >= 0 && r < kRegisterCounts[0])
                        fValue = registers.pFloats[r * 4 + c];
                    values.push_back(fValue);
                }
            }
        }
        // The slot count is the sum of the same iCount values walked above, so it matches the
        // vector. If the two differed, OpenGL would read past its end or leave slots unset.
        glUniform4fv(aiLocations[0], shader.aiSlots[0], values.data());
    }
    for (int iKind = 1; iKind < 3; ++iKind) {
        if (aiLocations[iKind] < 0 || shader.aiSlots[iKind] == 0) continue;
        // An int register has four components, a bool register one.
        const int iWidth = iKind == 1 ? 4 : 1;
        std::vector<int> values;
        for (const SShaderUniform& uniform : shader.uniforms) {
            if (uniform.iKind != iKind) continue;
            for (int r = uniform.iRegister; r < uniform.iRegister + uniform.iCount; ++r) {
                const SShaderDef* pDef = FindDef(shader, iKind, r);
                for (int c = 0; c < iWidth; ++c) {
                    int iValue = 0;
                    const int* pFile = iKind == 1 ? registers.pInts : registers.pBools;
                    if (pDef != nullptr) iValue = pDef->aiValue[c];
                    else if (!uniform.bConstant && r >= 0 && r < kRegisterCounts[iKind]) iValue = pFile[r * iWidth + c];
                    // Any non-zero bool is sent as 1.
                    values.push_back(iKind == 2 ? (iValue != 0 ? 1 : 0) : iValue);
                }
            }
        }
        if (iKind == 1) glUniform4iv(aiLocations[iKind], shader.aiSlots[iKind], values.data());
        else glUniform1iv(aiLocations[iKind], shader.aiSlots[iKind], values.data());
    }
}

}  // namespace

uint32_t CShaderPrograms::Compile(bool bVertex, const std::string& sGlsl, std::string& error) {
    const GLuint uShader = glCreateShader(bVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* szSource = sGlsl.c_str();
    glShaderSource(uShader, 1, &szSource, nullptr);
    glCompileShader(uShader);
    GLint iOk = 0;
    glGetShaderiv(uShader, GL_COMPILE_STATUS, &iOk);
    if (iOk != 0) return uShader;
    // Zeroed, so the text is terminated even if OpenGL writes no log.
    char szLog[512] = {};
    glGetShaderInfoLog(uShader, sizeof(szLog), nullptr, szLog);
    error = std::string("GLSL does not compile: ") + szLog;
    glDeleteShader(uShader);
    return 0;
}

// Returns the shared object, compiled at first need. The reference makes the assignment reach the
// member. After a failed compile it stays 0, so the next link that needs it tries again.
uint32_t CShaderPrograms::StandIn(bool bVertex) {
    uint32_t& uShader = bVertex ? m_uStandInVertex : m_uStandInPixel;
    if (uShader == 0) {
        std::string error;
        uShader = Compile(bVertex, bVertex ? kStandInVertex : kStandInPixel, error);
        if (uShader == 0) PLATFORM_LOG_ERROR("d3d9", "stand-in shader: %s", error.c_str());
    }
    return uShader;
}

// Fills the program only when linking succeeds; otherwise uProgram stays 0, which Bind takes as
// failed. On success the new program is left current.
bool CShaderPrograms::Link(const SDrawState& state, bool bAlphaTest, SProgram& program) {
    const uint32_t uVertex = state.pVertexShader ? state.pVertexShader->GetGlShader() : StandIn(true);
    const uint32_t uPixel = state.pPixelShader ? state.pPixelShader->GetGlShader(bAlphaTest) : StandIn(false);
    if (uVertex == 0 || uPixel == 0) return false;
    const GLuint uProgram = glCreateProgram();
    glAttachShader(uProgram, uVertex);
    glAttachShader(uProgram, uPixel);
    if (state.pVertexShader != nullptr) {
        for (const SShaderAttribute& attribute : state.pVertexShader->GetTranslation().attributes) {
            const int iLocation = AttributeLocation(attribute.uUsage, attribute.uUsageIndex);
            // Attribute locations take effect at the next link, so they must be bound before
            // glLinkProgram.
            if (iLocation >= 0) glBindAttribLocation(uProgram, static_cast<GLuint>(iLocation), attribute.sName.c_str());
        }
    } else {
        glBindAttribLocation(uProgram, static_cast<GLuint>(AttributeLocation(0, 0)), "aPosition");
        glBindAttribLocation(uProgram, static_cast<GLuint>(AttributeLocation(10, 0)), "aColor");
        glBindAttribLocation(uProgram, static_cast<GLuint>(AttributeLocation(5, 0)), "aTexCoord");
    }
    glLinkProgram(uProgram);
    // A linked program no longer needs its shader objects. Detaching them lets OpenGL free each
    // one as soon as its owner deletes it.
    glDetachShader(uProgram, uVertex);
    glDetachShader(uProgram, uPixel);
    GLint iOk = 0;
    glGetProgramiv(uProgram, GL_LINK_STATUS, &iOk);
    if (iOk == 0) {
        char szLog[512] = {};
        glGetProgramInfoLog(uProgram, sizeof(szLog), nullptr, szLog);
        PLATFORM_LOG_ERROR("d3d9", "shader pair does not link: %s", szLog);
        glDeleteProgram(uProgram);
        return false;
    }
    program.uProgram = uProgram;
    for (int i = 0; i < 3; ++i) {
        // A uniform that the linked program does not use gives -1, which the later code tests
        // before setting it.
        program.aiVertex[i] = glGetUniformLocation(uProgram, kArrayNames[0][i]);
        program.aiPixel[i] = glGetUniformLocation(uProgram, kArrayNames[1][i]);
    }
    program.iPosFixup = glGetUniformLocation(uProgram, "posFixup");
    program.iAlphaFunc = glGetUniformLocation(uProgram, "uAlphaFunc");
    program.iAlphaRef = glGetUniformLocation(uProgram, "uAlphaRef");
    program.iUseTexture = glGetUniformLocation(uProgram, "uUseTexture");
    // glUniform1i writes to the current program, so this must come before the samplers are set.
    glUseProgram(uProgram);
    const STranslatedShader* apShaders[2] = {
        state.pVertexShader ? &state.pVertexShader->GetTranslation() : nullptr,
        state.pPixelShader ? &state.pPixelShader->GetTranslation() : nullptr,
    };
    for (const STranslatedShader* pShader : apShaders) {
        if (pShader == nullptr) continue;
        for (const SShaderSampler& sampler : pShader->samplers) {
            const GLint iLocation = glGetUniformLocation(uProgram, sampler.sName.c_str());
            // A sampler's unit is its register number and does not change between draws, so it is
            // set once here and not in Bind.
            if (iLocation >= 0 && sampler.iIndex >= 0 && sampler.iIndex < static_cast<int>(kSamplerCount))
                glUniform1i(iLocation, sampler.iIndex);
        }
    }
    const GLint iTexture = glGetUniformLocation(uProgram, "uTexture0");
    if (iTexture >= 0) glUniform1i(iTexture, 0);
    return true;
}

bool CShaderPrograms::Bind(const SDrawState& state, const SShaderRegisters& vertex, const SShaderRegisters& pixel) {
    const DWORD* rs = state.pRenderStates;
    // The stand-in pixel shader always has the test.
    const bool bAlphaTest = state.pPixelShader == nullptr || rs[D3DRS_ALPHATESTENABLE] != 0;
    const TKey key(state.pVertexShader ? state.pVertexShader->GetId() : 0,
                   state.pPixelShader ? state.pPixelShader->GetId() : 0, bAlphaTest);
    auto found = m_programs.find(key);
    if (found == m_programs.end()) {
        SProgram program;
        // A pair that does not link is kept as failed, so it is not linked again each draw.
        Link(state, bAlphaTest, program);
        found = m_programs.emplace(key, program).first;
    }
    const SProgram& program = found->second;
    if (program.uProgram == 0) return false;
    glUseProgram(program.uProgram);
    if (program.iPosFixup >= 0) glUniform2f(program.iPosFixup, state.afPosFixup[0], state.afPosFixup[1]);
    if (program.iAlphaFunc >= 0)
        glUniform1i(program.iAlphaFunc, rs[D3DRS_ALPHATESTENABLE] != 0 ? static_cast<GLint>(rs[D3DRS_ALPHAFUNC]) : 8);
    if (program.iAlphaRef >= 0) glUniform1i(program.iAlphaRef, static_cast<GLint>(rs[D3DRS_ALPHAREF] & 0xFF));
    if (program.iUseTexture >= 0) glUniform1i(program.iUseTexture, state.ppTextures[0] != nullptr ? 1 : 0);
    // Uniform values belong to a program while the registers belong to the device, so they are
    // sent at each bind: they may have changed while another program was in use.
    if (state.pVertexShader != nullptr) Upload(state.pVertexShader->GetTranslation(), program.aiVertex, vertex);
    if (state.pPixelShader != nullptr) Upload(state.pPixelShader->GetTranslation(), program.aiPixel, pixel);
    return true;
}

// Both places of the key are compared, so the caller need not say which kind of shader goes away.
// One shader can be in several programs, with different partners or with both alpha test settings.
void CShaderPrograms::Forget(uint32_t uShaderId) {
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        if (std::get<0>(it->first) == uShaderId || std::get<1>(it->first) == uShaderId) {
            if (it->second.uProgram != 0) glDeleteProgram(it->second.uProgram);
            it = m_programs.erase(it);
        } else {
            ++it;
        }
    }
}

void CShaderPrograms::Clear() {
    for (auto& entry : m_programs)
        if (entry.second.uProgram != 0) glDeleteProgram(entry.second.uProgram);
    m_programs.clear();
    if (m_uStandInVertex != 0) glDeleteShader(m_uStandInVertex);
    if (m_uStandInPixel != 0) glDeleteShader(m_uStandInPixel);
    m_uStandInVertex = 0;
    m_uStandInPixel = 0;
}

}  // namespace d3d9
