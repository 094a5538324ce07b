// The fake world of the quick-time-event tests.
#include "QTETestSupport.h"

#include <lua.hpp>

#include "app/input/IPad.h"
#include "app/input/InputManager.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/ai/SAiSeams.h"
#include "game/components/combat/SAttackSeams.h"
#include "game/components/combat/SMagicSeams.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/model/SPoseSeams.h"
#include "game/components/objects/SChainSeams.h"
#include "game/components/objects/SEntitySoundSeams.h"
#include "game/components/objects/SSmartObjectSeams.h"
#include "game/components/objects/SStartPointSeams.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/SAchievementSeams.h"
#include "game/flow/SUserServicesSeams.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/qte/EQTEDisplayType.h"
#include "game/flow/qte/IQTEHost.h"
#include "game/world/SAttachmentSeams.h"
#include "game/world/charclass/CharClass.h"
#include "gui/SGuiSeams.h"
#include "gui/SMinimapSeams.h"
#include "gui/SSubtitleSeams.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/seams/ResetSeamTables.h"

SFakeQTEWorld* g_pWorld = nullptr;

namespace {

SFakeElement* Display(void* p) { return static_cast<SFakeElement*>(p); }

bool HasType(const SFakeElement* p, int32_t iType) { return iType == E_QTE_DISPLAY_ANY || (p->uTypes & (1u << iType)); }

class CFakeRegistry : public IEntityRegistry {
public:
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
        for (SPadObserverData* q : g_pWorld->observers)
            if (q == p) return;
        g_pWorld->observers.push_back(p);
    }
    void RemoveObserver(SPadObserverData* p) override {
        if (g_pWorld == nullptr) return;
        std::erase(g_pWorld->observers, p);
    }
};
CFakePadRegistry g_PadRegistry;

class CFakeHost : public IQTEHost {
public:
    void SetSlomo(float fScale, float) override { g_pWorld->slomo.push_back(fScale); }
};
CFakeHost g_Host;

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
    const std::pair<const char*, int32_t> kActions[] = {
        {"qte", 1000},          {"qte10", 10},     {"qte0", 0},       {"Win", 1000},           {"Lose", 1000},
        {"Sprint", 1000},       {"Stumble", 1000}, {"BlockUp", 1000}, {"CounterDirect", 1000}, {"CounterHitA", 1000},
        {"\"Fall Down\"", 1000}};
    for (const auto& [szName, iFrames] : kActions) {
        source +=
            std::string("anim ") + szName + " " + std::to_string(iFrames) + " \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n";
        source += "event 0 Mark\nprop N i 1\n";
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
        if (g_pWorld != nullptr && params.GetString(base::global::CRntString("Name"), sName, false))
            g_pWorld->actions.emplace_back(sName.CStr());
        return true;
    }
    using CCallbacksComponent::OnCallback;
};
DEFINE_TYPE(CTestQTECallbacks) {}

