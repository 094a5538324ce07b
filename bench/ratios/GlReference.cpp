// The room's frame as plain OpenGL calls (see GlReference.h).
#include "bench/ratios/GlReference.h"

#include <string>
#include <thread>

#include "platform/d3d9/GlHeaders.h"

namespace bench {

namespace {

// Records the draws and clears that one thread's device makes, each with the OpenGL state it
// needs, and later plays the list back. BeginCapture installs a static hook that finds the
// recording object through the two globals below, so one object records at a time. For each call
// Capture appends an entry that owns copies of state, uniforms and memory vertices; textures,
// buffers and programs are kept by name and must still exist at playback. Draw then walks the
// entries in order, building framebuffers on demand through FramebufferFor. Capture, Draw and
// Release need the context that owns those names to be current.
CGlReference* g_pCapturing = nullptr;
std::thread::id g_captureThread;

GLint Get(GLenum eName) {
    GLint iValue = 0;
    glGetIntegerv(eName, &iValue);
    return iValue;
}

// Takes the integer that glIsEnabled gave at capture, so a captured switch is put back as on or
// off without a conversion at each use.
void Enable(GLenum eCap, GLint iOn) {
    if (iOn != 0) glEnable(eCap);
    else glDisable(eCap);
}

}  // namespace

// Release has to have run while the context was current, or the context must still be current
// here. After an earlier Release this makes no OpenGL call, since every name is zero and the map
// is empty.
CGlReference::~CGlReference() { Release(); }

void CGlReference::Release() {
    // A hook left installed would write into a destroyed object, so a capture that is still
    // running is stopped first. Another object's capture is left alone.
    if (g_pCapturing == this) EndCapture();
    for (const auto& entry : m_framebuffers) glDeleteFramebuffers(1, &entry.second);
    m_framebuffers.clear();
    if (m_uVertexArray != 0) glDeleteVertexArrays(1, &m_uVertexArray);
    if (m_uUpVertices != 0) glDeleteBuffers(1, &m_uUpVertices);
    if (m_uUpIndices != 0) glDeleteBuffers(1, &m_uUpIndices);
    // Zeroed names make a second Release do nothing and make the next Draw create the objects
    // again.
    m_uVertexArray = m_uUpVertices = m_uUpIndices = 0;
    m_entries.clear();
}

// Drops the entries of an earlier capture but keeps the framebuffers, which later draws can reuse.
// The thread that calls this is the one whose calls are recorded.
void CGlReference::BeginCapture() {
    m_entries.clear();
    g_pCapturing = this;
    g_captureThread = std::this_thread::get_id();
    // Installed last, because Hook reads both globals and they must already describe this capture
    // when the first call arrives.
    d3d9::test::SetGlCallHook(&CGlReference::Hook);
}

// The entries stay in place for Draw; only the recording stops. The count covers draws and clears
// together.
size_t CGlReference::EndCapture() {
    d3d9::test::SetGlCallHook(nullptr);
    g_pCapturing = nullptr;
    return m_entries.size();
}

// Counts on each call by walking the entries. Every entry is either a clear or a draw, so
// GetClearCount is the remainder: 50 entries with 3 clears give 47 draws.
size_t CGlReference::GetDrawCount() const {
    size_t uCount = 0;
    for (const SEntry& entry : m_entries) uCount += entry.call.bClear ? 0 : 1;
    return uCount;
}

size_t CGlReference::GetClearCount() const { return m_entries.size() - GetDrawCount(); }

void CGlReference::Hook(const d3d9::test::SGlCall& call) {
    // Only the capturing thread's calls: a loader thread's are not part of the frame.
    if (g_pCapturing != nullptr && std::this_thread::get_id() == g_captureThread) g_pCapturing->Capture(call);
}

// Runs inside the device's own call, so it reads state and must leave the bindings as it found
// them. The active texture unit is the one thing it changes, and it is put back at the end.
void CGlReference::Capture(const d3d9::test::SGlCall& call) {
    SEntry& e = m_entries.emplace_back();
    e.call = call;
    if (call.pUpVertices != nullptr) {
        const auto* p = static_cast<const uint8_t*>(call.pUpVertices);
        // The entry outlives the call, so the bytes are copied rather than pointed to. A non-empty
        // vector is also what later tells Draw that the vertices came from memory.
        e.upVertices.assign(p, p + call.uUpVertexBytes);
    }
    if (call.pUpIndices != nullptr) {
        const auto* p = static_cast<const uint8_t*>(call.pUpIndices);
        e.upIndices.assign(p, p + call.uUpIndexBytes);
    }
    // The copied call must not keep the caller's pointers, which are of no use once the call is
    // over.
    e.call.pUpVertices = nullptr;
    e.call.pUpIndices = nullptr;
    // The type is asked first because an attachment point with nothing on it has no further
    // properties to read. The level is asked for textures only, since a renderbuffer has none and
    // the query would raise an OpenGL error.
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &e.aiColour[0]);
    if (e.aiColour[0] != GL_NONE) {
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &e.aiColour[1]);
        if (e.aiColour[0] == GL_TEXTURE)
            glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                  GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &e.aiColour[2]);
    }
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &e.aiDepth[0]);
    if (e.aiDepth[0] != GL_NONE) {
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &e.aiDepth[1]);
        GLint iStencilType = GL_NONE;
        GLint iStencil = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &iStencilType);
        if (iStencilType != GL_NONE)
            glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &iStencil);
        // Records whether one object serves both depth and stencil. With name 7 on both points
        // this is 1 and FramebufferFor attaches it as depth-stencil; with no stencil, or with
        // another name there, it is 0 and only depth is attached.
        e.aiDepth[2] = iStencilType != GL_NONE && iStencil == e.aiDepth[1] ? 1 : 0;
    }
    glGetIntegerv(GL_VIEWPORT, e.aiViewport);
    glGetFloatv(GL_DEPTH_RANGE, e.afDepthRange);
    e.iScissorTest = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, e.aiScissor);
    GLboolean aMask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, aMask);
    for (int i = 0; i < 4; ++i) e.aColourMask[i] = aMask[i];
    GLboolean bDepthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthMask);
    e.uDepthMask = bDepthMask;
    // A clear obeys the scissor and the write masks read above, but not blending, depth test,
    // program or vertex input, so those keep their defaults in a clear's entry.
    if (call.bClear) return;

    e.iBlend = glIsEnabled(GL_BLEND);
    // The order is the one Draw reads back: places 0 to 3 go to glBlendFuncSeparate and 4 and 5 to
    // glBlendEquationSeparate. Change both together.
    const GLenum aeBlend[6] = {GL_BLEND_SRC_RGB,   GL_BLEND_DST_RGB,      GL_BLEND_SRC_ALPHA,
                               GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};
    for (int i = 0; i < 6; ++i) e.aiBlend[i] = Get(aeBlend[i]);
    glGetFloatv(GL_BLEND_COLOR, e.afBlendColour);
    e.iDepthTest = glIsEnabled(GL_DEPTH_TEST);
    e.iDepthFunc = Get(GL_DEPTH_FUNC);
    e.iStencilTest = glIsEnabled(GL_STENCIL_TEST);
    // Each row is laid out for Draw: 0 to 2 feed glStencilFuncSeparate, 3 to 5 glStencilOpSeparate
    // and 6 glStencilMaskSeparate. Row 0 is the front face and row 1 the back.
    const GLenum aeStencil[2][7] = {
        {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL,
         GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_WRITEMASK},
        {GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK, GL_STENCIL_BACK_FAIL,
         GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS, GL_STENCIL_BACK_WRITEMASK}};
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 7; ++i) e.aiStencil[f][i] = Get(aeStencil[f][i]);
    e.iPolygonOffset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &e.afPolygonOffset[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &e.afPolygonOffset[1]);
    e.iCull = glIsEnabled(GL_CULL_FACE);
    e.iCullMode = Get(GL_CULL_FACE_MODE);
    e.iFrontFace = Get(GL_FRONT_FACE);
    e.iProgram = Get(GL_CURRENT_PROGRAM);
    // Uniform values belong to the program and not to the draw, so they are copied now. A later
    // draw with the same program may overwrite them before playback.
    CaptureUniforms(e);
    // This binding is part of the bound vertex array object, so it is read while the device's own
    // one is still bound.
    e.iIndexBuffer = Get(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    for (GLuint i = 0; i < 16; ++i) {
        SAttribute& a = e.aAttributes[i];
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.iEnabled);
        // Read before the enabled test, because a shader input whose array is off takes this
        // constant value and Draw has to set it again.
        glGetVertexAttribfv(i, GL_CURRENT_VERTEX_ATTRIB, a.afCurrent);
        if (a.iEnabled == 0) continue;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.iBuffer);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.iSize);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.iType);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.iNormalised);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &a.iInteger);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.iStride);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &a.iDivisor);
        void* pOffset = nullptr;
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pOffset);
        a.pOffset = pOffset;
    }
    // Texture and sampler bindings are read through the active unit, so the loop has to move it.
    // Without putting it back, the device's next texture bind could land on unit 15.
    const GLint iActive = Get(GL_ACTIVE_TEXTURE);
    for (GLuint i = 0; i < 16; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        e.aiTexture2D[i] = Get(GL_TEXTURE_BINDING_2D);
        e.aiTextureCube[i] = Get(GL_TEXTURE_BINDING_CUBE_MAP);
        e.aiSampler[i] = Get(GL_SAMPLER_BINDING);
    }
    glActiveTexture(static_cast<GLenum>(iActive));
}

