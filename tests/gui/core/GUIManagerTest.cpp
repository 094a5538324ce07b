// The GUI manager against the engine (no device) and a script state over
// in-memory script files: Init's stages and screen scales, the guimanager
// script's import and its "OnDestroying", screens made by "<name>.Create",
// fonts, Sprite2D pools, weak references, the conversions and skins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/log/LogCapture.h"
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
#include "game/core/types/TypeRegistry.h"
#include "gui/core/DisplayObjectAnimationDef.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayObjectDef.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/DisplayObjectStateDef.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ShakeFX.h"
#include "gui/core/Skin.h"
#include "gui/core/Stage.h"
#include "gui/widgets/Label.h"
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
    // A null object becomes nil, so a script can test for it. Light userdata is a bare pointer
    // that Lua does not collect, so pushing an object hands over no ownership. The result is the
    // number of values pushed, one on either path.
    int PushDisplayObject(lua_State* pState, CDisplayObject* pObject) override {
        if (pObject == nullptr) lua_pushnil(pState);
        else lua_pushlightuserdata(pState, pObject);
        return 1;
    }
    // The function and its iArgs arguments must already lie on the stack. lua_pcall takes them off
    // and leaves one value, the result or the error message, which is popped on either path, so
    // the stack ends below where the function stood. False means either a script error or a result
    // that is no object; error text is copied in the first case alone.
    bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError, CDisplayObject*& pOut) override {
        pOut = nullptr;
        if (lua_pcall(pState, iArgs, 1, 0) != 0) {
            if (pszError != nullptr) LuaCopyErrorText(pState, pszError);
            lua_pop(pState, 1);
            return false;
        }
        // The type is checked before the pop, while the value is still on the stack. Nil fails the
        // check like a number does, so a script returning 42 gives false with pOut left null.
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
    // Lua will not free the container behind this pointer. The test that gets it back has to
    // destroy it or put it under the root.
    lua_pushlightuserdata(pState, pObject);
    return 1;
}

class GUIManagerTest : public ScriptStateFixture {
protected:
    // The order matters: the allocator is installed before the first New, the engine has its scene
    // manager before a viewport is set, and the base fixture runs before L is used. The manager is
    // fetched but not initialised here, so a test can still change the script files that Init will
    // read.
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        SetScreen(1920, 1080);
        ScriptStateFixture::SetUp();
        // The files are handed over by address, so a script that a test adds after this point,
        // even after Init, can still be imported.
        SetScriptFileAccess(&m_files);
        lua_register(L, "MakeContainer", MakeContainer);
        GUI::SetDisplayObjectScriptValues(&m_values);
        // The script writes into a GUIManager table without making one, so that table has to exist
        // before the script runs. OnDestroying appends to Trace instead of setting it, so a second
        // call would leave "destroyingdestroying" and fail the comparison with "destroying".
        Put("gui/scripts/guimanager",
            "GUIManager.loaded = true "
            "function GUIManager.OnDestroying() Trace = (Trace or '') .. 'destroying' end");
        m_pGui = CGUIManager::GetInstance();
    }
    // Taken down in reverse: the manager goes first, because its shut-down calls into the script
    // state and destroys engine items. The script values are unhooked next, as they point at a
    // member of this fixture. Some tests have already called Shutdown by now, so DestroyInstance
    // must also accept a manager that is shut down.
    void TearDown() override {
        CGUIManager::DestroyInstance();
        GUI::SetDisplayObjectScriptValues(nullptr);
        ScriptStateFixture::TearDown();
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
    // Sets the viewport of slot 0 alone, at the origin with the full depth range. The manager's
    // scales follow at Init or ApplyScreenSize, so a later change of size needs that call.
    static void SetScreen(int iWidth, int iHeight) {
        d3d9::D3DVIEWPORT9 viewport{0, 0, static_cast<uint32_t>(iWidth), static_cast<uint32_t>(iHeight), 0.0f, 1.0f};
        CEngine::GetInstance()->SetSceneSlotViewport(0, viewport);
    }
    // A script source under its path without the extension (stored as the precompiled name).
    void Put(const std::string& path, const std::string& source) {
        // A script asked for as "menus/main.lua" is therefore found under "menus/main.lc". Putting
        // the same path again replaces the earlier source.
        m_files.files[path + ".lc"] = CMemoryScriptFiles::SFile{source, 0};
    }

    CMemoryScriptFiles m_files;
    // The manager's calls into scripts reach this object through the pointer set in SetUp, so it
    // has to live until TearDown clears that pointer.
    CPointerScriptValues m_values;
    CGUIManager* m_pGui = nullptr;
};

