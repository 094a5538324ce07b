// The GUI manager against the engine (no device) and a script state over
// in-memory script files: Init's stages and screen scales, the guimanager
// script's import and its "OnDestroying", screens made by "<name>.Create",
// fonts, Sprite2D pools, weak references and the conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/Font.h"
#include "engine/items/hud/Sprite2D.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/manager/SceneSlot.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ShakeFX.h"
#include "gui/core/Stage.h"
#include "tests/game/core/script/ScriptTestSupport.h"

using base::global::CRntString;
using base::math::CVector2D;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;
using GUI::CGUIManager;

namespace {

// Display objects travel to and from scripts as light userdata.
class CPointerScriptValues : public GUI::IDisplayObjectScriptValues {
public:
    int PushDisplayObject(lua_State* pState, CDisplayObject* pObject) override {
        if (pObject == nullptr) lua_pushnil(pState);
        else lua_pushlightuserdata(pState, pObject);
        return 1;
    }
    bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError, CDisplayObject*& pOut) override {
        pOut = nullptr;
        if (lua_pcall(pState, iArgs, 1, 0) != 0) {
            if (pszError != nullptr) LuaCopyErrorText(pState, pszError);
            lua_pop(pState, 1);
            return false;
        }
        const bool bObject = lua_islightuserdata(pState, -1);
        if (bObject) pOut = static_cast<CDisplayObject*>(lua_touserdata(pState, -1));
        lua_pop(pState, 1);
        return bObject;
    }
};

// Script function MakeContainer(name): a new container under that name, not in the tree.
int MakeContainer(lua_State* pState) {
    auto* pObject = base::mem::New<CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    pObject->Init(CRntString(luaL_checkstring(pState, 1)), nullptr);
    lua_pushlightuserdata(pState, pObject);
    return 1;
}

class GUIManagerTest : public ScriptStateFixture {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        SetScreen(1920, 1080);
        ScriptStateFixture::SetUp();
        SetScriptFileAccess(&m_files);
        lua_register(L, "MakeContainer", MakeContainer);
        GUI::SetDisplayObjectScriptValues(&m_values);
        Put("gui/scripts/guimanager",
            "GUIManager.loaded = true "
            "function GUIManager.OnDestroying() Trace = (Trace or '') .. 'destroying' end");
        m_pGui = CGUIManager::GetInstance();
    }
    void TearDown() override {
        CGUIManager::DestroyInstance();
        GUI::SetDisplayObjectScriptValues(nullptr);
        ScriptStateFixture::TearDown();
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
    static void SetScreen(int iWidth, int iHeight) {
        d3d9::D3DVIEWPORT9 viewport{0, 0, static_cast<uint32_t>(iWidth), static_cast<uint32_t>(iHeight), 0.0f, 1.0f};
        CEngine::GetInstance()->SetSceneSlotViewport(0, viewport);
    }
    // A script source under its path without the extension (stored as the precompiled name).
    void Put(const std::string& path, const std::string& source) {
        m_files.files[path + ".lc"] = CMemoryScriptFiles::SFile{source, 0};
    }

    CMemoryScriptFiles m_files;
    CPointerScriptValues m_values;
    CGUIManager* m_pGui = nullptr;
};

