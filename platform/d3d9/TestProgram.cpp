// The fixed test program.
#include "platform/d3d9/TestProgram.h"

#include "platform/d3d9/GlHeaders.h"
#include "platform/d3d9/TestControls.h"
#include "platform/diag/PlatformLog.h"

namespace d3d9 {

namespace {

// Supplies one hard-coded GLSL program for draws and feeds it from the device's draw state. The
// first Bind compiles and links it, so an OpenGL context must be current by then; every successful
// Bind then makes it current and sets all its uniforms again, so nothing carries over from the
// previous draw. The vertex stage shifts the position and passes colour and texture coordinate on,
// and the fragment stage applies the texture and the alpha test. GetTestProgram() hands out a
// single shared instance.
const char* const kVertexSource = R"(#version 330
layout(location = 0) in vec4 aPosition;
layout(location = 2) in vec2 aTexCoord;
layout(location = 10) in vec4 aColor;
uniform vec2 uPosFixup;
out vec2 vTexCoord;
out vec4 vColor;
void main()
{
    gl_Position = aPosition;
    // Direct3D's pixel centres sit half a pixel up and left of OpenGL's.
    gl_Position.xy += vec2(uPosFixup.x, -uPosFixup.y) * gl_Position.w;
    vTexCoord = aTexCoord;
    vColor = aColor;
}
)";

// The alpha test is done here because core OpenGL has none. Alpha is rounded to 0..255 before the
// comparison, so it is compared as whole numbers: 0.5 becomes floor(127.5 + 0.5) = 128, which
// passes case 5 (greater) against 127 but not against 128. The case numbers are the D3DCMPFUNC
// values, with 8 (always) falling to the default.
const char* const kFragmentSource = R"(#version 330
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D uTexture0;
uniform int uUseTexture;
uniform int uAlphaFunc;
uniform int uAlphaRef;
out vec4 oColor;
bool AlphaPasses(float fAlpha)
{
    int a = int(floor(clamp(fAlpha, 0.0, 1.0) * 255.0 + 0.5));
    switch (uAlphaFunc) {
    case 1: return false;
    case 2: return a < uAlphaRef;
    case 3: return a == uAlphaRef;
    case 4: return a <= uAlphaRef;
    case 5: return a > uAlphaRef;
    case 6: return a != uAlphaRef;
    case 7: return a >= uAlphaRef;
    default: return true;
    }
}
void main()
{
    vec4 color = vColor;
    if (uUseTexture != 0) color *= texture(uTexture0, vTexCoord);
    if (!AlphaPasses(color.a)) discard;
    oColor = color;
}
)";

// Returns 0 on failure, after logging the start of the compiler's message and deleting the shader
// object, so the caller has nothing to free for that stage.
GLuint Compile(GLenum eKind, const char* szSource) {
    const GLuint uShader = glCreateShader(eKind);
    glShaderSource(uShader, 1, &szSource, nullptr);
    glCompileShader(uShader);
    GLint iOk = 0;
    glGetShaderiv(uShader, GL_COMPILE_STATUS, &iOk);
    if (iOk == 0) {
        char szLog[512] = {};
        glGetShaderInfoLog(uShader, sizeof(szLog), nullptr, szLog);
        PLATFORM_LOG_ERROR("d3d9", "test program: %s", szLog);
        glDeleteShader(uShader);
        return 0;
    }
    return uShader;
}

}  // namespace

bool CTestProgram::Build() {
    const GLuint uVertex = Compile(GL_VERTEX_SHADER, kVertexSource);
    const GLuint uFragment = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    if (uVertex == 0 || uFragment == 0) return false;
    m_uProgram = glCreateProgram();
    glAttachShader(m_uProgram, uVertex);
    glAttachShader(m_uProgram, uFragment);
    glLinkProgram(m_uProgram);
    // The shaders are still attached, so this only marks them; OpenGL frees them once the program
    // goes.
    glDeleteShader(uVertex);
    glDeleteShader(uFragment);
    GLint iOk = 0;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &iOk);
    if (iOk == 0) return false;
    m_iPosFixup = glGetUniformLocation(m_uProgram, "uPosFixup");
    m_iUseTexture = glGetUniformLocation(m_uProgram, "uUseTexture");
    m_iAlphaFunc = glGetUniformLocation(m_uProgram, "uAlphaFunc");
    m_iAlphaRef = glGetUniformLocation(m_uProgram, "uAlphaRef");
    m_iSampler = glGetUniformLocation(m_uProgram, "uTexture0");
    return true;
}

bool CTestProgram::Bind(const SDrawState& state) {
    if (m_uProgram == 0) {
        // After a compile error m_uProgram stays 0, and this flag stops later draws from compiling
        // and logging the same error again.
        if (m_bFailed) return false;
        if (!Build()) {
            m_bFailed = true;
            return false;
        }
    }
    glUseProgram(m_uProgram);
    glUniform2f(m_iPosFixup, state.afPosFixup[0], state.afPosFixup[1]);
    glUniform1i(m_iUseTexture, state.ppTextures[0] != nullptr ? 1 : 0);
    const DWORD* rs = state.pRenderStates;
    // With the test disabled, 8 reaches the shader's default branch and every pixel passes, so no
    // separate on/off uniform is needed.
    glUniform1i(m_iAlphaFunc, rs[D3DRS_ALPHATESTENABLE] != 0 ? static_cast<GLint>(rs[D3DRS_ALPHAFUNC]) : 8);
    // Only the low byte counts, matching the shader's 0..255 alpha: 0x180 is compared as 0x80, or
    // 128.
    glUniform1i(m_iAlphaRef, static_cast<GLint>(rs[D3DRS_ALPHAREF] & 0xFF));
    // The sampler reads texture unit 0; binding the stage-0 texture there is not done by this
    // method.
    glUniform1i(m_iSampler, 0);
    return true;
}

namespace test {

IProgramBinder* GetTestProgram() {
    static CTestProgram s_program;
    return &s_program;
}

}  // namespace test

}  // namespace d3d9