// The values of the program's uniforms but its samplers (whose units stay as linked).
void CGlReference::CaptureUniforms(SEntry& e) {
    // Program 0 means that none is bound, and there is nothing to ask for.
    const GLuint uProgram = static_cast<GLuint>(e.iProgram);
    if (uProgram == 0) return;
    GLint iCount = 0;
    glGetProgramiv(uProgram, GL_ACTIVE_UNIFORMS, &iCount);
    for (GLint i = 0; i < iCount; ++i) {
        char szName[256] = {};
        GLint iSize = 0;
        GLenum eType = 0;
        glGetActiveUniform(uProgram, static_cast<GLuint>(i), sizeof(szName), nullptr, &iSize, &eType, szName);
        int iComponents = 0;
        bool bInt = false;
        switch (eType) {
            case GL_FLOAT: iComponents = 1; break;
            case GL_FLOAT_VEC2: iComponents = 2; break;
            case GL_FLOAT_VEC3: iComponents = 3; break;
            case GL_FLOAT_VEC4: iComponents = 4; break;
            case GL_INT:
            case GL_BOOL:
                iComponents = 1;
                bInt = true;
                break;
            case GL_INT_VEC4:
                iComponents = 4;
                bInt = true;
                break;
            // This continue belongs to the for loop, so the uniform is passed over and no entry is
            // made for it.
            default: continue;  // samplers and matrices
        }
        std::string base(szName);
        // OpenGL reports an array under its first element, such as "lights[0]". The suffix is cut
        // so that the loop below can build "lights[0]", "lights[1]" and so on from "lights".
        if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0) base.resize(base.size() - 3);
        SUniform u;
        u.iLocation = glGetUniformLocation(uProgram, base.c_str());
        // An active uniform without a location, such as a member of a uniform block, cannot be set
        // with the glUniform calls.
        if (u.iLocation < 0) continue;
        u.eType = eType;
        u.iCount = iSize;
        // glGetUniform returns one element at a time, so each element's location is looked up by
        // name. The values are packed without gaps, as the array form of glUniform reads them:
        // three vec2 elements give six floats with iCount 3.
        for (GLint k = 0; k < iSize; ++k) {
            const std::string element = iSize > 1 ? base + "[" + std::to_string(k) + "]" : base;
            const GLint iLocation = glGetUniformLocation(uProgram, element.c_str());
            float af[4] = {};
            GLint ai[4] = {};
            if (bInt) glGetUniformiv(uProgram, iLocation, ai);
            else glGetUniformfv(uProgram, iLocation, af);
            for (int c = 0; c < iComponents; ++c) {
                if (bInt) u.ints.push_back(ai[c]);
                else u.floats.push_back(af[c]);
            }
        }
        e.uniforms.push_back(std::move(u));
    }
}