TEST_F(GUIManagerTest, InitMakesTheSevenStagesTheScalesAndImportsTheScript) {
    m_pGui->Init();
    struct SCase {
        const char* szName;
        int32_t iSlot;
        bool bEnabled;
    };
    const SCase cases[] = {
        {"Up", 2, false},        {"Down", 1, false},     {"3D", 3, false},     {"Scene", 0, false},
        {"LoadingUp", 4, false}, {"PlayerHUD", 6, true}, {"BossHUD", 7, true},
    };
    EXPECT_EQ(m_pGui->GetStageCount(), 7);
    for (const SCase& c : cases) {
        GUI::CStage* pStage = m_pGui->FindStage(c.szName);
        ASSERT_NE(pStage, nullptr) << c.szName;
        EXPECT_EQ(pStage->GetSceneSlot(), c.iSlot) << c.szName;
        EXPECT_EQ(pStage->IsEnabled(), c.bEnabled) << c.szName;
        EXPECT_NE(pStage->GetSceneSlot(), 5);
    }
    EXPECT_NE(m_pGui->FindStage("playerhud"), nullptr) << "stage names ignore case";
    EXPECT_TRUE(CEngine::GetInstance()->GetSceneSlot(6)->IsDrawEnabled());

    EXPECT_FLOAT_EQ(m_pGui->GetScreenScaleX(), 1.6f);
    EXPECT_FLOAT_EQ(m_pGui->GetScreenScaleY(), 1.5f);
    ASSERT_NE(m_pGui->GetRoot(), nullptr);
    EXPECT_TRUE(m_pGui->GetRoot()->GetName() == CRntString("Root"));
    EXPECT_EQ(Eval("GUIManager.loaded"), "true");

    SetScreen(1200, 360);
    m_pGui->ApplyScreenSize();
    EXPECT_FLOAT_EQ(m_pGui->GetScreenScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(m_pGui->GetScreenScaleY(), 0.5f);

    m_pGui->Shutdown();
    EXPECT_EQ(Eval("Trace"), "destroying");
    EXPECT_EQ(m_pGui->GetStageCount(), 0);
    EXPECT_EQ(m_pGui->GetRoot(), nullptr);
}

TEST_F(GUIManagerTest, ShowingAStageTurnsItsSlotOn) {
    m_pGui->Init();
    engine::scene::CSceneSlot* pSlot = CEngine::GetInstance()->GetSceneSlot(0);
    pSlot->SetDrawEnabled(false);
    m_pGui->ShowStage("Scene");
    EXPECT_TRUE(m_pGui->FindStage("Scene")->IsEnabled());
    EXPECT_TRUE(pSlot->IsDrawEnabled());
    m_pGui->ShowStage("NoSuchStage");  // nothing
    EXPECT_EQ(m_pGui->GetStageCount(), 7);
}

TEST_F(GUIManagerTest, ScriptComponentsComeFromTheLibrarysCreate) {
    m_pGui->Init();
    Put("menus/main", "function main.Create(name) Seen = name return MakeContainer(name) end");
    Put("gui/scripts/panel",
        "function panel.Create(name, props) Seen = name .. ':' .. tostring(props.Width) "
        "return MakeContainer(name) end");
    Put("gui/scripts/nocreate", "nocreate.x = 1");
    Put("gui/scripts/plain", "function plain.Create(name) return 42 end");
    Put("gui/scripts/broken", "function broken.Create(name) error('boom') end");

    GUI::CDisplayObjectRef main = m_pGui->CreateScriptComponent("menus/main.lua", "s");
    ASSERT_TRUE(main.IsAlive());
    EXPECT_TRUE(main.Get()->GetName() == CRntString("s"));
    EXPECT_EQ(Eval("Seen"), "s");
    EXPECT_EQ(Eval("type(main)"), "table") << "imported under the base name";
    CGUIManager::DestroyDisplayObject(main.Get());
    EXPECT_FALSE(main.IsAlive()) << "the reference reads dead once the object went";

    // Null results: a missing file, no Create, a result that is no object, a script error.
    for (const char* szPath :
         {"menus/missing.lua", "gui/scripts/nocreate.lua", "gui/scripts/plain.lua", "gui/scripts/broken.lua"})
        EXPECT_FALSE(m_pGui->CreateScriptComponent(szPath, "x").IsAlive()) << szPath;

    CProps props;
    props.SetFloat("Width", 3.0f);
    GUI::CDisplayObjectRef panel = m_pGui->CreateScriptComponentEx("panel", &props, "P1");
    ASSERT_TRUE(panel.IsAlive());
    EXPECT_EQ(Eval("Seen"), "P1:3");
    // Put under the root, it goes with the root's children at shut-down.
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(panel.Get()));
    m_pGui->Shutdown();
    EXPECT_FALSE(panel.IsAlive());
}

