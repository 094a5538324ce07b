// Seeds of the chunk loader: scripts as text, compiled to host chunks by the
// script library and narrowed to 32-bit chunks by the project's converter.
#include <string>
#include <vector>

#include <lua.hpp>

#include "base/mem/Memory.h"
#include "game/core/script/LuaChunk.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

// In the last script the doubled backslash leaves the escape for Lua to read, so the NUL appears
// in the compiled string constant and not in the script text.
constexpr const char* kScripts[] = {
    "return 1",
    "local t = {a = 1, 'two', [3] = true, f = 2.5}\n"
    "function t.sum(x, y) return x + y end\n"
    "return t.sum(t.a, #t)",
    "local n = 0\n"
    "local function counter() n = n + 1; return function() return n, nil, false end end\n"
    "for i = 1, 10 do counter() end\n"
    "return string.format('%d %s', n, \"text\\0with nul\")",
};

// lua_dump may deliver a chunk in several pieces, so each is appended. Returning 0 lets the dump
// go on; another value would stop it and become its result.
int Collect(lua_State*, const void* pData, size_t size, void* pUser) {
    auto* pOut = static_cast<std::string*>(pUser);
    pOut->append(static_cast<const char*>(pData), size);
    return 0;
}

bool BuildChunks(std::vector<SFuzzSeed>& out) {
    lua_State* pState = luaL_newstate();
    if (pState == nullptr) return false;
    bool bOk = true;
    int iScript = 0;
    for (const char* pszScript : kScripts) {
        std::string base = "script" + std::to_string(iScript++);
        AddSeed(out, base + ".lua", std::string(pszScript));
        std::string host;
        // Loading compiles the script without running it and leaves the function on top of the
        // stack, where lua_dump reads it.
        if (luaL_loadstring(pState, pszScript) != 0 || lua_dump(pState, Collect, &host) != 0) {
            // Leaves the loop instead of returning, so that lua_close still runs.
            bOk = false;
            break;
        }
        // lua_dump does not pop the function; without this the stack would grow by one entry a
        // script.
        lua_pop(pState, 1);
        AddSeed(out, base + ".host", host);
        uint8_t* pNarrow = nullptr;
        size_t narrowSize = 0;
        if (!LuaConvertChunk(host.data(), host.size(), 4, &pNarrow, &narrowSize)) {
            bOk = false;
            break;
        }
        AddSeed(out, base + ".le32", pNarrow, narrowSize);
        // AddSeed has already copied the narrowed bytes, so the converter's buffer can be released
        // here.
        base::mem::MemFree(pNarrow);
    }
    lua_close(pState);
    return bOk;
}

CSeedRegistrar s_registrar("lua_chunk", BuildChunks);

}  // namespace

}  // namespace tools::fuzzseeds
