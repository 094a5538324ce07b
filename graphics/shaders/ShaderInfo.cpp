// Shader and program records, program binding, constant paths and the shader register.
#include "graphics/shaders/ShaderInfo.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RecordPool.h"

namespace qvapi::windx9 {

using namespace d3d9;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Records come from fixed pools and their slots are reused. The destroy and liveness functions
// below ask the pool about a pointer before they use its fields.
CRecordPool<TVertexShaderInfo, kShaderPoolSize> g_VertexShaders;
CRecordPool<TPixelShaderInfo, kShaderPoolSize> g_PixelShaders;
CRecordPool<TProgramInfo, kShaderPoolSize> g_Programs;

// These mirror what was last bound through SetProgram, which compares against them to skip device
// calls. Whatever frees a record or loses the device's state has to clear them too.
TProgramInfo* g_pCurrentProgram = nullptr;
TVertexShaderInfo* g_pCurrentVertexShader = nullptr;
TPixelShaderInfo* g_pCurrentPixelShader = nullptr;
uint32_t g_uProgramSwitches = 0;

// A null pRecord marks a free entry, whatever name and kind are still stored in it.
struct SRegisteredShader {
    char szName[32] = {};
    uint32_t uKind = 0;
    const void* pRecord = nullptr;
};
SRegisteredShader g_aRegister[kShaderRegisterSize];

// The code as whole tokens in memory of its own, or null when the end token
// (0x0000FFFF, which the device reads up to) is not inside uSize bytes.
uint32_t* CopyTokens(const void* pCode, uint32_t uSize) {
    // Eight bytes are the least that can hold a first token and an end token.
    if (pCode == nullptr || uSize < 8) return nullptr;
    // Trailing bytes that do not fill a token are dropped: 10 bytes give 2 tokens.
    const uint32_t uCount = uSize / 4;
    auto* pTokens = static_cast<uint32_t*>(base::mem::MemAlloc(uCount * 4u, 16, base::mem::E_ALLOC_GRX));
    PROJECT_GUARD(pTokens != nullptr, "graphics", nullptr);
    std::memcpy(pTokens, pCode, uCount * 4u);
    // The search starts after the first token, which is the shader's version and cannot be the
    // end.
    for (uint32_t i = 1; i < uCount; ++i) {
        if (pTokens[i] == 0x0000FFFFu) return pTokens;
    }
    base::mem::MemFree(pTokens);
    return nullptr;
}

// Shared path for both shader kinds; create makes the one device call that differs. The code is
// copied and checked first, then a pool slot is taken, filled with the device shader and its
// constant table, and handed out. On every failure ppOut stays null.
template <class TInfo, class TShader, class FCreate>
void CreateShader(CRecordPool<TInfo, kShaderPoolSize>& pool, const void* pCode, uint32_t uSize, TInfo** ppOut,
                  FCreate create) {
    // Device-layer answers: no out pointer, no device or no code make nothing.
    if (ppOut == nullptr) return;
    *ppOut = nullptr;
    if (!WaitForDevice() || pCode == nullptr) return;
    IDirect3DDevice9* pDevice = GetDevice();
    if (pDevice == nullptr) return;
    uint32_t* pTokens = CopyTokens(pCode, uSize);
    if (pTokens == nullptr) return;
    // The lock is held from taking the slot until the record is filled, so other holders of the
    // resource lock do not meet a half-made record.
    Guard guard(GetResourceLock());
    TInfo* pInfo = pool.Allocate();
    TShader* pShader = nullptr;
    if (pInfo != nullptr && SUCCEEDED(create(pDevice, pTokens, &pShader)) && pShader != nullptr) {
        pInfo->pShader = pShader;
        // The size is rounded down to whole tokens to match the copy, so 10 becomes 8. A null
        // table does not fail the shader.
        pInfo->pConstants = MakeShaderConstantTable(pTokens, uSize / 4 * 4);
        *ppOut = pInfo;
    } else if (pInfo != nullptr) {
        pool.Free(pInfo);  // a failed shader gives its slot back
    }
    // The copy is needed only while the shader and its table are made, so it is freed on success
    // and failure alike.
    base::mem::MemFree(pTokens);
}

}  // namespace

void CreateVertexShader(const void* pCode, uint32_t uSize, TVertexShaderInfo** ppOut) {
    CreateShader<TVertexShaderInfo, IDirect3DVertexShader9>(
        g_VertexShaders, pCode, uSize, ppOut, [](IDirect3DDevice9* pDevice, const uint32_t* pTokens, auto** ppShader) {
            return pDevice->CreateVertexShader(reinterpret_cast<const DWORD*>(pTokens), ppShader);
        });
}

void CreatePixelShader(const void* pCode, uint32_t uSize, TPixelShaderInfo** ppOut) {
    CreateShader<TPixelShaderInfo, IDirect3DPixelShader9>(
        g_PixelShaders, pCode, uSize, ppOut, [](IDirect3DDevice9* pDevice, const uint32_t* pTokens, auto** ppShader) {
            return pDevice->CreatePixelShader(reinterpret_cast<const DWORD*>(pTokens), ppShader);
        });
}