// Follows one manager from Init through a change of screen size to Shutdown, after which the
// stages and the root are gone.
TEST_F(GUIManagerTest, InitMakesTheSevenStagesTheScalesAndImportsTheScript) {
    m_pGui->Init();
    struct SCase {
        const char* szName;
        int32_t iSlot;
        bool bEnabled;
    };
    // The slot numbers do not follow the order of the names, and slot 5 belongs to no stage. After
    // Init the two HUD stages alone are enabled.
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
    // An enabled stage also has its engine slot drawing: PlayerHUD sits in slot 6.
    EXPECT_TRUE(CEngine::GetInstance()->GetSceneSlot(6)->IsDrawEnabled());

    // The scales are the screen size over a design size of 1200 by 720: 1920 / 1200 = 1.6 and 1080
    // / 720 = 1.5.
    EXPECT_FLOAT_EQ(m_pGui->GetScreenScaleX(), 1.6f);
    EXPECT_FLOAT_EQ(m_pGui->GetScreenScaleY(), 1.5f);
    ASSERT_NE(m_pGui->GetRoot(), nullptr);
    EXPECT_TRUE(m_pGui->GetRoot()->GetName() == CRntString("Root"));
    EXPECT_EQ(Eval("GUIManager.loaded"), "true");

    // With the same design size, 1200 / 1200 = 1 and 360 / 720 = 0.5. The two axes scale
    // independently, so the aspect ratio is not kept.
    SetScreen(1200, 360);
    m_pGui->ApplyScreenSize();
    EXPECT_FLOAT_EQ(m_pGui->GetScreenScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(m_pGui->GetScreenScaleY(), 0.5f);

    m_pGui->Shutdown();
    EXPECT_EQ(Eval("Trace"), "destroying");
    EXPECT_EQ(m_pGui->GetStageCount(), 0);
    EXPECT_EQ(m_pGui->GetRoot(), nullptr);
}

// Init has to survive a missing script: it logs the fault and carries on, and the message manager
// does the same for its own script, which this fixture does not provide.
TEST_F(GUIManagerTest, MissingGUIAndMessageScriptsAreNamed) {
    // Erased before Init, since that is where the import happens. The stored name ends in ".lc",
    // while the log names the ".lua" path that was asked for.
    m_files.files.erase("gui/scripts/guimanager.lc");
    // The capture must exist before Init, or the first of the two lines would be missed.
    base::log::CLogCapture lines("gui");
    m_pGui->Init();
    m_pGui->CreateMessageManager();
    EXPECT_NE(lines.Text().find("the GUI script \"gui/scripts/guimanager.lua\" did not load; the menus have no skin"),
              std::string::npos)
        << lines.Text();
    EXPECT_NE(
        lines.Text().find("the message script \"gui/scripts/messagemanager.lua\" did not load; no message has a style"),
        std::string::npos)
        << lines.Text();
    m_pGui->Shutdown();
}

TEST_F(GUIManagerTest, ShowingAStageTurnsItsSlotOn) {
    m_pGui->Init();
    engine::scene::CSceneSlot* pSlot = CEngine::GetInstance()->GetSceneSlot(0);
    // Drawing is switched off first, so that the check below proves ShowStage switched it on. The
    // stage itself starts disabled after Init.
    pSlot->SetDrawEnabled(false);
    m_pGui->ShowStage("Scene");
    EXPECT_TRUE(m_pGui->FindStage("Scene")->IsEnabled());
    EXPECT_TRUE(pSlot->IsDrawEnabled());
    m_pGui->ShowStage("NoSuchStage");  // nothing
    EXPECT_EQ(m_pGui->GetStageCount(), 7);
}

// CreateScriptComponent imports the file, takes the table named after its base name and calls
// Create in it. The light userdata that Create returns comes back through CPointerScriptValues and
// is held in a weak reference.
TEST_F(GUIManagerTest, ScriptComponentsComeFromTheLibrarysCreate) {
    m_pGui->Init();
    Put("menus/main", "function main.Create(name) Seen = name return MakeContainer(name) end");
    // This component also gets a property table. Width goes in as 3.0f and prints as 3, so Seen
    // becomes "P1:3".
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
    // The container was not put in the tree, so nothing else would destroy it.
    CGUIManager::DestroyDisplayObject(main.Get());
    EXPECT_FALSE(main.IsAlive()) << "the reference reads dead once the object went";

    // Null results: a missing file, no Create, a result that is no object, a script error.
    for (const char* szPath :
         {"menus/missing.lua", "gui/scripts/nocreate.lua", "gui/scripts/plain.lua", "gui/scripts/broken.lua"})
        EXPECT_FALSE(m_pGui->CreateScriptComponent(szPath, "x").IsAlive()) << szPath;

    CProps props;
    props.SetFloat("Width", 3.0f);
    // This form takes a bare library name, "panel", and finds it under gui/scripts, whereas the
    // calls above pass a path with its extension.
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
    // The object comes back without a name or a parent; Init and AddChild follow as separate
    // steps.
    CDisplayObject* pMade = CGUIManager::CreateDisplayObjectOfType(CDisplayObjectContainer::GetStaticType());
    ASSERT_NE(pMade, nullptr);
    EXPECT_TRUE(pMade->IsA(CDisplayObjectContainer::GetStaticType()));
    // A type outside the display object family gives null, as does a null type, so a caller must
    // check the result before using it.
    EXPECT_EQ(CGUIManager::CreateDisplayObjectOfType(CTypedObject::GetStaticType()), nullptr) << "not a display object";
    EXPECT_EQ(CGUIManager::CreateDisplayObjectOfType(nullptr), nullptr);

    pMade->Init(CRntString("Panel"), nullptr);
    CDisplayObjectContainer* pRoot = m_pGui->GetRoot();
    ASSERT_TRUE(pRoot->AddChild(pMade));
    GUI::CDisplayObjectRef ref(pMade);
    // Destroying an object also takes it off its parent's list. Otherwise the root would keep a
    // dangling child, and the lookup by name below would find it.
    CGUIManager::DestroyDisplayObject(pMade);
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(pRoot->FindChild(CRntString("Panel")), nullptr) << "its parent no longer lists it";
}

// Initialised display objects are counted live until released; a new child or a sort key marks
// the draw order, which the next update assigns again.
TEST_F(GUIManagerTest, LiveObjectsAreCountedAndTheDisplayListMarksTheDrawOrder) {
    m_pGui->Init();
    // Counts are compared with this value rather than with fixed numbers, because Init may already
    // have made objects of its own.
    const int32_t iBefore = m_pGui->GetLiveObjectCount();
    // This update clears the mark left by Init, so the next time it is set, AddChild must be the
    // cause.
    m_pGui->Update(0.0f);
    ASSERT_FALSE(m_pGui->IsDrawOrderDirty());
    CDisplayObject* pPanel = CGUIManager::CreateDisplayObjectOfType(CDisplayObjectContainer::GetStaticType());
    ASSERT_NE(pPanel, nullptr);
    pPanel->Init(CRntString("Panel"), nullptr);
    EXPECT_EQ(m_pGui->GetLiveObjectCount(), iBefore + 1);
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pPanel));
    EXPECT_TRUE(m_pGui->IsDrawOrderDirty());
    m_pGui->Update(0.0f);
    EXPECT_FALSE(m_pGui->IsDrawOrderDirty());
    // The child gets a smaller draw order than its parent, so the numbers rise from the children
    // towards the root.
    EXPECT_LT(pPanel->GetDrawOrder(), m_pGui->GetRoot()->GetDrawOrder());
    pPanel->SetSortKeyOverride(5, false);
    EXPECT_TRUE(m_pGui->IsDrawOrderDirty());
    CGUIManager::DestroyDisplayObject(pPanel);
    EXPECT_EQ(m_pGui->GetLiveObjectCount(), iBefore);
}