TEST_F(GUIManagerTest, DisplayObjectsOfATypeAndTheirDestruction) {
    m_pGui->Init();
    CDisplayObject* pMade = CGUIManager::CreateDisplayObjectOfType(CDisplayObjectContainer::GetStaticType());
    ASSERT_NE(pMade, nullptr);
    EXPECT_TRUE(pMade->IsA(CDisplayObjectContainer::GetStaticType()));
    EXPECT_EQ(CGUIManager::CreateDisplayObjectOfType(CTypedObject::GetStaticType()), nullptr) << "not a display object";
    EXPECT_EQ(CGUIManager::CreateDisplayObjectOfType(nullptr), nullptr);

    pMade->Init(CRntString("Panel"), nullptr);
    CDisplayObjectContainer* pRoot = m_pGui->GetRoot();
    ASSERT_TRUE(pRoot->AddChild(pMade));
    GUI::CDisplayObjectRef ref(pMade);
    CGUIManager::DestroyDisplayObject(pMade);
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(pRoot->FindChild(CRntString("Panel")), nullptr) << "its parent no longer lists it";
}

TEST_F(GUIManagerTest, FontsKeepTheirFirstEngineItemsPerFile) {
    m_pGui->Init();
    m_pGui->AddFont("Title", "fonts/a.bcfnt", "Small", 1, false);
    engine::items::hud::CFont* pFirst = m_pGui->GetEngineFont("Title", 3);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetSceneSlot(), 3);
    EXPECT_NE(m_pGui->GetEngineFont("Title", 0), pFirst) << "one item per slot";

    m_pGui->AddFont("Body", "fonts/a.bcfnt", "", 0, false);
    EXPECT_EQ(m_pGui->GetEngineFont("Body", 3), pFirst) << "a second font of the same file shares the items";

    m_pGui->AddFont("Title", "fonts/b.bcfnt", "Big", 2, true);
    EXPECT_TRUE(m_pGui->GetFontFile("Title") == CRntString("fonts/b.bcfnt"));
    EXPECT_TRUE(m_pGui->GetFontSecondName("Title") == CRntString("Big"));
    EXPECT_EQ(m_pGui->GetEngineFont("Body", 3), pFirst) << "the first file's items stay";
    EXPECT_NE(m_pGui->GetEngineFont("Title", 3), pFirst);

    EXPECT_TRUE(m_pGui->GetFontFile("Unknown").IsEmpty());
    EXPECT_EQ(m_pGui->GetEngineFont("Unknown", 0), nullptr);
    EXPECT_EQ(m_pGui->GetEngineFont("Title", 8), nullptr);
    m_pGui->AddFont("Empty", "", "", 0, false);
    EXPECT_EQ(m_pGui->GetEngineFont("Empty", 0), nullptr);

    const uint32_t uId = pFirst->GetId();
    m_pGui->Shutdown();
    CEngine::GetInstance()->ClearItems(0);
    EXPECT_EQ(CEngine::GetInstance()->FindItem(uId), nullptr) << "shut-down destroys the engine fonts";
}

