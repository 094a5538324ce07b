// The reference for the room's frame: the frame's draws and clears as plain
// OpenGL calls. While capturing, the device hands each draw and clear to a
// hook, which reads the OpenGL state bound for it (targets, viewport, scissor,
// blend, depth, stencil and cull states, program, vertex attributes, index
// buffer, textures and samplers) and copies the vertices and indices of draws
// from memory. Drawing the reference sets that state and makes the same calls
// on the same objects at the same sizes: the same geometry, programs and
// passes, without the engine or the device; each draw sets its program's
// uniforms to the values they had at the captured draw.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/d3d9/TestControls.h"

namespace bench {

class CGlReference {
public:
    ~CGlReference();
    // Starts capturing the device's calls (the current one's context).
    void BeginCapture();
    // Stops capturing; the number of calls captured.
    size_t EndCapture();
    // Makes every captured call again with plain OpenGL calls.
    void Draw();
    // Deletes the reference's own OpenGL objects (while the context lives).
    void Release();
    size_t GetDrawCount() const;
    size_t GetClearCount() const;

private:
    struct SAttribute {
        int32_t iEnabled = 0;
        int32_t iBuffer = 0;
        int32_t iSize = 4;
        int32_t iType = 0;
        int32_t iNormalised = 0;
        int32_t iInteger = 0;
        int32_t iStride = 0;
        int32_t iDivisor = 0;
        const void* pOffset = nullptr;
        float afCurrent[4] = {};
    };
    struct SUniform {
        int32_t iLocation = -1;
        uint32_t eType = 0;  // GL_FLOAT_VEC4, GL_FLOAT_VEC2, GL_INT_VEC4, GL_INT and the like
        int32_t iCount = 0;
        std::vector<float> floats;
        std::vector<int32_t> ints;
    };
    struct SEntry {
        d3d9::test::SGlCall call;
        std::vector<uint8_t> upVertices;
        std::vector<uint8_t> upIndices;
        int32_t aiColour[3] = {};  // object type, name, level
        int32_t aiDepth[3] = {};   // object type, name, 1 when it is the stencil attachment too
        int32_t aiViewport[4] = {};
        float afDepthRange[2] = {0.0f, 1.0f};
        int32_t iScissorTest = 0;
        int32_t aiScissor[4] = {};
        int32_t iBlend = 0;
        int32_t aiBlend[6] = {};  // source and destination colour and alpha, equations
        float afBlendColour[4] = {};
        uint8_t aColourMask[4] = {1, 1, 1, 1};
        int32_t iDepthTest = 0;
        int32_t iDepthFunc = 0;
        uint8_t uDepthMask = 1;
        int32_t iStencilTest = 0;
        int32_t aiStencil[2][7] = {};  // front, back: func, ref, mask, fail, depth fail, pass, write mask
        int32_t iPolygonOffset = 0;
        float afPolygonOffset[2] = {};  // factor, units
        int32_t iCull = 0;
        int32_t iCullMode = 0;
        int32_t iFrontFace = 0;
        int32_t iProgram = 0;
        std::vector<SUniform> uniforms;
        int32_t iIndexBuffer = 0;
        SAttribute aAttributes[16];
        int32_t aiTexture2D[16] = {};
        int32_t aiTextureCube[16] = {};
        int32_t aiSampler[16] = {};
    };

    static void Hook(const d3d9::test::SGlCall& call);
    static void CaptureUniforms(SEntry& entry);
    void Capture(const d3d9::test::SGlCall& call);
    uint32_t FramebufferFor(const SEntry& entry);

    std::vector<SEntry> m_entries;
    // One framebuffer per set of attachments (colour type, name, level, depth type, name, stencil).
    std::map<std::array<int32_t, 6>, uint32_t> m_framebuffers;
    uint32_t m_uVertexArray = 0;
    uint32_t m_uUpVertices = 0;
    uint32_t m_uUpIndices = 0;
};

}  // namespace bench