// A font name leads to a file, and the engine items belong to the file and slot, not to the name.
// Asking for (a, 3) through Title or Body gives the same item, and pointing Title at file b leaves
// Body's items alone.
TEST_F(GUIManagerTest, FontsKeepTheirFirstEngineItemsPerFile) {
    m_pGui->Init();
    m_pGui->AddFont("Title", "fonts/a.bcfnt", "Small", 1, false);
    engine::items::hud::CFont* pFirst = m_pGui->GetEngineFont("Title", 3);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetSceneSlot(), 3);
    EXPECT_NE(m_pGui->GetEngineFont("Title", 0), pFirst) << "one item per slot";

    m_pGui->AddFont("Body", "fonts/a.bcfnt", "", 0, false);
    EXPECT_EQ(m_pGui->GetEngineFont("Body", 3), pFirst) << "a second font of the same file shares the items";

    // Adding a known name again redirects it: Title now leads to file b, so its slot 3 item
    // differs from pFirst, which Body still reaches.
    m_pGui->AddFont("Title", "fonts/b.bcfnt", "Big", 2, true);
    EXPECT_TRUE(m_pGui->GetFontFile("Title") == CRntString("fonts/b.bcfnt"));
    EXPECT_TRUE(m_pGui->GetFontSecondName("Title") == CRntString("Big"));
    EXPECT_EQ(m_pGui->GetEngineFont("Body", 3), pFirst) << "the first file's items stay";
    EXPECT_NE(m_pGui->GetEngineFont("Title", 3), pFirst);

    EXPECT_TRUE(m_pGui->GetFontFile("Unknown").IsEmpty());
    EXPECT_EQ(m_pGui->GetEngineFont("Unknown", 0), nullptr);
    // A known font still gives null for slot 8; 7 is the highest slot that a stage uses. An empty
    // file name likewise gives no item, even though the font was added.
    EXPECT_EQ(m_pGui->GetEngineFont("Title", 8), nullptr);
    m_pGui->AddFont("Empty", "", "", 0, false);
    EXPECT_EQ(m_pGui->GetEngineFont("Empty", 0), nullptr);

    // The id is read while the font is alive, because pFirst must not be used after Shutdown. The
    // item is then looked up by id, which needs no valid pointer.
    const uint32_t uId = pFirst->GetId();
    m_pGui->Shutdown();
    CEngine::GetInstance()->ClearItems(0);
    EXPECT_EQ(CEngine::GetInstance()->FindItem(uId), nullptr) << "shut-down destroys the engine fonts";
}

