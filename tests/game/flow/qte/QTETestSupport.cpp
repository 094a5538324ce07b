// The fake world of the quick-time-event tests.
#include "QTETestSupport.h"

#include <lua.hpp>

#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/qte/EQTEDisplayType.h"
#include "game/flow/qte/IQTEHost.h"
#include "game/world/charclass/CharClass.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/ProgressBar.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "tests/support/charclass/ClassFromSource.h"

// Sets up the surroundings a QTE test runs in and records what the QTE code does to them. SetUp
// points this pointer at the fixture's world and installs the file-level fakes, which write
// observers, slow-motion scales, started actions and screen flags through it. The fixture's
// helpers then drive one owner entity: they put it at a frame, start a QTE on it and push pad
// events. TearDown clears the pointer last, because objects released on the way still report here.
SFakeQTEWorld* g_pWorld = nullptr;

namespace {

class CFakeRegistry : public IEntityRegistry {
public:
    // Only GetPlayer can give an entity, the one SetUp stores; a lookup by name finds nothing and
    // a destroy request is dropped.
    void DestroyEntity(CEntity*) override {}
    CEntity* FindEntity(const base::global::CRntString&) const override { return nullptr; }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    CEntity* GetPlayer() override { return m_pPlayer; }
    CEntity* m_pPlayer = nullptr;
};
CFakeRegistry g_Registry;

class CFakePadRegistry : public IPadObserverRegistry {
public:
    void AddObserver(SPadObserverData* p) override {
        // A pointer already in the list is not added twice, so the size of the list counts
        // distinct observers.
        for (SPadObserverData* q : g_pWorld->observers)
            if (q == p) return;
        g_pWorld->observers.push_back(p);
    }
    void RemoveObserver(SPadObserverData* p) override {
        // A removal may come when no test world is set; it is then ignored. AddObserver has no
        // such check and needs the world.
        if (g_pWorld == nullptr) return;
        std::erase(g_pWorld->observers, p);
    }
};
CFakePadRegistry g_PadRegistry;

class CFakeHost : public IQTEHost {
public:
    // Only the scale is recorded, in call order; the second argument is dropped.
    void SetSlomo(float fScale, float) override { g_pWorld->slomo.push_back(fScale); }
};
CFakeHost g_Host;

// Connected and focused, but with no button held and all axes at zero. Test input goes through
// QTETest::Event instead, so polling this pad adds nothing to it.
class CFakePad : public input::IPad {
public:
    void Init() override {}
    void Shutdown() override {}
    void Update(float) override {}
    bool IsAvailable() const override { return true; }
    bool IsButtonHeld(uint32_t, int) const override { return false; }
    bool IsButtonPressed(uint32_t, int) const override { return false; }
    bool IsButtonReleased(uint32_t, int) const override { return false; }
    float GetAxis(uint32_t, int) const override { return 0.0f; }
    const char* GetDeviceName(int) const override { return g_pWorld->sFocusedDevice.c_str(); }
    int GetMaxDevices() const override { return 4; }
    bool IsDeviceConnected(int) const override { return true; }
    bool HasFocusedDevice() const override { return true; }
    void Vibrate(float, float, float) override {}
    void StopVibration() override {}
    void PauseVibration() override {}
    void RestoreVibration() override {}
    void SetVibrationEnabled(bool) override {}
    void UpdateVibration(float) override {}
};
CFakePad g_Pad;

// Each action runs 1000 frames (some 10 or none) with a plain event at frame 0 and a start
// event naming it.
std::string ClassSource() {
    std::string source = "class Hero\n";
    // The escaped quotes are part of the generated text, because that name contains a space.
    const std::pair<const char*, int32_t> kActions[] = {
        {"qte", 1000},          {"qte10", 10},     {"qte0", 0},       {"Win", 1000},           {"Lose", 1000},
        {"Sprint", 1000},       {"Stumble", 1000}, {"BlockUp", 1000}, {"CounterDirect", 1000}, {"CounterHitA", 1000},
        {"\"Fall Down\"", 1000}};
    for (const auto& [szName, iFrames] : kActions) {
        source +=
            std::string("anim ") + szName + " " + std::to_string(iFrames) + " \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n";
        source += "event 0 Mark\nprop N i 1\n";
        // The Name property is what CTestQTECallbacks reads back: starting "Win" fires this event
        // at frame 0 and adds "Win" to the world's actions.
        source += std::string("event 0 Start\nprop \"Launch On Start Animation\" b 1\nprop Name s ") + szName + "\n";
    }
    return source;
}

}  // namespace

