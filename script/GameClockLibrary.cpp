// The "Game" library's frame-clock function.
#include "script/GameClockLibrary.h"

#include "app/window/FrameTimer.h"
#include "game/core/script/LuaArgs.h"

// Passes the script's number to the shared frame timer; arguments that do not read leave the rate
// as it was.
int GameSetFramerate(lua_State* pState) {
    float fFramesPerSecond = 0.0f;
    if (!LuaReadArgs(pState, "f", &fFramesPerSecond)) return 0;
    CFrameTimer::GetInstance()->SetFramerate(fFramesPerSecond);
    return 0;
}
