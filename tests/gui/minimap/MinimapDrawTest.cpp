// The demo level's map drawn by the engine on the headless 64 x 48 device over
// the real GUI manager: the demo room "RoomA" from the demo build's minimap
// files, the demo's grid texture (data/gui/textures) and the demo's sprite-sheet
// items (data/gui/scripts/minimapitems.lua), with a player who walked from the
// room's right end (its exit) one cell to the left.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/GUIManager.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapCell.h"
#include "gui/minimap/MinimapScenario.h"
#include "gui/minimap/MinimapScenarioDef.h"
#include "gui/widgets/SpriteGrid.h"
#include "tests/support/files/ScratchFiles.h"
#include "tests/support/gui/TestGUI.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/RenderSource.h"

#if defined(DEMO_MINIMAP_FOLDER) && defined(DEMO_DATA_DIR)

using base::global::CRntString;
using base::math::CVector2D;
using GUI::CGUIManager;
using GUI::CMinimap;

namespace {

// The scene slot that gets a viewport beside slot 0 in SetUp. The test puts the map's frame on the
// stage of the same number, so both uses must change together.
constexpr int kUpSlot = 2;

// Opened as binary so that no byte is translated on the way. A file that cannot be opened gives an
// empty vector and no error, so a wrong path shows up later, where the bytes are used.
std::vector<uint8_t> ReadAll(const std::string& sPath) {
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// minimapitems.Add's adder: the item on its sheet, the sheet made at the texture's size.
int AddItem(lua_State* pState) {
    const char* szItem = luaL_checkstring(pState, 1);
    const char* szSheet = luaL_checkstring(pState, 2);
    // A failed check leaves through a Lua error, which in a C build of Lua skips C++ destructors;
    // the checks therefore stand before props is made.
    luaL_checktype(pState, 3, LUA_TTABLE);
    CProps props;
    lua_pushnil(pState);
    // lua_next keeps the key at -2 and the value at -1. The keys have to be strings, since
    // lua_tostring would convert a number key in place and upset the walk.
    while (lua_next(pState, 3) != 0) {
        props.AddInt(CRntString(lua_tostring(pState, -2)), static_cast<int32_t>(lua_tointeger(pState, -1)));
        // Drops the value alone; the key stays on the stack for the next lua_next.
        lua_pop(pState, 1);
    }
    int32_t iWidth = 0, iHeight = 0;
    props.GetInt(CRntString("TextureWidth"), iWidth);
    props.GetInt(CRntString("TextureHeight"), iHeight);
    CGUIManager* pGui = CGUIManager::GetInstance();
    // The sheet goes in before the item, which refers to it by name.
    pGui->AddSpriteSheet(szSheet, static_cast<float>(iWidth), static_cast<float>(iHeight));
    pGui->AddSpriteSheetItem(szItem, szSheet, props);
    return 0;
}

class MinimapDrawTest : public renderables_test::CRenderFixture {
protected:
    // The files come first, because the engine reads from the scratch folder once started. The
    // script state and the GUI must both be up before the Lua file at the end, whose items arrive
    // through AddItem.
    void SetUp() override {
        CRenderFixture::SetUp();
        m_pFiles = std::make_unique<test_support::CScratchFiles>();
        // The names are appended directly to the folder macro, so the macro has to end with a
        // separator; the same holds for DEMO_DATA_DIR below.
        for (const char* szFile : {"gui/minimaps/LevelA.bqvmd", "gui/minimaps/LevelA/RoomA.bqvmsd"})
            m_pFiles->Put(szFile, ReadAll(std::string(DEMO_MINIMAP_FOLDER) + szFile));
        std::ifstream source(std::string(DEMO_DATA_DIR) + "gui/textures/texturegridminimap.texture.src");
        const std::string text((std::istreambuf_iterator<char>(source)), {});
        std::vector<uint8_t> bytes;
        std::string error;
        // The grid texture exists as a text source, so its binary form is built here in memory. A
        // failed build prints the error and returns from SetUp, and the test body is then not run.
        ASSERT_TRUE(tools::render::BuildRenderFile(text, bytes, error)) << error;
        m_pFiles->Put("gui/textures/texturegridminimap.bctex", bytes);
        // The scratch folder is the default device now: the engine's programs go there too.
        for (const auto& entry : std::filesystem::directory_iterator(BUILTIN_PROGRAMS_DIR))
            if (entry.is_regular_file())
                m_pFiles->Put(entry.path().filename().string(), ReadAll(entry.path().string()));

        ASSERT_NE(Start(), nullptr);
        CEngine* pEngine = CEngine::GetInstance();
        pEngine->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        d3d9::D3DVIEWPORT9 viewport;
        viewport.Width = renderables_test::kWidth;
        viewport.Height = renderables_test::kHeight;
        for (int iSlot : {0, kUpSlot}) pEngine->SetSceneSlotViewport(iSlot, viewport);
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        m_gui.Install();
        m_pGui = CGUIManager::GetInstance();
        m_pGui->ShowStage("Up");
        lua_State* L = g_pScriptState;
        ASSERT_EQ(luaL_dofile(L, (std::string(DEMO_DATA_DIR) + "gui/scripts/minimapitems.lua").c_str()), 0);
        lua_getglobal(L, "minimapitems");
        lua_getfield(L, -1, "Add");
        lua_pushcfunction(L, AddItem);
        // The call takes the function and its one argument off the stack, which leaves the
        // minimapitems table for the pop below. A Lua error raised in AddItem's checks also ends
        // here, as a non-zero result.
        ASSERT_EQ(lua_pcall(L, 1, 0, 0), 0);
        lua_pop(L, 1);
        // Not initialised: its screen fader would cover the frame.
        m_pManager = CGameManager::GetInstance();
    }
    // Goes from the users to what they use: game singletons, GUI, script state, engine. The
    // scratch folder is dropped last, after everything that may read from it.
    void TearDown() override {
        CGameManager::DestroyInstance();
        CCutscenePlayer::DestroyInstance();
        CLiteralTable::DestroyInstance();
        m_gui.Remove();
        DestroyScriptState();
        // GetInstancePtr and a null check, because TearDown also runs after an ASSERT in SetUp
        // returned early, when there may be no engine.
        if (CEngine* pEngine = CEngine::GetInstancePtr()) {
            pEngine->ClearItems(0);
            pEngine->Shutdown();
            CEngine::DestroyInstance();
        }
        CRenderFixture::TearDown();
        m_pFiles.reset();
    }
    // Runs one whole frame and returns its picture. The copy to the back buffer has to come before
    // ReadBackBuffer, or the picture would lack this frame.
    test::image::SImage Frame(float fDt = 0.016f) {
        m_pGui->RefreshRoot();
        CEngine* pEngine = CEngine::GetInstance();
        pEngine->Update(fDt);
        pEngine->Render();
        engine::render::CRenderSystem::GetInstancePtr()->CopyToBackBuffer();
        test::image::SImage image;
        image.uWidth = renderables_test::kWidth;
        image.uHeight = renderables_test::kHeight;
        image.rgba = ReadBackBuffer();
        return image;
    }

    std::unique_ptr<test_support::CScratchFiles> m_pFiles;
    test::CTestGUI m_gui;
    // Borrowed pointers to singletons; the fixture does not delete through them.
    CGUIManager* m_pGui = nullptr;
    CGameManager* m_pManager = nullptr;
};

TEST_F(MinimapDrawTest, TheDemoRoomsMapShowsTwoVisitedCellsThePlayerAndTheExit) {
    m_pManager->SetScenario(
        base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA")));
    CEntity* pPlayer = m_pManager->CreateEntity("Hero", true);
    m_pManager->FileLooseEntities();
    auto* pInput = base::mem::New<CInputComponent>(base::mem::E_ALLOC_LOGIC);
    pInput->Setup(CRntString("INPUT"), 0, 0.0f);
    pPlayer->AddComponent(pInput);
    pPlayer->UpdateComponentCache();
    pPlayer->SetScenario(m_pManager->GetScenario());
    // The start in column 3: x 3500 falls in cell 3, 0 and the later x 2500 in cell 2, 0, which
    // gives the two visited cells checked below.
    pPlayer->SetPosition(false, base::math::CVector3D(3500.0f, 500.0f, 2000.0f));

    // A cell is 18 design pixels, about one pixel of this small device: the map's
    // frame scales it up twelve times.
    auto* pFrame = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    pFrame->Init(CRntString("MapFrame"), nullptr);
    pFrame->SetStage(kUpSlot);
    pFrame->SetScale(CVector2D(12.0f, 12.0f));
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pFrame));
    auto* pMap = base::mem::New<CMinimap>(base::mem::E_ALLOC_GUI);
    pMap->Init(CRntString("Minimap"), nullptr);
    ASSERT_TRUE(GUI::CDisplayObjectContainer::SetParent(pMap, pFrame));
    EXPECT_GT(pMap->GetCellSize().x, 0.0f);
    GUI::CDisplayObject::SAlphaMaskArea area;
    area.m_afValues[2] = 1.0f;
    area.m_afValues[3] = 1.0f;
    pMap->SetAlphaMaskArea(area);
    pMap->LoadLevel(CRntString("LevelA"));
    pMap->SelectScenario(CRntString(""), CRntString("RoomA"));
    SScriptCallArgs offset;
    // The letters and the format written on the next line must agree: two floats, "ff" in both
    // places.
    std::strcpy(offset.m_szLetters, "ff");
    offset.m_values.WriteFormat("ff", 0.03f, 0.04f);
    pMap->CallScriptMethod(CRntString("SetPosOffset"), &offset, g_pScriptState);
    GUI::CMinimapScenario* pRoom = pMap->GetCurrentScenario();
    ASSERT_NE(pRoom, nullptr);
    // The arrow's name ends in its cell's column and row, here 3 and 0, the right end of the room.
    ASSERT_NE(pRoom->GetExitsIconsLayer()->FindChild(CRntString("ExitArrow_3_0")), nullptr);
    // One cell to the left; the map then follows the marker.
    pPlayer->SetPosition(false, base::math::CVector3D(2500.0f, 500.0f, 2000.0f));
    // Several periods in a row, each followed by a drawn frame, give the map time to notice the
    // new cell and to catch up with the marker.
    for (int i = 0; i < 8; ++i) {
        pMap->Update(CMinimap::kUpdatePeriod);
        Frame(CMinimap::kUpdatePeriod);
    }
    EXPECT_TRUE(pRoom->FindCell(3, 0)->m_bVisited);
    EXPECT_TRUE(pRoom->FindCell(2, 0)->m_bVisited);
    // The player never stood in column 1, so a visit must not spread to the neighbouring cell.
    EXPECT_FALSE(pRoom->FindCell(1, 0)->m_bVisited);
    EXPECT_EQ(pMap->GetPlayerCellX(), 2);
    const test::image::SImage drawn = Frame();
    // The exit arrow is green, the player marker yellow (both at a quarter, as the HUD draws them).
    int iGreen = 0;
    int iYellow = 0;
    for (uint32_t y = 0; y < drawn.uHeight; ++y)
        for (uint32_t x = 0; x < drawn.uWidth; ++x) {
            const uint8_t* p = drawn.At(x, y);
            // A pixel of red 0, green 64, blue 0 counts as green, as 64 is above 50 and 0 below
            // 10. Yellow needs red above 70, so no pixel is counted in both sums.
            iGreen += p[1] > 50 && p[0] < 10 ? 1 : 0;
            iYellow += p[0] > 70 && p[1] > 70 && p[2] < 45 ? 1 : 0;
        }
    EXPECT_GT(iGreen, 10) << "the exit arrow";
    EXPECT_GT(iYellow, 30) << "the player marker";
    // The two counts above name the shape that is missing; this compares the whole picture with
    // the stored one.
    EXPECT_TRUE(test::image::CompareWithGolden(MINIMAP_GOLDEN_DIR, "demo_room_map", drawn, 2).bMatch);
    GUI::CGUIManager::DestroyDisplayObject(pFrame);
}

}  // namespace

#endif