namespace {

template <class T>
T* AddOwnerComponent(CEntity& owner, const char* szKey) {
    T* pComponent = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
    pComponent->Setup(base::global::CRntString(szKey), 0, 0.0f);
    owner.AddComponent(pComponent);
    return pComponent;
}

SFakeElement* AddElement(SFakeQTEWorld& world, const std::string& sPath, uint32_t uTypes, SFakeElement* pParent) {
    auto p = std::make_unique<SFakeElement>();
    const size_t uDot = sPath.rfind('.');
    p->sName = uDot == std::string::npos ? sPath : sPath.substr(uDot + 1);
    p->uTypes = uTypes;
    SFakeElement* pRaw = p.get();
    world.paths[sPath] = pRaw;
    world.elements[sPath] = std::move(p);
    if (pParent != nullptr) pParent->children[pRaw->sName] = pRaw;
    return pRaw;
}

void BuildGUI(SFakeQTEWorld& world) {
    constexpr uint32_t kContainer = 1u << E_QTE_DISPLAY_CONTAINER;
    SFakeElement* pScreen = AddElement(world, "QTE", kContainer, nullptr);
    for (const char* szButton : {"Btn_A", "Btn_B", "Btn_X", "Btn_Y", "Btn_L", "Btn_R"}) {
        SFakeElement* pButton = AddElement(world, std::string("QTE.") + szButton, kContainer, pScreen);
        pButton->fX = 0.4f;
        pButton->fY = 0.6f;
        pButton->fW = 0.1f;
        pButton->fH = 0.2f;
    }
    AddElement(world, "QTE.Hold", 1u << E_QTE_DISPLAY_SPRITE, pScreen);
    SFakeElement* pTurning = AddElement(world, "QTE.TurningStick", kContainer, pScreen);
    AddElement(world, "QTE.TurningStick.Aura", 1u << E_QTE_DISPLAY_SPRITE, pTurning);
    AddElement(world, "QTE.TurningStick.Background", 1u << E_QTE_DISPLAY_SPRITE, pTurning);
    AddElement(world, "QTE.TurningStick.Stick", 1u << E_QTE_DISPLAY_SPRITE, pTurning);
    SFakeElement* pHUD = AddElement(world, "HUD", kContainer | (1u << E_QTE_DISPLAY_HUD), nullptr);
    SFakeElement* pCharacter = AddElement(world, "HUD.Character", kContainer, pHUD);
    AddElement(world, "HUD.Character.LifeBar", 1u << E_QTE_DISPLAY_PROGRESS_BAR, pCharacter);
}

void InstallSeams() {
    g_AttackSeams.GetCombatMode = [](CEntity*, bool& bOn, bool& bLocked) {
        bOn = g_pWorld->bCombatOn;
        bLocked = g_pWorld->bCombatLocked;
        return g_pWorld->bHasAttack;
    };
    g_AttackSeams.StartCombatMode = [](CEntity*) {
        ++g_pWorld->iCombatStarts;
        g_pWorld->bCombatOn = true;
    };
    g_AttackSeams.SetCombatModeLock = [](CEntity*, bool b) { g_pWorld->bCombatLocked = b; };
    g_GuiSeams.CreateQTEScreen = []() -> void* {
        if (!g_pWorld->bHasGUI) return nullptr;
        g_pWorld->bScreenCreated = true;
        return g_pWorld->paths.at("QTE");
    };
    g_GuiSeams.DestroyQTEScreen = [](void* p) {
        Display(p)->bAlive = false;
        g_pWorld->bScreenDestroyed = true;
    };
    g_GuiSeams.IsDisplayAlive = [](void* p) { return Display(p)->bAlive; };
    g_GuiSeams.FindDisplay = [](const char* szPath, int32_t iType) -> void* {
        if (!g_pWorld->bHasGUI) return nullptr;
        auto it = g_pWorld->paths.find(szPath);
        return it != g_pWorld->paths.end() && it->second->bAlive && HasType(it->second, iType) ? it->second : nullptr;
    };
    g_GuiSeams.FindDisplayChild = [](void* p, const char* szName, int32_t iType) -> void* {
        auto it = Display(p)->children.find(szName);
        return it != Display(p)->children.end() && HasType(it->second, iType) ? it->second : nullptr;
    };
    g_GuiSeams.SetDisplayEnabled = [](void* p, bool b) { Display(p)->bEnabled = b; };
    g_GuiSeams.SetDisplayState = [](void* p, const char* sz) { Display(p)->sState = sz; };
    g_GuiSeams.UpdateDisplay = [](void* p, float) { ++Display(p)->iUpdates; };
    g_GuiSeams.GetDisplayPosition = [](void* p, float& fX, float& fY) {
        fX = Display(p)->fX;
        fY = Display(p)->fY;
        return true;
    };
    g_GuiSeams.GetDisplayScaledSize = [](void* p, float& fW, float& fH) {
        fW = Display(p)->fW;
        fH = Display(p)->fH;
        return true;
    };
    g_GuiSeams.SetDisplayPosition = [](void* p, float fX, float fY, int32_t iAX, int32_t iAY) {
        SFakeElement* e = Display(p);
        e->bPlaced = true;
        e->fPlacedX = fX;
        e->fPlacedY = fY;
        e->iAnchorX = iAX;
        e->iAnchorY = iAY;
    };
    g_GuiSeams.SetSpriteAdditive = [](void* p) { Display(p)->bAdditive = true; };
    g_GuiSeams.GetHUDFadeState = [](void* p) { return Display(p)->iFade; };
    g_GuiSeams.SetHUDFadeState = [](void* p, int32_t i) { Display(p)->iFade = i; };
    g_GuiSeams.SetHUDVisibilityOverride = [](void* p, bool b) { Display(p)->bOverride = b; };
    g_GuiSeams.SetProgressBarBlink = [](void* p, bool b) { Display(p)->bBlink = b; };
}

}  // namespace

