// The "Game" family of life, energy, items and magic; today its frame-rate cap.
#include <cmath>

#include <lua.hpp>

#include "app/window/FrameTimer.h"
#include "game/core/script/LuaArgs.h"

namespace {

// SetFramerate("f": frames per second): the frame clock's minimum period
// becomes 1000 / fps milliseconds, truncated. No results. A rate that is not
// a finite number above 0 (in single precision) is a script error: NaN would
// leave the period as it was without a word, and 0 or less has no period.
int GameSetFramerate(lua_State* pState) {
    float fFramesPerSecond = 0.0f;
    if (!LuaReadArgs(pState, "f", &fFramesPerSecond)) return 0;
    if (!std::isfinite(fFramesPerSecond) || !(fFramesPerSecond > 0.0f))
        return luaL_error(pState, "Game.SetFramerate: %f is no frame rate (give a finite number above 0)",
                          static_cast<double>(fFramesPerSecond));
    CFrameTimer::GetInstance()->SetFramerate(fFramesPerSecond);
    return 0;
}

constexpr luaL_Reg kRows[] = {{"SetFramerate", GameSetFramerate}, {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameLifeItemMagicFunctions() { return kRows; }