// m_uCount is the number of sprites waiting in the pool. It starts at the capacity, falls as
// sprites are taken and rises as they are released.
TEST_F(GUIManagerTest, SpritePoolsHandOutAndTakeBackUpToTheirCapacity) {
    m_pGui->Init();
    m_pGui->CreateSprite2DPool("gui/textures/dot.bctex", 2);
    // The name is already in use, so the 5 is ignored and the pool keeps its capacity of 2.
    m_pGui->CreateSprite2DPool("gui/textures/dot.bctex", 5);
    const CGUIManager::SSprite2DPool* pPool = m_pGui->FindSprite2DPool("gui/textures/dot.bctex");
    ASSERT_NE(pPool, nullptr);
    EXPECT_EQ(pPool->m_uCapacity, 2u) << "a second pool of the name changes nothing";
    EXPECT_EQ(pPool->m_uCount, 2u);
    EXPECT_EQ(m_pGui->GetLargestPoolFill(), 2u);

    // Taking a sprite also assigns it to the slot asked for, here 4. Two takes empty the pool, and
    // a third gives null instead of making a new sprite.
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

    // No pool exists for this texture, so releasing the sprite destroys it, and the count of the
    // other pool stays at 2. Its id is kept because the pointer is dead afterwards.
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
    // The repeated name is dropped and the first arrivals keep their order, which gives
    // "ui/click", "ui/back".
    for (const char* szName : {"ui/click", "ui/back", "ui/click"}) m_pGui->PrefetchPersistentSound(szName);
    ASSERT_EQ(m_pGui->GetPersistentSounds().GetCount(), 2u);
    EXPECT_TRUE(m_pGui->GetPersistentSounds()[1] == CRntString("ui/back"));
    m_pGui->Shutdown();
    EXPECT_EQ(m_pGui->GetPersistentSounds().GetCount(), 0u);
}

// Each row calls one conversion through a member pointer with slot 0. "Screen" values run from 0
// to 1 across the slot, and design values run over 1200 by 720.
TEST_F(GUIManagerTest, ConversionsOverTheSlotSize) {
    m_pGui->Init();  // 1920 by 1080: scales 1.6 and 1.5
    struct SCase {
        const char* szName;
        CVector2D (CGUIManager::*pfn)(const CVector2D&, int32_t) const;
        CVector2D in;
        CVector2D out;
    };
    // k is 1.125, the height of the centred space when its width is 2. Its top edge is then at
    // -0.5625 and its left edge at -1.
    const float k = 2.0f * 1080.0f / 1920.0f;
    // ScreenToPixels rounds down: 0.5004 * 1920 = 960.77 gives 960, and 0.9999 * 1080 = 1079.89
    // gives 1079. SnapToPixels rounds up and stays in screen units: 0.5001 * 1920 = 960.19 gives
    // 961 / 1920.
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
        // One pixel is about 0.00052 of the width, more than the tolerance of 0.0001, so a snap
        // that is off by a single pixel still fails.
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
    // The same letters go into the record and steer how the values are written, so they must match
    // the arguments in number, order and kind: "sff" goes with one string and two numbers.
    SScriptCallArgs args;
    std::strncpy(args.m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
    args.m_values.WriteFormatUnchecked(szLetters, values...);
    return p->CallScriptMethod(CRntString(szMethod), &args, pState);
}

TEST_F(GUIManagerTest, StageIDFindsTheStageByNameAndAnUnknownNameKeepsIt) {
    m_pGui->Init();
    auto* p = base::mem::New<CDisplayObject>(base::mem::E_ALLOC_GUI);
    p->Init(CRntString("Icon"), nullptr);
    // The property is given as a stage name but kept as a slot number, here 6 for PlayerHUD.
    const int32_t iSlot = m_pGui->FindStage("PlayerHUD")->GetSceneSlot();
    EXPECT_TRUE(p->SetStringProperty(CRntString("StageID"), "playerhud"));
    EXPECT_EQ(p->GetLocal().m_iStage, iSlot);
    // True says that the property was recognised, not that the stage exists; a caller cannot learn
    // of a bad name from the result.
    EXPECT_TRUE(p->SetStringProperty(CRntString("StageID"), "NoSuchStage")) << "handled";
    EXPECT_EQ(p->GetLocal().m_iStage, iSlot) << "kept";
    // This object was not added to the root, so the test has to release it and free its memory
    // itself.
    p->Release();
    base::mem::Delete(p);
}

TEST_F(GUIManagerTest, AScriptEventHandlerCallsTheNamedFunctionAndAnUnknownEventNeverRuns) {
    m_pGui->Init();
    ASSERT_EQ(luaL_dostring(L, "Handlers = {} function Handlers.OnActivated(o, name) Got = name end"), 0);
    auto* p = base::mem::New<CDisplayObject>(base::mem::E_ALLOC_GUI);
    p->Init(CRntString("Button"), nullptr);
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(p));
    // The event name is matched without regard to case and the dotted function name is resolved
    // through its table. The unknown event in the next call also returns 0, so a script gets no
    // sign of the mistake.
    EXPECT_EQ(CallMethod(p, L, "SetEventHandler", "ss", "activated", "Handlers.OnActivated"), 0);
    EXPECT_EQ(CallMethod(p, L, "SetEventHandler", "ss", "NoSuchEvent", "Handlers.OnActivated"), 0);
    GUI::SGUIEvent event(p, GUI::E_GUI_EVENT_ACTIVATED, nullptr);
    event.Dispatch();
    lua_getglobal(L, "Got");
    // The handler gets the event's own spelling, "Activated", and not the "activated" it was
    // registered with.
    EXPECT_STREQ(lua_tostring(L, -1), "Activated");
    lua_settop(L, 0);
}