// Returns the framebuffer for this set of attachments, made on first use and kept until Release.
// Two entries with equal keys share one. Making one binds it, but a cached one is returned
// unbound, so the caller has to bind the result either way.
uint32_t CGlReference::FramebufferFor(const SEntry& e) {
    const std::array<int32_t, 6> key = {e.aiColour[0], e.aiColour[1], e.aiColour[2],
                                        e.aiDepth[0],  e.aiDepth[1],  e.aiDepth[2]};
    auto found = m_framebuffers.find(key);
    if (found != m_framebuffers.end()) return found->second;
    GLuint uFramebuffer = 0;
    glGenFramebuffers(1, &uFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, uFramebuffer);
    if (e.aiColour[0] == GL_TEXTURE)
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               static_cast<GLuint>(e.aiColour[1]), e.aiColour[2]);
    else if (e.aiColour[0] == GL_RENDERBUFFER)
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  static_cast<GLuint>(e.aiColour[1]));
    // One object attached to both points needs the combined attachment; under the depth point
    // alone, stencil tests and stencil clears would have nothing to act on.
    const GLenum eDepthPoint = e.aiDepth[2] != 0 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    if (e.aiDepth[0] == GL_RENDERBUFFER)
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, eDepthPoint, GL_RENDERBUFFER, static_cast<GLuint>(e.aiDepth[1]));
    else if (e.aiDepth[0] == GL_TEXTURE)
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, eDepthPoint, GL_TEXTURE_2D, static_cast<GLuint>(e.aiDepth[1]), 0);
    m_framebuffers.emplace(key, uFramebuffer);
    return uFramebuffer;
}