// Records the name of each start event into the world.
class CTestQTECallbacks : public CCallbacksComponent {
    DECLARE_TYPE(CTestQTECallbacks, CCallbacksComponent)
public:
    bool OnCallback(CProps& params) override {
        base::global::CRntString sName("");
        // Events without a Name, such as Mark, are not recorded, yet they still return true like
        // the others.
        if (g_pWorld != nullptr && params.GetString(base::global::CRntString("Name"), sName, false))
            g_pWorld->actions.emplace_back(sName.CStr());
        return true;
    }
    using CCallbacksComponent::OnCallback;
};
DEFINE_TYPE(CTestQTECallbacks) {}

namespace {

// The returned pointer lets the fixture keep the component at hand. After the last component of an
// entity the caller runs UpdateComponentCache, as SetUp does for both the owner and the player.
template <class T>
T* AddOwnerComponent(CEntity& owner, const char* szKey) {
    T* pComponent = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
    pComponent->Setup(base::global::CRntString(szKey), 0, 0.0f);
    owner.AddComponent(pComponent);
    return pComponent;
}

SFakeElement* AddElement(const std::string& sName, uint32_t uTypes, GUI::CDisplayObjectContainer* pParent) {
    auto* p = base::mem::New<SFakeElement>(base::mem::E_ALLOC_GUI);
    p->Init(base::global::CRntString(sName.c_str()), nullptr);
    // A mask with one bit per display type, which is why callers pass 1u shifted by the enum value
    // and not the value itself.
    p->uTypes = uTypes;
    pParent->AddChild(p);
    return p;
}

void AddSprite(const char* szName, GUI::CDisplayObjectContainer* pParent) {
    auto* p = base::mem::New<SFakeSprite>(base::mem::E_ALLOC_GUI);
    p->Init(base::global::CRntString(szName), nullptr);
    p->SetAutosize(false);
    pParent->AddChild(p);
}

// Script function QTETest_MakeScreen(name): the QTE screen with its icons, the
// hold sprite and the turning stick, not in the tree.
int MakeScreen(lua_State* pState) {
    constexpr uint32_t kContainer = 1u << E_QTE_DISPLAY_CONTAINER;
    auto* pScreen = base::mem::New<SFakeElement>(base::mem::E_ALLOC_GUI);
    // Argument 1 is the name handed to qte.Create; luaL_checkstring raises a Lua error if it is
    // not a string or number.
    pScreen->Init(base::global::CRntString(luaL_checkstring(pState, 1)), nullptr);
    pScreen->uTypes = kContainer;
    for (const char* szButton : {"Btn_A", "Btn_B", "Btn_X", "Btn_Y", "Btn_L", "Btn_R"}) {
        SFakeElement* pButton = AddElement(szButton, kContainer, pScreen);
        // All six buttons share one place and size, so a test tells them apart by name, not by
        // position.
        pButton->Place(0.4f, 0.6f);
        pButton->Size(0.1f, 0.2f);
    }
    AddSprite("Hold", pScreen);
    SFakeElement* pTurning = AddElement("TurningStick", kContainer, pScreen);
    for (const char* szPart : {"Aura", "Background", "Stick"}) AddSprite(szPart, pTurning);
    g_pWorld->bScreenCreated = true;
    // A light userdata is a bare pointer: Lua neither owns nor collects the screen. The 1 returned
    // below is the number of results.
    lua_pushlightuserdata(pState, pScreen);
    return 1;
}

// The QTE screen's script, and the HUD with its life bar under the root.
void BuildGUI(SFakeQTEWorld& world) {
    // The script may name QTETest_MakeScreen before it is registered, since Lua looks up a global
    // when the function body runs. Registration only has to come before the first qte.Create, and
    // it needs the script state to exist.
    world.gui.AddScript("gui/scripts/qte.lua", "function qte.Create(name) return QTETest_MakeScreen(name) end");
    world.gui.Install();
    lua_register(g_pScriptState, "QTETest_MakeScreen", MakeScreen);
    constexpr uint32_t kContainer = 1u << E_QTE_DISPLAY_CONTAINER;
    auto* pHUD = base::mem::New<GUI::CHUD>(base::mem::E_ALLOC_GUI);
    pHUD->Init(base::global::CRntString("HUD"), nullptr);
    world.gui.Root()->AddChild(pHUD);
    SFakeElement* pCharacter = AddElement("Character", kContainer, pHUD);
    auto* pLifeBar = base::mem::New<GUI::CProgressBar>(base::mem::E_ALLOC_GUI);
    pLifeBar->Init(base::global::CRntString("LifeBar"), nullptr);
    pCharacter->AddChild(pLifeBar);
}

}  // namespace