TEST_F(GUIManagerTest, AShakeSnapsToWholePixelsOfItsStage) {
    m_pGui->Init();  // slot 0: 1920 by 1080
    auto* p = base::mem::New<CDisplayObject>(base::mem::E_ALLOC_GUI);
    p->Init(CRntString("Shaken"), nullptr);
    // The stage decides whose pixels the shake snaps to, so it is set before the first update.
    p->SetStage(0);
    p->SetPos(CVector2D(0.25f, 0.5f));
    // "o" at t = 0.25 gives 0.5: 0.0005 off both axes, then down to a pixel.
    EXPECT_EQ(CallMethod(p, L, "Shake", "sff", "o", 0.001, 1.0), 0);
    p->Update(0.25f);
    // The offset is subtracted: (0.25 - 0.0005) * 1920 = 479.04 gives pixel 479, and (0.5 -
    // 0.0005) * 1080 = 539.46 gives pixel 539.
    EXPECT_NEAR(p->GetLocal().m_transform.m_fX, 479.0f / 1920.0f, 1e-6f);
    EXPECT_NEAR(p->GetLocal().m_transform.m_fY, 539.0f / 1080.0f, 1e-6f);
    // This brings the total to 1.25, past the shake's length of 1.0. The position must return to
    // exactly 0.25, with no offset or snapping left behind.
    p->Update(1.0f);
    EXPECT_TRUE(p->GetShakeFX()->IsActive()) << "idle";
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_fX, 0.25f);
    p->Release();
    base::mem::Delete(p);
}

}  // namespace

// ---- Skins: item types built by dotted path, applied to objects and their children

