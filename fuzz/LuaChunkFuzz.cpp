// The script chunk loader on text, host binary chunks and 32-bit chunks, and
// the size-field conversion between the two binary widths.
#include <cstdint>
#include <cstring>

#include <lua.hpp>

#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/script/LuaChunk.h"
#include "game/core/script/ScriptState.h"

namespace {

// One state for the whole run, as the program keeps one.
lua_State* State() {
    static lua_State* s_pState = lua_newstate(LuaAlloc, nullptr);
    return s_pState;
}

// Converts to the width and back; the way back gives the input again.
void CheckRoundTrip(const uint8_t* pData, size_t size, uint32_t uWidth) {
    uint8_t* pOut = nullptr;
    size_t outSize = 0;
    if (!LuaConvertChunk(pData, size, uWidth, &pOut, &outSize)) {
        FUZZ_CHECK(pOut == nullptr && outSize == 0);
        return;
    }
    FUZZ_CHECK(pOut != nullptr && outSize >= kLuaChunkHeaderSize && pOut[8] == uWidth);
    uint8_t* pBack = nullptr;
    size_t backSize = 0;
    FUZZ_CHECK(LuaConvertChunk(pOut, outSize, pData[8], &pBack, &backSize));
    FUZZ_CHECK(backSize == size && std::memcmp(pBack, pData, size) == 0);
    base::mem::MemFree(pBack);
    base::mem::MemFree(pOut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 20) return 0;
    lua_State* pState = State();
    FUZZ_CHECK(pState != nullptr);
    int iTop = lua_gettop(pState);
    int iResult = LuaLoadChunk(pState, pData, size, "=fuzz");
    FUZZ_CHECK(lua_gettop(pState) == iTop + 1);
    if (iResult == 0) FUZZ_CHECK(lua_isfunction(pState, -1));
    else FUZZ_CHECK(lua_isstring(pState, -1));
    lua_settop(pState, iTop);
    if (LuaIsBinaryChunk(pData, size) && size >= kLuaChunkHeaderSize) {
        CheckRoundTrip(pData, size, 4);
        CheckRoundTrip(pData, size, 8);
    }
    lua_gc(pState, LUA_GCSTEP, 0);
    return 0;
}
