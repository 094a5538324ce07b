// OpenGL programs of the bound vertex and pixel shader pair: linked when a
// draw first uses the pair (with the pixel text with or without the alpha
// test, as the draw's alpha test is on or off) and kept until either shader goes. Vertex inputs
// are bound by declaration usage (AttributeLocation of Device.h), samplers
// to the texture unit of their register, and each draw uploads the device's
// constant registers packed in the translator's uniform order. A draw with
// only one of the two shaders uses a small stand-in for the other: position
// as clip space with colour 0 and texture coordinate 0 passed on, or the
// interpolated colour times the stage-0 texture.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace d3d9 {

struct SDrawState;

// The device's constant registers.
struct SShaderRegisters {
    const float* pFloats = nullptr;  // 256 x 4
    const int* pInts = nullptr;      // 16 x 4
    const int* pBools = nullptr;     // 16
};

class CShaderPrograms {
public:
    // Compiles one stage's text; 0 with the compiler's log on failure.
    static uint32_t Compile(bool bVertex, const std::string& sGlsl, std::string& error);

    // Binds the program of the state's shader pair and uploads its
    // constants; false when it does not link.
    bool Bind(const SDrawState& state, const SShaderRegisters& vertex, const SShaderRegisters& pixel);
    // Drops the programs that use a shader going away (its resource number).
    void Forget(uint32_t uShaderId);
    // Deletes every program and the stand-in shaders.
    void Clear();
    size_t GetProgramCount() const { return m_programs.size(); }

private:
    struct SProgram {
        uint32_t uProgram = 0;
        int aiVertex[3] = {-1, -1, -1};  // float, int and bool arrays
        int aiPixel[3] = {-1, -1, -1};
        int iPosFixup = -1;
        int iAlphaFunc = -1;
        int iAlphaRef = -1;
        int iUseTexture = -1;
    };

    // Vertex shader, pixel shader (resource numbers, 0 for the stand-in) and
    // whether the pixel text has the alpha test.
    using TKey = std::tuple<uint32_t, uint32_t, bool>;

    bool Link(const SDrawState& state, bool bAlphaTest, SProgram& program);
    uint32_t StandIn(bool bVertex);

    std::map<TKey, SProgram> m_programs;
    uint32_t m_uStandInVertex = 0;
    uint32_t m_uStandInPixel = 0;
};

}  // namespace d3d9
