// Shaders and device programs of the device layer: pool records that serve
// as handles (128 of each kind), creation from bytecode with the shader's
// constant table, the binding of a program, constant handles by path, and
// the register of named shaders ("ctrpixel") that shader packs take a pixel
// shader from when they carry no pixel-shader code.
#pragma once

#include <cstdint>

#include "graphics/shaders/ShaderConstantTable.h"
#include "platform/d3d9/D3D9.h"

namespace qvapi::windx9 {

// A vertex shader and its constant table.
struct TVertexShaderInfo {
    d3d9::IDirect3DVertexShader9* pShader = nullptr;
    TShaderConstantTable* pConstants = nullptr;
};

// A pixel shader and its constant table.
struct TPixelShaderInfo {
    d3d9::IDirect3DPixelShader9* pShader = nullptr;
    TShaderConstantTable* pConstants = nullptr;
};

// A device program: a vertex and a pixel shader (either may be null).
struct TProgramInfo {
    TVertexShaderInfo* pVertexShader = nullptr;
    TPixelShaderInfo* pPixelShader = nullptr;
};

constexpr uint32_t kShaderPoolSize = 128;

// A vertex shader from uSize bytes of bytecode; null for no code, code whose
// end token is not inside it, an unusable device or a full pool. A failed
// device shader keeps its slot but gives nothing out.
void CreateVertexShader(const void* pCode, uint32_t uSize, TVertexShaderInfo** ppOut);
// The same for a pixel shader.
void CreatePixelShader(const void* pCode, uint32_t uSize, TPixelShaderInfo** ppOut);
// Releases a live shader record of either kind (unbinding it when current);
// anything else is ignored.
void DestroyShader(const void* pRecord);
// A device program record; null when the pool is full.
TProgramInfo* CreateProgramInfo(TVertexShaderInfo* pVertexShader, TPixelShaderInfo* pPixelShader);
// Gives a live program record back (forgotten when current; its shaders stay bound).
void DestroyProgramInfo(TProgramInfo* pProgram);
// True when the record is a live record of its pool.
bool IsLiveShader(const void* pRecord);
bool IsLiveProgram(const TProgramInfo* pProgram);

// Binds a program's shaders (null: no shaders) when it is not the current one.
void SetProgram(TProgramInfo* pProgram);
TProgramInfo* GetCurrentProgram();
TVertexShaderInfo* GetCurrentVertexShader();
TPixelShaderInfo* GetCurrentPixelShader();
// Number of program switches so far.
uint32_t GetProgramSwitchCount();
// Forgets the current program and shaders (after the device's shaders were reset).
void ForgetProgramBindings();

// Entries of the shader register.
constexpr uint32_t kShaderRegisterSize = 32;
// Registers a shader record under a name (kind 0 vertex, 1 pixel); a second
// registration of the name replaces the first. False when the register is full.
bool RegisterShader(const char* szName, uint32_t uKind, const void* pRecord);
// The record registered under the name and kind, or null.
const void* FindRegisteredShader(const char* szName, uint32_t uKind);
// Empties the register (the records are not destroyed).
void ClearShaderRegister();
// The name of the pixel shader that shader packs use without pixel-shader code.
constexpr const char* kCtrPixelName = "ctrpixel";

// The constant handle of a path of names joined by "." with element indices
// in brackets ("Lights[2].Colour"); null when any step finds nothing or the
// path does not fit the 256-byte work buffer.
TConstantHandle GetConstantHandle(TShaderConstantTable* pTable, const char* szPath);

// The two lookups a constant path is walked with.
struct SConstantLookup {
    TConstantHandle (*pfnByName)(void* pContext, TConstantHandle hParent, const char* szName) = nullptr;
    TConstantHandle (*pfnElement)(void* pContext, TConstantHandle hParent, uint32_t uIndex) = nullptr;
    void* pContext = nullptr;
};
// GetConstantHandle over any lookups.
TConstantHandle FindConstantByPath(const SConstantLookup& lookup, const char* szPath);

}  // namespace qvapi::windx9