// Can be called repeatedly, since the entries are only read. The vertex array binding is restored
// at the end; the other state stays as the last entry left it.
void CGlReference::Draw() {
    // The three objects are made together, so the vertex array's name stands for all of them.
    if (m_uVertexArray == 0) {
        glGenVertexArrays(1, &m_uVertexArray);
        glGenBuffers(1, &m_uUpVertices);
        glGenBuffers(1, &m_uUpIndices);
    }
    const GLint iVertexArray = Get(GL_VERTEX_ARRAY_BINDING);
    // A vertex array of its own keeps the attribute and index buffer changes below out of the
    // device's object, whose setup would otherwise be overwritten.
    glBindVertexArray(m_uVertexArray);
    for (const SEntry& e : m_entries) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FramebufferFor(e));
        glViewport(e.aiViewport[0], e.aiViewport[1], e.aiViewport[2], e.aiViewport[3]);
        glDepthRange(e.afDepthRange[0], e.afDepthRange[1]);
        Enable(GL_SCISSOR_TEST, e.iScissorTest);
        glScissor(e.aiScissor[0], e.aiScissor[1], e.aiScissor[2], e.aiScissor[3]);
        glColorMask(e.aColourMask[0], e.aColourMask[1], e.aColourMask[2], e.aColourMask[3]);
        glDepthMask(e.uDepthMask);
        const d3d9::test::SGlCall& c = e.call;
        if (c.bClear) {
            glClearColor(c.afColour[0], c.afColour[1], c.afColour[2], c.afColour[3]);
            glClearDepth(static_cast<double>(c.fDepth));
            glClearStencil(c.iStencil);
            // glClear obeys the stencil write mask, so one left by an earlier draw would block
            // bits. Draw entries set their own masks again.
            glStencilMask(0xFF);
            glClear(c.uClearMask);
            continue;
        }
        Enable(GL_BLEND, e.iBlend);
        glBlendFuncSeparate(static_cast<GLenum>(e.aiBlend[0]), static_cast<GLenum>(e.aiBlend[1]),
                            static_cast<GLenum>(e.aiBlend[2]), static_cast<GLenum>(e.aiBlend[3]));
        glBlendEquationSeparate(static_cast<GLenum>(e.aiBlend[4]), static_cast<GLenum>(e.aiBlend[5]));
        glBlendColor(e.afBlendColour[0], e.afBlendColour[1], e.afBlendColour[2], e.afBlendColour[3]);
        Enable(GL_DEPTH_TEST, e.iDepthTest);
        glDepthFunc(static_cast<GLenum>(e.iDepthFunc));
        Enable(GL_STENCIL_TEST, e.iStencilTest);
        const GLenum aeFaces[2] = {GL_FRONT, GL_BACK};
        for (int f = 0; f < 2; ++f) {
            const int32_t* s = e.aiStencil[f];
            glStencilFuncSeparate(aeFaces[f], static_cast<GLenum>(s[0]), s[1], static_cast<GLuint>(s[2]));
            glStencilOpSeparate(aeFaces[f], static_cast<GLenum>(s[3]), static_cast<GLenum>(s[4]),
                                static_cast<GLenum>(s[5]));
            glStencilMaskSeparate(aeFaces[f], static_cast<GLuint>(s[6]));
        }
        Enable(GL_POLYGON_OFFSET_FILL, e.iPolygonOffset);
        glPolygonOffset(e.afPolygonOffset[0], e.afPolygonOffset[1]);
        Enable(GL_CULL_FACE, e.iCull);
        glCullFace(static_cast<GLenum>(e.iCullMode));
        glFrontFace(static_cast<GLenum>(e.iFrontFace));
        // Comes before the uniforms, because the glUniform calls write to the program in use.
        glUseProgram(static_cast<GLuint>(e.iProgram));
        for (const SUniform& u : e.uniforms) {
            switch (u.eType) {
                case GL_FLOAT: glUniform1fv(u.iLocation, u.iCount, u.floats.data()); break;
                case GL_FLOAT_VEC2: glUniform2fv(u.iLocation, u.iCount, u.floats.data()); break;
                case GL_FLOAT_VEC3: glUniform3fv(u.iLocation, u.iCount, u.floats.data()); break;
                case GL_FLOAT_VEC4: glUniform4fv(u.iLocation, u.iCount, u.floats.data()); break;
                case GL_INT_VEC4: glUniform4iv(u.iLocation, u.iCount, u.ints.data()); break;
                // Takes GL_INT and GL_BOOL, the remaining types that CaptureUniforms lets through.
                // OpenGL accepts integers for a bool uniform. A type added there needs a case here
                // too.
                default: glUniform1iv(u.iLocation, u.iCount, u.ints.data()); break;
            }
        }
        if (!e.upVertices.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, m_uUpVertices);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(e.upVertices.size()), e.upVertices.data(),
                         GL_STREAM_DRAW);
        }
        // All 16 inputs are set for each draw, enabled or not, so nothing carries over from the
        // entry before.
        for (GLuint i = 0; i < 16; ++i) {
            const SAttribute& a = e.aAttributes[i];
            if (a.iEnabled == 0) {
                glDisableVertexAttribArray(i);
                glVertexAttrib4fv(i, a.afCurrent);
                continue;
            }
            // glVertexAttribPointer remembers the buffer bound at the moment it is called, so this
            // bind has to come first. For vertices from memory the captured offset is used
            // unchanged and so has to count from the start of the copied block.
            glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(e.upVertices.empty() ? a.iBuffer : m_uUpVertices));
            glEnableVertexAttribArray(i);
            if (a.iInteger != 0) glVertexAttribIPointer(i, a.iSize, static_cast<GLenum>(a.iType), a.iStride, a.pOffset);
            else
                glVertexAttribPointer(i, a.iSize, static_cast<GLenum>(a.iType), static_cast<GLboolean>(a.iNormalised),
                                      a.iStride, a.pOffset);
            glVertexAttribDivisor(i, static_cast<GLuint>(a.iDivisor));
        }
        for (GLuint i = 0; i < 16; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(e.aiTexture2D[i]));
            glBindTexture(GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(e.aiTextureCube[i]));
            glBindSampler(i, static_cast<GLuint>(e.aiSampler[i]));
        }
        glActiveTexture(GL_TEXTURE0);
        // Index type 0 marks a draw without indices. There uFirst is the first vertex; in the
        // indexed call below the same field is passed as a byte offset into the index buffer.
        if (c.eIndexType == 0) {
            glDrawArraysInstanced(c.eMode, static_cast<GLint>(c.uFirst), c.iCount, c.iInstances);
            continue;
        }
        if (!e.upIndices.empty()) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uUpIndices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(e.upIndices.size()), e.upIndices.data(),
                         GL_STREAM_DRAW);
        } else {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(e.iIndexBuffer));
        }
        glDrawElementsInstancedBaseVertex(c.eMode, c.iCount, c.eIndexType, reinterpret_cast<const void*>(c.uFirst),
                                          c.iInstances, c.iBaseVertex);
    }
    glBindVertexArray(static_cast<GLuint>(iVertexArray));
    // Hands the queued commands to the driver without waiting for them to finish.
    glFlush();
}

}  // namespace bench