// The caller does not say which kind the record is, so the vertex pool is asked first and the
// pixel pool second. A pointer live in neither is ignored.
void DestroyShader(const void* pRecord) {
    Guard guard(GetResourceLock());
    IDirect3DDevice9* pDevice = GetDevice();
    auto* pVertex = static_cast<TVertexShaderInfo*>(const_cast<void*>(pRecord));
    if (g_VertexShaders.IsLive(pVertex)) {
        // Unbinding has to come before the slot is freed. Otherwise a new shader placed in the
        // same slot would equal the remembered pointer, and SetProgram would skip binding it.
        if (pVertex == g_pCurrentVertexShader) {
            if (pDevice != nullptr) pDevice->SetVertexShader(nullptr);
            g_pCurrentVertexShader = nullptr;
        }
        ReleaseShaderConstantTable(pVertex->pConstants);
        if (pVertex->pShader != nullptr) pVertex->pShader->Release();
        g_VertexShaders.Free(pVertex);
        return;
    }
    auto* pPixel = static_cast<TPixelShaderInfo*>(const_cast<void*>(pRecord));
    if (g_PixelShaders.IsLive(pPixel)) {
        if (pPixel == g_pCurrentPixelShader) {
            if (pDevice != nullptr) pDevice->SetPixelShader(nullptr);
            g_pCurrentPixelShader = nullptr;
        }
        ReleaseShaderConstantTable(pPixel->pConstants);
        if (pPixel->pShader != nullptr) pPixel->pShader->Release();
        g_PixelShaders.Free(pPixel);
    }
}

// The program only refers to its two shaders and takes no ownership; either may be null.
// DestroyProgramInfo frees the program record alone, so the shaders are destroyed separately.
TProgramInfo* CreateProgramInfo(TVertexShaderInfo* pVertexShader, TPixelShaderInfo* pPixelShader) {
    Guard guard(GetResourceLock());
    TProgramInfo* pProgram = g_Programs.Allocate();
    PROJECT_GUARD(pProgram != nullptr, "graphics", nullptr);
    pProgram->pVertexShader = pVertexShader;
    pProgram->pPixelShader = pPixelShader;
    return pProgram;
}

void DestroyProgramInfo(TProgramInfo* pProgram) {
    Guard guard(GetResourceLock());
    if (!g_Programs.IsLive(pProgram)) return;
    // Without this, a new program in the reused slot would look already bound and SetProgram would
    // return early. The shader bindings are left as they are.
    if (pProgram == g_pCurrentProgram) g_pCurrentProgram = nullptr;
    g_Programs.Free(pProgram);
}

bool IsLiveShader(const void* pRecord) {
    Guard guard(GetResourceLock());
    return g_VertexShaders.IsLive(static_cast<const TVertexShaderInfo*>(pRecord)) ||
           g_PixelShaders.IsLive(static_cast<const TPixelShaderInfo*>(pRecord));
}

bool IsLiveProgram(const TProgramInfo* pProgram) {
    Guard guard(GetResourceLock());
    return g_Programs.IsLive(pProgram);
}

void SetProgram(TProgramInfo* pProgram) {
    Guard guard(GetResourceLock());
    // Also when the program stays: the cache may have been reset since it was bound.
    core::TakeImmediateProgram(pProgram);
    if (pProgram == g_pCurrentProgram) return;
    ++g_uProgramSwitches;
    g_pCurrentProgram = pProgram;
    IDirect3DDevice9* pDevice = GetDevice();
    TVertexShaderInfo* pVertex = pProgram != nullptr ? pProgram->pVertexShader : nullptr;
    TPixelShaderInfo* pPixel = pProgram != nullptr ? pProgram->pPixelShader : nullptr;
    // Each stage is set only when its shader changes: going from a program with shaders V1 and P1
    // to one with V1 and P2 sets just the pixel shader. A null program clears both stages without
    // comparing.
    if (pProgram == nullptr || pVertex != g_pCurrentVertexShader) {
        if (pDevice != nullptr) pDevice->SetVertexShader(pVertex != nullptr ? pVertex->pShader : nullptr);
        g_pCurrentVertexShader = pVertex;
    }
    if (pProgram == nullptr || pPixel != g_pCurrentPixelShader) {
        if (pDevice != nullptr) pDevice->SetPixelShader(pPixel != nullptr ? pPixel->pShader : nullptr);
        g_pCurrentPixelShader = pPixel;
    }
}

TProgramInfo* GetCurrentProgram() { return g_pCurrentProgram; }
TVertexShaderInfo* GetCurrentVertexShader() { return g_pCurrentVertexShader; }
TPixelShaderInfo* GetCurrentPixelShader() { return g_pCurrentPixelShader; }
uint32_t GetProgramSwitchCount() { return g_uProgramSwitches; }

