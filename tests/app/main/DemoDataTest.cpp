// The demo data as the build writes it: the system package holds the start-up
// script as a chunk that the script state loads and runs.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "base/file/IBuffer.h"
#include "base/file/PackDeviceWin.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaChunk.h"

namespace {

TEST(DemoDataTest, SystemPackageHoldsTheStartUpScript) {
    base::mem::InstallGlobalAllocator();
    const std::string package = std::string(DEMO_DIR) + "/system.pkg";
    // A package shares the pack table, so the pack device reads its entries.
    base::file::CPackDeviceWin device(base::global::CStrId("demo"), base::global::CStrId(package.c_str()));
    ASSERT_TRUE(device.Mount()) << package;
    base::file::IBuffer* pBuffer = nullptr;
    ASSERT_EQ(device.ReadFile(base::global::CStrId("system/scripts/init.lc"), &pBuffer, true, nullptr, 0,
                              base::mem::E_ALLOC_FILE),
              0);
    ASSERT_NE(pBuffer, nullptr);

    lua_State* pState = luaL_newstate();
    ASSERT_EQ(LuaLoadChunk(pState, pBuffer->GetData(), pBuffer->GetSize(), "system/scripts/init.lc"), 0)
        << lua_tostring(pState, -1);
    ASSERT_EQ(lua_pcall(pState, 0, 0, 0), 0) << lua_tostring(pState, -1);
    // The program's "Game" library stood in for by a table that keeps the frame rate asked for
    // and counts the loads of the kept volumes.
    ASSERT_EQ(luaL_dostring(pState,
                            "Game = { SetFramerate = function(f) Game.fRate = f end,"
                            " LoadSoundCfg = function() Game.iSoundLoads = (Game.iSoundLoads or 0) + 1 end }"),
              0);
    lua_getglobal(pState, "Init");
    lua_getfield(pState, -1, "main");
    ASSERT_EQ(lua_pcall(pState, 0, 0, 0), 0) << lua_tostring(pState, -1);
    lua_getfield(pState, -1, "bStarted");
    EXPECT_TRUE(lua_toboolean(pState, -1));
    // Frames of at least 17 ms keep the intro's timing off the machine's speed.
    ASSERT_EQ(luaL_dostring(pState, "return Game.fRate"), 0);
    EXPECT_EQ(lua_tonumber(pState, -1), 60.0);
    // The volumes kept from the options are loaded once at start.
    ASSERT_EQ(luaL_dostring(pState, "return Game.iSoundLoads"), 0);
    EXPECT_EQ(lua_tonumber(pState, -1), 1.0);
    lua_close(pState);
    base::mem::Delete(pBuffer);
    device.Unmount();
}

}  // namespace
