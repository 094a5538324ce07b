// Memory categories passed with every allocation request.
#pragma once

#include <cstdint>

namespace base::mem {

enum EAllocTag : uint32_t {
    E_ALLOC_BLOCK_FREE = 0,  // a free heap block; for GetTagBytes, the unused pool memory
    E_ALLOC_CURRENT = 1,     // the tag on top of the main heap's tag stack
    E_ALLOC_SYS = 2,
    E_ALLOC_UNKNOW = 3,
    E_ALLOC_APP = 4,
    E_ALLOC_AI = 5,
    E_ALLOC_LOGIC = 6,
    E_ALLOC_LUA = 7,
    E_ALLOC_COLL = 8,
    E_ALLOC_GRX = 9,
    E_ALLOC_RES = 10,
    E_ALLOC_ANIMATION = 11,
    E_ALLOC_SOUND = 12,
    E_ALLOC_GUI = 13,
    E_ALLOC_MALLOC = 14,
    E_ALLOC_RNTHASH = 15,
    E_ALLOC_RNTVECTOR = 16,
    E_ALLOC_RNTDLIST = 17,
    E_ALLOC_RNTSTRING = 18,
    E_ALLOC_BLOCK = 19,
    E_ALLOC_RNTLIST = 20,
    E_ALLOC_TEXTURE = 21,
    E_ALLOC_BLACKBOARD = 22,
    E_ALLOC_FILE = 23,
    E_ALLOC_BLOCK_LUA = 24,
    E_ALLOC_DEBUG = 25,
    E_ALLOC_FMOD = 26,
    E_ALLOC_FX = 27,
    E_ALLOC_PACK = 28,
    E_ALLOC_POOL = 29,
    E_ALLOC_TAG_COUNT = 30
};

// The name a heap dump prints for a tag ("E_ALLOC_APP"); "?" outside the table.
const char* GetAllocTagName(uint32_t tag);

}  // namespace base::mem