// This makes no device call; it only drops the remembered state, so the next non-null program sets
// each shader it has again.
void ForgetProgramBindings() {
    Guard guard(GetResourceLock());
    g_pCurrentProgram = nullptr;
    g_pCurrentVertexShader = nullptr;
    g_pCurrentPixelShader = nullptr;
}

bool RegisterShader(const char* szName, uint32_t uKind, const void* pRecord) {
    // A name may have at most 31 characters, which leaves room for its end in the 32-byte field
    // and makes the later strcpy fit.
    if (szName == nullptr || std::strlen(szName) >= sizeof(SRegisteredShader::szName)) return false;
    SRegisteredShader* pFree = nullptr;
    // The whole register is searched before a free entry is used, so a match behind a gap is
    // replaced instead of being entered twice.
    for (SRegisteredShader& entry : g_aRegister) {
        if (entry.pRecord != nullptr && entry.uKind == uKind && std::strcmp(entry.szName, szName) == 0) {
            // A null pRecord here removes the entry, since that is what marks it free.
            entry.pRecord = pRecord;
            return true;
        }
        if (entry.pRecord == nullptr && pFree == nullptr) pFree = &entry;
    }
    // No record to register is done; a full register refuses.
    if (pRecord == nullptr) return true;
    if (pFree == nullptr) return false;
    std::strcpy(pFree->szName, szName);
    pFree->uKind = uKind;
    pFree->pRecord = pRecord;
    return true;
}

// Name and kind together form the key, so a vertex and a pixel shader may share a name.
const void* FindRegisteredShader(const char* szName, uint32_t uKind) {
    // No name: no shader.
    if (szName == nullptr) return nullptr;
    for (const SRegisteredShader& entry : g_aRegister) {
        if (entry.pRecord != nullptr && entry.uKind == uKind && std::strcmp(entry.szName, szName) == 0) {
            return entry.pRecord;
        }
    }
    return nullptr;
}

void ClearShaderRegister() {
    for (SRegisteredShader& entry : g_aRegister) entry = SRegisteredShader();
}

// Walks the path left to right, each step searching inside the handle of the one before.
// "lights[2].color" asks for "lights" at the top, then element 2 of it, then "color" inside that
// element. An empty path gives null.
TConstantHandle FindConstantByPath(const SConstantLookup& lookup, const char* szPath) {
    // No path or no lookup: no constant; a step the table does not know ends the walk.
    if (szPath == nullptr || lookup.pfnByName == nullptr || lookup.pfnElement == nullptr) return nullptr;
    // A path must fit the 256-byte work buffer with its end.
    char acPath[256];
    // strnlen reads at most 256 bytes, so a longer text is refused without running to its end; 255
    // characters is the longest path accepted.
    const size_t uLength = strnlen(szPath, sizeof(acPath));
    if (uLength >= sizeof(acPath)) return nullptr;
    std::memcpy(acPath, szPath, uLength + 1);
    char acToken[256];
    TConstantHandle hHandle = nullptr;
    size_t i = 0;
    while (acPath[i] != 0) {
        // A token is never longer than the path, so acToken, being the same size as acPath, cannot
        // overflow.
        size_t uToken = 0;
        while (acPath[i] != 0 && acPath[i] != '[' && acPath[i] != '.') acToken[uToken++] = acPath[i++];
        acToken[uToken] = 0;
        // The token is empty when one index follows another, as in "m[1][2]"; the second index
        // then applies to the element already found.
        if (uToken > 0) {
            hHandle = lookup.pfnByName(lookup.pContext, hHandle, acToken);
            if (hHandle == nullptr) return nullptr;
        }
        if (acPath[i] == '[') {
            ++i;
            size_t uDigits = 0;
            while (acPath[i] != 0 && acPath[i] != ']') acToken[uDigits++] = acPath[i++];
            acToken[uDigits] = 0;
            // The closing bracket is skipped only if present, so an index cut off by the end of
            // the path does not step past the terminator.
            if (acPath[i] == ']') ++i;
            hHandle = lookup.pfnElement(lookup.pContext, hHandle, static_cast<uint32_t>(std::atoi(acToken)));
            if (hHandle == nullptr) return nullptr;
        }
        if (acPath[i] == '.') ++i;
    }
    return hHandle;
}

TConstantHandle GetConstantHandle(TShaderConstantTable* pTable, const char* szPath) {
    // No table: no constant.
    if (pTable == nullptr) return nullptr;
    SConstantLookup lookup;
    // The lambdas capture nothing so that they can convert to plain function pointers; the table
    // reaches them through pContext instead.
    lookup.pContext = pTable;
    lookup.pfnByName = [](void* pContext, TConstantHandle hParent, const char* szName) {
        return GetConstantByName(static_cast<TShaderConstantTable*>(pContext), hParent, szName);
    };
    lookup.pfnElement = [](void* pContext, TConstantHandle hParent, uint32_t uIndex) {
        return GetConstantElement(static_cast<TShaderConstantTable*>(pContext), hParent, uIndex);
    };
    return FindConstantByPath(lookup, szPath);
}

}  // namespace qvapi::windx9