namespace skin_test {

using base::global::CRntVector;
using GUI::CDisplayObjectDef;
using GUI::CSkin;

// The property set is made on the GUI heap and passed on to CreateItemTypeDef; the tests do not
// delete it afterwards.
CProps* Props(const char* szName, const char* szValue) {
    auto* pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
    pProps->AddString(CRntString(szName), szValue);
    return pProps;
}

CProps* FloatProps(const char* szName, float fValue) {
    auto* pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
    pProps->AddFloat(CRntString(szName), fValue);
    return pProps;
}

class SkinTest : public GUIManagerTest {
protected:
    // The types are registered so that class names in item types, such as "CLabel", can be turned
    // into objects. Unlike the base fixture, this one calls Init as well, so its tests start with
    // a running manager.
    void SetUp() override {
        GUIManagerTest::SetUp();
        RegisterAllTypes();
        m_pGui->Init();
    }
    // The manager and its objects go before the type registry, which their types come from.
    void TearDown() override {
        GUIManagerTest::TearDown();
        ShutdownTypeRegistry();
    }
    // A global that was never set reads as nil, which lua_tointeger turns into 0, so this also
    // works before the first import.
    int SkinLoads() {
        lua_getglobal(L, "SkinLoads");
        const int iLoads = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return iLoads;
    }
    // Init comes before AddChild and picks up the default skin, so a test must create its skin
    // before calling this. The parent takes care of the object from then on. The result is the
    // base type; callers that need T cast it back.
    template <class T>
    static CDisplayObject* Make(const char* szName, CDisplayObjectContainer* pParent) {
        auto* p = base::mem::New<T>(base::mem::E_ALLOC_GUI);
        p->Init(CRntString(szName), nullptr);
        EXPECT_TRUE(pParent->AddChild(p));
        return p;
    }
};

TEST_F(SkinTest, ItemTypesAndChildDefinitionsComeFromDottedPaths) {
    CSkin* pSkin = m_pGui->CreateSkin("Main");
    ASSERT_NE(pSkin, nullptr);
    CDisplayObjectDef* pButton = pSkin->CreateItemTypeDef(CRntString("Button"), CRntString(""), Props("Text", "A"));
    ASSERT_NE(pButton, nullptr);
    // Item type names ignore case at the top level, so "BUTTON" clashes with "Button". The first
    // definition keeps its empty class name and its text "A".
    EXPECT_EQ(pSkin->CreateItemTypeDef(CRntString("BUTTON"), CRntString("CLabel"), Props("Text", "B")), nullptr)
        << "a second definition of an item type changes nothing";
    EXPECT_EQ(pSkin->FindItemType(CRntString("button")), pButton);
    EXPECT_TRUE(pButton->GetClassName().IsEmpty());
    const char* pText = nullptr;
    EXPECT_TRUE(pButton->GetProps()->GetStringPtr(CRntString("Text"), pText, false));
    EXPECT_STREQ(pText, "A");

    // Below the top level, a repeated name is not refused: both Label definitions are kept under
    // Button, in order, and both can be applied to the same child.
    CDisplayObjectDef* pFirst = pSkin->CreateItemTypeDef(CRntString("Button.Label"), CRntString("CLabel"), nullptr);
    CDisplayObjectDef* pSecond = pSkin->CreateItemTypeDef(CRntString("button.label"), CRntString(""), nullptr);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pButton->GetChildDefs().GetCount(), 2) << "the same name twice";
    EXPECT_EQ(pSecond->GetParent(), pButton);
    CDisplayObjectDef* pDeep = pSkin->CreateItemTypeDef(CRntString("Button.Label.Glyph"), CRntString(""), nullptr);
    ASSERT_NE(pDeep, nullptr);
    EXPECT_EQ(pDeep->GetParent(), pFirst) << "later paths go below the first of the name";

    // Missing steps in a path are not created on the way. Both calls give null and add nothing, so
    // pFirst still has Glyph as its one child.
    EXPECT_EQ(pSkin->CreateItemTypeDef(CRntString("Button.Missing.Glyph"), CRntString(""), nullptr), nullptr);
    EXPECT_EQ(pSkin->CreateItemTypeDef(CRntString("Missing.Label"), CRntString(""), Props("Text", "C")), nullptr);
    EXPECT_EQ(pFirst->GetChildDefs().GetCount(), 1);

    // On-enter tracks make their state and its animation, named after the state.
    CRntVector<int32_t> frames;
    // Frames and values are parallel lists: entry i of one belongs to entry i of the other, here
    // frame 0 with 0.5.
    frames.PushBack(0);
    CRntVector<float> values;
    values.PushBack(0.5f);
    ASSERT_NE(pSkin->CreateItemTypeDef(CRntString("Panel"), CRntString(""), nullptr), nullptr);
    EXPECT_TRUE(pSkin->AddOnEnterAnimationTrack<float>(CRntString("Button"), CRntString("Selected"),
                                                       CRntString("ColorA"), frames, values));
    EXPECT_TRUE(pSkin->AddOnEnterAnimationTrack<float>(CRntString("Panel"), CRntString("selected"),
                                                       CRntString("Label:ColorA"), frames, values));
    EXPECT_FALSE(pSkin->AddOnEnterAnimationTrack<float>(CRntString("Button.Label"), CRntString("Selected"),
                                                        CRntString("ColorA"), frames, values))
        << "top-level item types only";
    GUI::CDisplayObjectStateDef* pState = pButton->FindStateDef(CRntString("SELECTED"));
    ASSERT_NE(pState, nullptr);
    ASSERT_NE(pState->GetOnEnterAnimation(), nullptr);
    // State names are matched without regard to case, while the animation keeps the spelling that
    // made the state.
    EXPECT_STREQ(pState->GetOnEnterAnimation()->GetName().CStr(), "Selected");
    EXPECT_NE(pSkin->FindItemType(CRntString("Panel"))->FindStateDef(CRntString("Selected"))->GetOnEnterAnimation(),
              pState->GetOnEnterAnimation())
        << "each item type has its own";
}

