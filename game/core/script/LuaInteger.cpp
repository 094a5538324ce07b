// Script integer reading.
#include "game/core/script/LuaInteger.h"

#include <cmath>

int32_t LuaRoundToInt(double dValue) {
    if (std::isnan(dValue)) return 0;
    if (dValue >= 2147483647.0) return INT32_MAX;
    if (dValue <= -2147483648.0) return INT32_MIN;
    double dFloor = std::floor(dValue);
    double dFrac = dValue - dFloor;
    if (dFrac > 0.5 || (dFrac == 0.5 && std::fmod(dFloor, 2.0) != 0.0)) dFloor += 1.0;
    // The clamp above keeps dFloor inside the range, also after the step up.
    if (dFloor > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(dFloor);
}

int32_t LuaCheckInteger(lua_State* pState, int iArg) {
    return LuaRoundToInt(static_cast<double>(luaL_checknumber(pState, iArg)));
}
