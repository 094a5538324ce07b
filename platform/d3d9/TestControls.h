// Test controls of the Direct3D 9 layer: the headless adapter's mode list,
// scripted results of calls (a lost device, a failed reset or creation), an
// optional recorder of device calls in order, reading any target back as
// RGBA8, and a fixed test program for draws until shaders exist.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

namespace d3d9 {

class IDirect3DDevice9;
class IDirect3DSurface9;
class IProgramBinder;

namespace test {

// Sets the adapter's modes (in the adapter's order), on a desktop too.
void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes);
// Goes back to the default modes (SDL's on a desktop, the default list headless).
void UseDefaultAdapterModes();
// The adapter's modes now in force.
std::vector<D3DDISPLAYMODE> GetAdapterModes();

// Queues results that the next calls of a name give instead of their own, in
// order: "TestCooperativeLevel", "Reset", "Present", "CreateDevice",
// "Direct3DCreate9" (any failure gives null), "CreateTexture",
// "CreateVertexBuffer", "CreateIndexBuffer", "CreateDepthStencilSurface",
// "CreateRenderTarget", "CheckDepthStencilMatch", "EnumAdapterModes".
void ScriptResults(const char* szCall, std::initializer_list<HRESULT> results);
// Takes the next scripted result of a call; false when none is queued.
bool TakeScriptedResult(const char* szCall, HRESULT& hr);
// Number of scripted results still queued for a call.
size_t GetScriptedCount(const char* szCall);

// Switches the recorder on or off (off at start); switching clears it.
void EnableCallRecorder(bool bEnable);
bool IsCallRecorderEnabled();
// Adds one line (the device does this for each call while recording).
void RecordCall(const std::string& sLine);
// The recorded lines in order, emptying the recorder.
std::vector<std::string> TakeRecordedCalls();

// Reads a colour surface (back buffer, render target, texture level of a
// render-target texture) as RGBA8, top row first; false when it cannot.
bool ReadTarget(IDirect3DDevice9* pDevice, IDirect3DSurface9* pSurface, std::vector<uint8_t>& rgba);

// The fixed test program: position (used as clip space, with Direct3D's
// half-pixel offset), colour 0 (white when absent) times the stage-0 texture
// at texture coordinate 0 when a texture is bound, and the alpha test.
IProgramBinder* GetTestProgram();

// A draw or clear as the device hands it to OpenGL, given to a hook that may
// read the bound OpenGL state just before the call (a benchmark draws the same
// frame again with plain OpenGL calls).
struct SGlCall {
    bool bClear = false;
    // A draw: the primitive mode, the index type (0: not indexed), the first
    // vertex or the byte offset of the first index, the count, the base vertex
    // and the instances; the vertices and indices of a draw from memory.
    uint32_t eMode = 0;
    uint32_t eIndexType = 0;
    size_t uFirst = 0;
    int32_t iCount = 0;
    int32_t iBaseVertex = 0;
    int32_t iInstances = 1;
    const void* pUpVertices = nullptr;
    size_t uUpVertexBytes = 0;
    const void* pUpIndices = nullptr;
    size_t uUpIndexBytes = 0;
    // A clear: the OpenGL buffer bits and values (the scissor box is bound).
    uint32_t uClearMask = 0;
    float afColour[4] = {};
    float fDepth = 1.0f;
    int32_t iStencil = 0;
};
using TGlCallHook = void (*)(const SGlCall& call);
// Sets the hook (null: none, the default).
void SetGlCallHook(TGlCallHook pHook);
TGlCallHook GetGlCallHook();

// Clears scripted results and the recorder, and goes back to the default modes.
void ResetTestControls();

}  // namespace test
}  // namespace d3d9