TEST_F(SkinTest, ApplyingAnItemTypeConfiguresAndMakesChildren) {
    CSkin* pSkin = m_pGui->CreateSkin("Main");
    m_pGui->SetDefaultSkin("NoSuchSkin");
    EXPECT_EQ(m_pGui->GetDefaultSkin(), pSkin) << "the first skin is the default";
    // A child definition without a class can configure an existing child of that name but cannot
    // make one. Title appears twice to set X and Y separately, Icon has a class and can be made,
    // and Nameless and Bogus must produce nothing.
    pSkin->CreateItemTypeDef(CRntString("Entry"), CRntString(""), FloatProps("ScaleX", 2.0f));
    pSkin->CreateItemTypeDef(CRntString("Entry.Title"), CRntString(""), FloatProps("X", 0.25f));
    pSkin->CreateItemTypeDef(CRntString("Entry.Title"), CRntString(""), FloatProps("Y", 0.5f));
    pSkin->CreateItemTypeDef(CRntString("Entry.Icon"), CRntString("CDisplayObject"), FloatProps("SizeX", 0.125f));
    pSkin->CreateItemTypeDef(CRntString("Entry.Nameless"), CRntString(""), nullptr);
    pSkin->CreateItemTypeDef(CRntString("Entry.Bogus"), CRntString("CNoSuchClass"), nullptr);
    pSkin->CreateItemTypeDef(CRntString("Other"), CRntString(""), nullptr);

    CDisplayObjectContainer* pRoot = m_pGui->GetRoot();
    auto* pEntry = static_cast<CDisplayObjectContainer*>(Make<CDisplayObjectContainer>("Entry", pRoot));
    // Title has to exist before the item type is set, because applying the type looks for children
    // by name at that moment.
    CDisplayObject* pTitle = Make<CDisplayObject>("Title", pEntry);
    EXPECT_EQ(pEntry->GetSkin(), pSkin) << "the default skin is taken at Init";
    pEntry->SetSkinItemTypeName(CRntString("ENTRY"));

    EXPECT_FLOAT_EQ(pEntry->GetLocal().m_transform.m_fScaleX, 2.0f);
    EXPECT_FLOAT_EQ(pTitle->GetLocal().m_transform.m_fX, 0.25f) << "both child definitions, in order";
    EXPECT_FLOAT_EQ(pTitle->GetLocal().m_transform.m_fY, 0.5f);
    CDisplayObjectDef* pEntryDef = pSkin->FindItemType(CRntString("Entry"));
    // Index 1 is the second Title definition, the later of the two applied.
    EXPECT_EQ(pTitle->GetAppliedSkinItemType(), pEntryDef->GetChildDefs().GetNodeAt(1)->m_value)
        << "the second stays applied";
    EXPECT_FALSE(pTitle->IsCreatedBySkin());
    CDisplayObject* pIcon = pEntry->FindChild(CRntString("Icon"));
    ASSERT_NE(pIcon, nullptr);
    EXPECT_TRUE(pIcon->IsCreatedBySkin());
    EXPECT_FLOAT_EQ(pIcon->GetLocal().m_transform.m_fSizeX, 0.125f);
    EXPECT_EQ(pEntry->FindChild(CRntString("Nameless")), nullptr) << "no class";
    EXPECT_EQ(pEntry->FindChild(CRntString("Bogus")), nullptr) << "not a class";

    // Another item type: the made child goes, the own child keeps its values but not the definition.
    GUI::CDisplayObjectRef icon(pIcon);
    pEntry->SetSkinItemTypeName(CRntString("Other"));
    EXPECT_FALSE(icon.IsAlive());
    EXPECT_EQ(pEntry->FindChild(CRntString("Title")), pTitle);
    EXPECT_EQ(pTitle->GetAppliedSkinItemType(), nullptr);
    EXPECT_EQ(pEntry->GetAppliedSkinItemType(), pSkin->FindItemType(CRntString("Other")));

    // A destroyed skin is forgotten by every object and as the default.
    pEntry->SetSkinItemTypeName(CRntString("Entry"));
    ASSERT_NE(pEntry->FindChild(CRntString("Icon")), nullptr);
    m_pGui->DestroySkin("main");
    EXPECT_EQ(m_pGui->FindSkin("Main"), nullptr);
    EXPECT_EQ(m_pGui->GetDefaultSkin(), nullptr);
    EXPECT_EQ(pEntry->GetSkin(), nullptr);
    EXPECT_EQ(pEntry->GetAppliedSkinItemType(), nullptr);
    EXPECT_EQ(pEntry->FindChild(CRntString("Icon")), nullptr);
}

TEST_F(SkinTest, ItemTypesThatSwitchToEachOtherStopNesting) {
    CSkin* pSkin = m_pGui->CreateSkin("Main");
    // Applying First sets SkinItemType to Second, whose own properties set it back to First. The
    // nesting has to stop by itself; which of the two stays applied is left open, but First's
    // ScaleX of 2 must have arrived.
    CProps* pFirst = Props("SkinItemType", "Second");
    pFirst->AddFloat(CRntString("ScaleX"), 2.0f);
    pSkin->CreateItemTypeDef(CRntString("First"), CRntString(""), pFirst);
    pSkin->CreateItemTypeDef(CRntString("Second"), CRntString(""), Props("SkinItemType", "First"));
    CDisplayObject* p = Make<CDisplayObject>("Ring", m_pGui->GetRoot());
    p->SetSkinItemTypeName(CRntString("First"));
    EXPECT_NE(p->GetAppliedSkinItemType(), nullptr) << "no endless recursion";
    EXPECT_FLOAT_EQ(p->GetLocal().m_transform.m_fScaleX, 2.0f);
}