TEST_F(GUIManagerTest, SpritePoolsHandOutAndTakeBackUpToTheirCapacity) {
    m_pGui->Init();
    m_pGui->CreateSprite2DPool("gui/textures/dot.bctex", 2);
    m_pGui->CreateSprite2DPool("gui/textures/dot.bctex", 5);
    const CGUIManager::SSprite2DPool* pPool = m_pGui->FindSprite2DPool("gui/textures/dot.bctex");
    ASSERT_NE(pPool, nullptr);
    EXPECT_EQ(pPool->m_uCapacity, 2u) << "a second pool of the name changes nothing";
    EXPECT_EQ(pPool->m_uCount, 2u);
    EXPECT_EQ(m_pGui->GetLargestPoolFill(), 2u);

    engine::items::hud::CSprite2D* pA = m_pGui->TakeSprite2D("gui/textures/dot.bctex", 4);
    engine::items::hud::CSprite2D* pB = m_pGui->TakeSprite2D("gui/textures/dot.bctex", 4);
    ASSERT_NE(pA, nullptr);
    ASSERT_NE(pB, nullptr);
    EXPECT_NE(pA, pB);
    EXPECT_EQ(pA->GetSceneSlot(), 4);
    EXPECT_EQ(m_pGui->TakeSprite2D("gui/textures/dot.bctex", 4), nullptr) << "an empty pool";
    EXPECT_EQ(m_pGui->TakeSprite2D("gui/textures/none.bctex", 4), nullptr) << "no pool";

    // A third sprite of the texture, made outside the pool, finds it full.
    m_pGui->ReleaseSprite2D(pA);
    m_pGui->ReleaseSprite2D(pB);
    EXPECT_EQ(pPool->m_uCount, 2u);
    EXPECT_FALSE(pA->IsVisible());
    engine::items::hud::CSprite2D* pTaken = m_pGui->TakeSprite2D("gui/textures/dot.bctex", 1);
    EXPECT_EQ(pTaken, pB) << "the last one back is the first out";
    m_pGui->ReleaseSprite2D(pTaken);

    engine::items::hud::CSprite2D* pLoose = CEngine::GetInstance()->CreateSprite2D("gui/textures/loose.bctex");
    ASSERT_NE(pLoose, nullptr);
    const uint32_t uLoose = pLoose->GetId();
    m_pGui->ReleaseSprite2D(pLoose);
    CEngine::GetInstance()->ClearItems(0);
    EXPECT_EQ(CEngine::GetInstance()->FindItem(uLoose), nullptr) << "a sprite without a pool is destroyed";
    EXPECT_EQ(pPool->m_uCount, 2u);
}

TEST_F(GUIManagerTest, PersistentSoundsAreKeptOnceInOrder) {
    m_pGui->Init();
    for (const char* szName : {"ui/click", "ui/back", "ui/click"}) m_pGui->PrefetchPersistentSound(szName);
    ASSERT_EQ(m_pGui->GetPersistentSounds().GetCount(), 2u);
    EXPECT_TRUE(m_pGui->GetPersistentSounds()[1] == CRntString("ui/back"));
    m_pGui->Shutdown();
    EXPECT_EQ(m_pGui->GetPersistentSounds().GetCount(), 0u);
}

TEST_F(GUIManagerTest, ConversionsOverTheSlotSize) {
    m_pGui->Init();  // 1920 by 1080: scales 1.6 and 1.5
    struct SCase {
        const char* szName;
        CVector2D (CGUIManager::*pfn)(const CVector2D&, int32_t) const;
        CVector2D in;
        CVector2D out;
    };
    const float k = 2.0f * 1080.0f / 1920.0f;
    const SCase cases[] = {
        {"ScreenToCentered", &CGUIManager::ScreenToCentered, {0.75f, 0.5f}, {0.5f, 0.0f}},
        {"ScreenToCentered top", &CGUIManager::ScreenToCentered, {0.0f, 0.0f}, {-1.0f, -k / 2.0f}},
        {"ScreenToAspect", &CGUIManager::ScreenToAspect, {0.5f, 1.0f}, {0.5f, 0.5625f}},
        {"DesignToScreen", &CGUIManager::DesignToScreen, {1200.0f, 360.0f}, {1.0f, 0.5f}},
        {"ScreenToDesign", &CGUIManager::ScreenToDesign, {0.5f, 0.25f}, {600.0f, 180.0f}},
        {"ScreenToPixels", &CGUIManager::ScreenToPixels, {0.5004f, 0.9999f}, {960.0f, 1079.0f}},
        {"SnapToPixels", &CGUIManager::SnapToPixels, {0.5001f, 0.0f}, {961.0f / 1920.0f, 0.0f}},
    };
    for (const SCase& c : cases) {
        const CVector2D got = (m_pGui->*c.pfn)(c.in, 0);
        EXPECT_NEAR(got.x, c.out.x, 1e-4f) << c.szName;
        EXPECT_NEAR(got.y, c.out.y, 1e-4f) << c.szName;
    }
    int iWidth = 0;
    int iHeight = 0;
    EXPECT_TRUE(CGUIManager::GetSceneSlotSize(0, iWidth, iHeight));
    EXPECT_EQ(iWidth, 1920);
    EXPECT_EQ(iHeight, 1080);
}

