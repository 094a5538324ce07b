// Build-time script compiler: turns a script source into a binary chunk of
// this host or of a 32-bit little-endian build, or rewrites a host chunk as
// a 32-bit little-endian one.
//   lua_chunk_tool compile <source> <chunk name> <output> [--le32]
//   lua_chunk_tool le32 <input chunk> <output>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <lua.hpp>

#include "base/mem/Memory.h"
#include "game/core/script/LuaChunk.h"

namespace {

// Compiles a Lua source to a binary chunk, or converts an existing chunk, from the command line.
// Both commands read the whole input into memory, hold the chunk in a string and end in
// WriteChunk, which converts it if asked and writes the output. The script is loaded but never
// run. Messages go to stderr, and the exit code is 0 for success, 1 for a failed step and 2 for
// wrong usage.
bool ReadWhole(const char* pszPath, std::string* pData) {
    std::ifstream in(pszPath, std::ios::binary);
    if (!in) return false;
    pData->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWhole(const char* pszPath, const void* pData, size_t size) {
    std::ofstream out(pszPath, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(pData), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// lua_dump hands over the chunk in pieces, so each call appends to the string passed as pUser. A
// result other than 0 would stop the dump.
int DumpWriter(lua_State*, const void* pData, size_t size, void* pUser) {
    static_cast<std::string*>(pUser)->append(static_cast<const char*>(pData), size);
    return 0;
}

// Writes the chunk, narrowed to 32-bit size fields when asked.
bool WriteChunk(const char* pszOutput, const std::string& chunk, bool bLe32) {
    if (!bLe32) return WriteWhole(pszOutput, chunk.data(), chunk.size());
    uint8_t* pOut = nullptr;
    size_t outSize = 0;
    // The 4 is the wanted width in bytes of the size fields. The result arrives in a new buffer
    // that this function owns and must give back through MemFree, whether or not the write
    // succeeds.
    if (!LuaConvertChunk(chunk.data(), chunk.size(), 4, &pOut, &outSize)) {
        std::fprintf(stderr, "lua_chunk_tool: %s: chunk cannot be converted\n", pszOutput);
        return false;
    }
    bool bWritten = WriteWhole(pszOutput, pOut, outSize);
    base::mem::MemFree(pOut);
    return bWritten;
}

int Compile(const char* pszSource, const char* pszChunkName, const char* pszOutput, bool bLe32) {
    std::string source;
    if (!ReadWhole(pszSource, &source)) {
        std::fprintf(stderr, "lua_chunk_tool: cannot read %s\n", pszSource);
        return 1;
    }
    lua_State* pState = luaL_newstate();
    if (pState == nullptr) return 1;
    // Lua takes a chunk name that starts with "@" as a file name, so messages for the name ai.lua
    // begin with "ai.lua:" and the line number.
    std::string name = std::string("@") + pszChunkName;
    if (luaL_loadbuffer(pState, source.data(), source.size(), name.c_str()) != 0) {
        // The message belongs to the Lua state, so it has to be printed before lua_close.
        std::fprintf(stderr, "lua_chunk_tool: %s\n", lua_tostring(pState, -1));
        lua_close(pState);
        return 1;
    }
    std::string chunk;
    // The loaded function is on top of the stack, where lua_dump expects it. The bytes are copied
    // into chunk, so the state can be closed before writing.
    lua_dump(pState, DumpWriter, &chunk);
    lua_close(pState);
    if (!WriteChunk(pszOutput, chunk, bLe32)) {
        std::fprintf(stderr, "lua_chunk_tool: cannot write %s\n", pszOutput);
        return 1;
    }
    return 0;
}

int Narrow(const char* pszInput, const char* pszOutput) {
    std::string chunk;
    if (!ReadWhole(pszInput, &chunk)) {
        std::fprintf(stderr, "lua_chunk_tool: cannot read %s\n", pszInput);
        return 1;
    }
    return WriteChunk(pszOutput, chunk, true) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "compile") == 0) {
        bool bLe32 = argc >= 6 && std::strcmp(argv[5], "--le32") == 0;
        return Compile(argv[2], argv[3], argv[4], bLe32);
    }
    if (argc == 4 && std::strcmp(argv[1], "le32") == 0) return Narrow(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: lua_chunk_tool compile <source> <chunk name> <output> [--le32]\n"
                 "       lua_chunk_tool le32 <input chunk> <output>\n");
    return 2;
}
