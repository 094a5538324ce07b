// Binary script chunks of other builds: rewrites a chunk for another width of
// its size fields (the 4-byte size_t of a 32-bit build, the 8 bytes of this
// host) and loads text, host chunks and 32-bit little-endian chunks alike.
// Conversion checks every count and length against the bytes it holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include <lua.hpp>

// Size of a chunk header.
constexpr size_t kLuaChunkHeaderSize = 12;

// True when the bytes start with the binary chunk signature (ESC "Lua").
bool LuaIsBinaryChunk(const void* pData, size_t size);

// Rewrites a little-endian 5.1 chunk (int 4, instruction 4, number 8 bytes,
// size_t 4 or 8) with size_t fields of sizeWidth bytes (4 or 8). The result is
// allocated with tag E_ALLOC_LUA and freed with base::mem::MemFree. False for
// a chunk that is malformed, truncated, of another layout, or whose lengths do
// not fit the new width.
bool LuaConvertChunk(const void* pData, size_t size, uint32_t sizeWidth, uint8_t** ppOut, size_t* pOutSize);

// Loads a chunk as lua_load does (the function or the error text on the
// stack, the lua_load code as result); a binary chunk whose size fields are
// narrower than this host's is widened first.
int LuaLoadChunk(lua_State* pState, const void* pData, size_t size, const char* pszChunkName);