// ---- Display objects' stage, script handlers and pixel snap over the manager

// A record of the letters with the values written by them.
template <class... Args>
int CallMethod(CDisplayObject* p, lua_State* pState, const char* szMethod, const char* szLetters, Args... values) {
    SScriptCallArgs args;
    std::strncpy(args.m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
    args.m_values.WriteFormatUnchecked(szLetters, values...);
    return p->CallScriptMethod(CRntString(szMethod), &args, pState);
}

TEST_F(GUIManagerTest, StageIDFindsTheStageByNameAndAnUnknownNameKeepsIt) {
    m_pGui->Init();
    auto* p = base::mem::New<CDisplayObject>(base::mem::E_ALLOC_GUI);
    p->Init(CRntString("Icon"), nullptr);
    const int32_t iSlot = m_pGui->FindStage("PlayerHUD")->GetSceneSlot();
    EXPECT_TRUE(p->SetStringProperty(CRntString("StageID"), "playerhud"));
    EXPECT_EQ(p->GetLocal().m_iStage, iSlot);
    EXPECT_TRUE(p->SetStringProperty(CRntString("StageID"), "NoSuchStage")) << "handled";
    EXPECT_EQ(p->GetLocal().m_iStage, iSlot) << "kept";
    p->Release();
    base::mem::Delete(p);
}

TEST_F(GUIManagerTest, AScriptEventHandlerCallsTheNamedFunctionAndAnUnknownEventNeverRuns) {
    m_pGui->Init();
    ASSERT_EQ(luaL_dostring(L, "Handlers = {} function Handlers.OnActivated(o, name) Got = name end"), 0);
    auto* p = base::mem::New<CDisplayObject>(base::mem::E_ALLOC_GUI);
    p->Init(CRntString("Button"), nullptr);
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(p));
    EXPECT_EQ(CallMethod(p, L, "SetEventHandler", "ss", "activated", "Handlers.OnActivated"), 0);
    EXPECT_EQ(CallMethod(p, L, "SetEventHandler", "ss", "NoSuchEvent", "Handlers.OnActivated"), 0);
    GUI::SGUIEvent event(p, GUI::E_GUI_EVENT_ACTIVATED, nullptr);
    event.Dispatch();
    lua_getglobal(L, "Got");
    EXPECT_STREQ(lua_tostring(L, -1), "Activated");
    lua_settop(L, 0);
}

TEST_F(GUIManagerTest, AShakeSnapsToWholePixelsOfItsStage) {
    m_pGui->Init();  // slot 0: 1920 by 1080
    auto* p = base::mem::New<CDisplayObject>(base::mem::E_ALLOC_GUI);
    p->Init(CRntString("Shaken"), nullptr);
    p->SetStage(0);
    p->SetPos(CVector2D(0.25f, 0.5f));
    // "o" at t = 0.25 gives 0.5: 0.0005 off both axes, then down to a pixel.
    EXPECT_EQ(CallMethod(p, L, "Shake", "sff", "o", 0.001, 1.0), 0);
    p->Update(0.25f);
    EXPECT_NEAR(p->GetLocal().m_transform.m_fX, 479.0f / 1920.0f, 1e-6f);
    EXPECT_NEAR(p->GetLocal().m_transform.m_fY, 539.0f / 1080.0f, 1e-6f);
    p->Update(1.0f);
    EXPECT_TRUE(p->GetShakeFX()->IsActive()) << "idle";
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_fX, 0.25f);
    p->Release();
    base::mem::Delete(p);
}

}  // namespace
