// The "Game" family of life, energy, items and magic; today its frame-rate cap.
#include <lua.hpp>

#include "app/window/FrameTimer.h"
#include "game/core/script/LuaArgs.h"

namespace {

// SetFramerate("f": frames per second): the frame clock's minimum period
// becomes 1000 / fps milliseconds, truncated. No results.
int GameSetFramerate(lua_State* pState) {
    float fFramesPerSecond = 0.0f;
    if (!LuaReadArgs(pState, "f", &fFramesPerSecond)) return 0;
    CFrameTimer::GetInstance()->SetFramerate(fFramesPerSecond);
    return 0;
}

constexpr luaL_Reg kRows[] = {{"SetFramerate", GameSetFramerate}, {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameLifeItemMagicFunctions() { return kRows; }