void QTETest::SetUp() {
    g_pWorld = &m_world;
    m_class.pClass = test_support::LoadClassSource(ClassSource());
    ASSERT_NE(m_class.pClass, nullptr);
    m_owner.SetCharClass(m_class.pClass, m_class.pClass->GetName());
    // The order matters from here: the class is set before its actions are populated, and OwnerOn
    // uses m_pAnim, so it comes after both.
    m_pAnim = AddOwnerComponent<CAnimationComponent>(m_owner, "ANIMATION");
    AddOwnerComponent<CTestQTECallbacks>(m_owner, "CALLBACKS");
    m_pInput = AddOwnerComponent<CInputComponent>(m_owner, "INPUT");
    m_owner.UpdateComponentCache();
    m_pAnim->PopulateActions("DEFAULT");
    OwnerOn("qte");
    m_pPlayerLife = AddOwnerComponent<CPlayerLifeComponent>(m_player, "LIFE");
    m_pPlayerAttack = AddOwnerComponent<CPlayerAttackComponent>(m_player, "ATTACK");
    m_player.UpdateComponentCache();
    m_pPlayerLife->SetMaxLife(100.0f);
    m_pPlayerLife->SetLife(100.0f, false);
    g_Registry.m_pPlayer = &m_player;
    IEntityRegistry::Install(&g_Registry);
    SetPadObserverRegistry(&g_PadRegistry);
    IQTEHost::Install(&g_Host);
    input::CInputManager::GetInstance()->SetPad(&g_Pad);
    // The blink timers and the random generator live outside the fixture. Resetting one and
    // seeding the other gives each test the same start, whichever tests ran before.
    CQTE::ResetBlinkFamilies();
    base::math::SRand(1);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    // Each callback appends its name and argument to calls. tostring keeps a missing argument
    // readable: Cb.Win() adds "Win(nil)".
    ASSERT_EQ(luaL_dostring(g_pScriptState,
                            "calls = {}\n"
                            "Cb = {}\n"
                            "function Cb.Win(a) calls[#calls + 1] = 'Win(' .. tostring(a) .. ')' end\n"
                            "function Cb.Lose(a) calls[#calls + 1] = 'Lose(' .. tostring(a) .. ')' end\n"),
              0);
    BuildGUI(m_world);
    // The tests count the QTE manager's observers: the GUI's leaves the registry.
    g_PadRegistry.RemoveObserver(&GUI::CGUIManager::GetInstance()->GetPadObserver());
}

void QTETest::TearDown() {
    // The managers go first, while the GUI, the script state and the registries they were used
    // with are still in place; the installed fakes are withdrawn after that.
    CQTEManager::DestroyInstance();
    CCutscenePlayer::DestroyInstance();
    m_world.gui.Remove();
    DestroyScriptState();
    input::CInputManager::GetInstance()->SetPad(nullptr);
    input::CInputManager::DestroyInstance();
    IQTEHost::Install(nullptr);
    SetPadObserverRegistry(nullptr);
    IEntityRegistry::Install(nullptr);
    g_pWorld = nullptr;
}