TEST_F(SkinTest, AStateAnimationOfTheSkinPlaysWhenTheObjectIsSelected) {
    CSkin* pSkin = m_pGui->CreateSkin("Main");
    pSkin->CreateItemTypeDef(CRntString("Entry"), CRntString(""), nullptr);
    CRntVector<int32_t> frames;
    frames.PushBack(0);
    // Two keys, frame 0 with value 0 and frame 9 with value 1, so the start and the end of the
    // animation can be told apart.
    frames.PushBack(9);
    CRntVector<float> values;
    values.PushBack(0.0f);
    values.PushBack(1.0f);
    ASSERT_TRUE(pSkin->AddOnEnterAnimationTrack<float>(CRntString("Entry"), CRntString("Selected"),
                                                       CRntString("ColorG"), frames, values));
    CDisplayObject* pEntry = Make<CDisplayObject>("Entry", m_pGui->GetRoot());
    pEntry->SetSkinItemTypeName(CRntString("Entry"));
    ASSERT_NE(pEntry->GetStateMachine(), nullptr);
    // The object is made focusable before it is given the focus. Focus moves it to the Selected
    // state, whose on-enter animation was added above.
    pEntry->SetFocusable(true);
    m_pGui->SetFocused(pEntry, false);
    // A step of zero shows the first key without moving on; the step of 1.0 below then runs past
    // frame 9 and ends on the last value.
    m_pGui->GetRoot()->Update(0.0f);
    EXPECT_FLOAT_EQ(pEntry->GetGlobals().m_transform.m_color.g, 0.0f) << "the first frame";
    m_pGui->GetRoot()->Update(1.0f);
    EXPECT_FLOAT_EQ(pEntry->GetGlobals().m_transform.m_color.g, 1.0f) << "the last frame";
    EXPECT_EQ(pEntry->GetAnimations().GetCount(), 0u) << "over";
    EXPECT_FLOAT_EQ(pEntry->GetLocal().m_transform.m_color.g, 1.0f) << "the local colour stays";
}

TEST_F(SkinTest, ALabelOfTheDefaultSkinsStyleTakesItsStageAndFont) {
    m_pGui->AddFont("BigFont", "fonts/big.bcfnt", "", 0, false);
    CSkin* pSkin = m_pGui->CreateSkin("Main");
    CProps* pProps = Props("StageID", "Up");
    pProps->AddString(CRntString("Font"), "BigFont");
    pSkin->CreateItemTypeDef(CRntString("BigDescriptionLabel"), CRntString(""), pProps);
    auto* pLabel = static_cast<GUI::CLabel*>(Make<GUI::CLabel>("AutoSaveLabel", m_pGui->GetRoot()));
    pLabel->SetSkinItemTypeName(CRntString("BigDescriptionLabel"));
    // The stage set by the skin is a local value; the update carries it into the globals that are
    // checked next.
    m_pGui->GetRoot()->Update(0.0f);
    EXPECT_EQ(pLabel->GetGlobals().m_iStage, m_pGui->FindStage("Up")->GetSceneSlot());
    EXPECT_STREQ(pLabel->GetFontName().CStr(), "BigFont");
    EXPECT_NE(pLabel->GetFont(), nullptr);
}

TEST_F(SkinTest, LoadingASkinImportsItsScriptOnlyWhileItIsMissing) {
    // The script counts its own runs and creates no skin, so after the first LoadSkin the skin is
    // still missing and the test makes it by hand.
    Put("gui/scripts/menuskin", "SkinLoads = (SkinLoads or 0) + 1");
    m_pGui->LoadSkin("menuskin");
    EXPECT_EQ(SkinLoads(), 1);
    m_pGui->CreateSkin("MenuSkin");
    m_pGui->CreateSkin("Second");
    EXPECT_STREQ(m_pGui->GetDefaultSkin()->GetName().CStr(), "MenuSkin");
    m_pGui->SetDefaultSkin("second");
    EXPECT_STREQ(m_pGui->GetDefaultSkin()->GetName().CStr(), "Second");
    EXPECT_EQ(m_pGui->CreateSkin("SECOND"), nullptr);
    // The skin now exists, so its script is not run again. "Missing" has neither a skin nor a
    // script and must fail quietly, which leaves the count at 1.
    m_pGui->LoadSkin("MenuSkin");
    m_pGui->LoadSkin("Missing");
    EXPECT_EQ(SkinLoads(), 1);
}

}  // namespace skin_test