void QTETest::SetUp() {
    g_pWorld = &m_world;
    BuildGUI(m_world);
    InstallSeams();
    m_class.pClass = test_support::LoadClassSource(ClassSource());
    ASSERT_NE(m_class.pClass, nullptr);
    m_owner.SetCharClass(m_class.pClass, m_class.pClass->GetName());
    m_pAnim = AddOwnerComponent<CAnimationComponent>(m_owner, "ANIMATION");
    AddOwnerComponent<CTestQTECallbacks>(m_owner, "CALLBACKS");
    m_pInput = AddOwnerComponent<CInputComponent>(m_owner, "INPUT");
    m_owner.UpdateComponentCache();
    m_pAnim->PopulateActions("DEFAULT");
    OwnerOn("qte");
    m_pPlayerLife = AddOwnerComponent<CPlayerLifeComponent>(m_player, "LIFE");
    m_player.UpdateComponentCache();
    m_pPlayerLife->SetMaxLife(100.0f);
    m_pPlayerLife->SetLife(100.0f, false);
    g_Registry.m_pPlayer = &m_player;
    IEntityRegistry::Install(&g_Registry);
    SetPadObserverRegistry(&g_PadRegistry);
    IQTEHost::Install(&g_Host);
    input::CInputManager::GetInstance()->SetPad(&g_Pad);
    CQTE::ResetBlinkFamilies();
    base::math::SRand(1);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    ASSERT_EQ(luaL_dostring(g_pScriptState,
                            "calls = {}\n"
                            "Cb = {}\n"
                            "function Cb.Win(a) calls[#calls + 1] = 'Win(' .. tostring(a) .. ')' end\n"
                            "function Cb.Lose(a) calls[#calls + 1] = 'Lose(' .. tostring(a) .. ')' end\n"),
              0);
}

void QTETest::TearDown() {
    CQTEManager::DestroyInstance();
    CCutscenePlayer::DestroyInstance();
    DestroyScriptState();
    input::CInputManager::GetInstance()->SetPad(nullptr);
    input::CInputManager::DestroyInstance();
    IQTEHost::Install(nullptr);
    SetPadObserverRegistry(nullptr);
    IEntityRegistry::Install(nullptr);
    test::ResetSeamTables();
    g_pWorld = nullptr;
}

QTETest::SClassHolder::~SClassHolder() { base::mem::Delete(pClass); }

void QTETest::AtFrame(int32_t iFrame) {
    const float fTime = (static_cast<float>(iFrame) + 0.5f) / 30.0f;
    m_pAnim->JumpToTime(fTime);
    m_pAnim->FireEventsBetween(0.0f, fTime);
}

void QTETest::OwnerOn(const char* szAction) {
    m_pAnim->StopAllActions();
    ASSERT_NE(m_pAnim->SetAction(base::global::CRntString(szAction), true, false, false), nullptr) << szAction;
    m_world.actions.clear();
}

CQTEManager* QTETest::Manager() { return CQTEManager::GetInstance(); }

void QTETest::Start(int32_t iID) {
    // The owner's long action comes back, time and direction kept, so that an outcome asked
    // for again starts again.
    if (!m_pAnim->IsCurrentActionName("qte")) {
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

void QTETest::Event(uint32_t uButton, int32_t iKind, float fValue) {
    SPadEvent event;
    event.m_uButton = uButton;
    event.m_iKind = iKind;
    event.m_fValue = fValue;
    Manager()->GetPadObserver().Push(event);
}

std::vector<std::string> QTETest::Cutscenes() {
    std::vector<std::string> names;
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    if (pPlayer == nullptr) return names;
    if (!pPlayer->GetName().IsEmpty()) names.emplace_back(pPlayer->GetName().CStr());
    if (!pPlayer->GetQueuedName().IsEmpty()) names.emplace_back(pPlayer->GetQueuedName().CStr());
    return names;
}

void QTETest::ClearCutscenes() { CCutscenePlayer::DestroyInstance(); }

std::string QTETest::Calls() {
    lua_getglobal(g_pScriptState, "table");
    lua_getfield(g_pScriptState, -1, "concat");
    lua_getglobal(g_pScriptState, "calls");
    lua_pushstring(g_pScriptState, ";");
    lua_call(g_pScriptState, 2, 1);
    std::string sText = lua_tostring(g_pScriptState, -1);
    lua_pop(g_pScriptState, 2);
    return sText;
}