void SFakeElement::OnRelease() {
    // Buttons and the turning stick are SFakeElements too, so the name picks out the screen
    // itself. The flag is set before the base class releases the element.
    if (g_pWorld != nullptr && GetName() == base::global::CRntString("QTE")) g_pWorld->bScreenDestroyed = true;
    GUI::CDisplayObjectContainer::OnRelease();
}

QTETest::SClassHolder::~SClassHolder() { base::mem::Delete(pClass); }

void QTETest::AtFrame(int32_t iFrame) {
    // Aims at the middle of the frame at 30 frames per second, so rounding cannot slip into a
    // neighbour: frame 10 gives 10.5 / 30 = 0.35 s.
    const float fTime = (static_cast<float>(iFrame) + 0.5f) / 30.0f;
    m_pAnim->JumpToTime(fTime);
    // The range starts at 0 on each call, not at the previous time, so it covers the events at
    // frame 0 again.
    m_pAnim->FireEventsBetween(0.0f, fTime);
}

void QTETest::OwnerOn(const char* szAction) {
    m_pAnim->StopAllActions();
    ASSERT_NE(m_pAnim->SetAction(base::global::CRntString(szAction), true, false, false), nullptr) << szAction;
    // Cleared after SetAction, so that the start event of szAction itself does not count as an
    // outcome.
    m_world.actions.clear();
}

// Asks for the instance each time and keeps no pointer, because tests destroy the manager midway
// and then expect a new one.
CQTEManager* QTETest::Manager() { return CQTEManager::GetInstance(); }

void QTETest::Start(int32_t iID) {
    // The owner's long action comes back, time and direction kept, so that an outcome asked
    // for again starts again.
    if (!m_pAnim->IsCurrentActionName("qte")) {
        // OwnerOn restarts the action and empties the action list, so time, direction and list are
        // saved around it. If "Win" was running at 0.35 s, the owner is back on "qte" at 0.35 s
        // and the list still holds "Win".
        const float fTime = m_pAnim->GetTime();
        const bool bBackwards = m_pAnim->m_bBackwards;
        const std::vector<std::string> kept = m_world.actions;
        OwnerOn("qte");
        m_pAnim->JumpToTime(fTime);
        m_pAnim->m_bBackwards = bBackwards;
        m_world.actions = kept;
    }
    Manager()->StartQTE(iID, &m_owner, &m_params);
}

// Pushes straight into the manager's own observer, bypassing the fake pad and registry. uButton is
// a bit as PadButtonBit gives it, not a button index. Tests run Frame afterwards to see the
// effect.
void QTETest::Event(uint32_t uButton, int32_t iKind, float fValue) {
    SPadEvent event;
    event.m_uButton = uButton;
    event.m_iKind = iKind;
    event.m_fValue = fValue;
    Manager()->GetPadObserver().Push(event);
}

std::vector<std::string> QTETest::Cutscenes() {
    std::vector<std::string> names;
    // GetInstancePtr may give null, which yields an empty list. Otherwise the current name comes
    // first and the queued one second, empty names left out.
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    if (pPlayer == nullptr) return names;
    if (!pPlayer->GetName().IsEmpty()) names.emplace_back(pPlayer->GetName().CStr());
    if (!pPlayer->GetQueuedName().IsEmpty()) names.emplace_back(pPlayer->GetQueuedName().CStr());
    return names;
}

void QTETest::ClearCutscenes() { CCutscenePlayer::DestroyInstance(); }

// Joins the recorded callbacks with table.concat: "Win(1)" and "Lose(2)" give "Win(1);Lose(2)",
// and no calls give an empty string.
std::string QTETest::Calls() {
    lua_getglobal(g_pScriptState, "table");
    lua_getfield(g_pScriptState, -1, "concat");
    lua_getglobal(g_pScriptState, "calls");
    lua_pushstring(g_pScriptState, ";");
    lua_call(g_pScriptState, 2, 1);
    // Copied before the pop, since the characters belong to the Lua string on the stack.
    std::string sText = lua_tostring(g_pScriptState, -1);
    // lua_call has replaced the function and its two arguments with one result, so two values
    // remain: the result and the table library.
    lua_pop(g_pScriptState, 2);
    return sText;
}
