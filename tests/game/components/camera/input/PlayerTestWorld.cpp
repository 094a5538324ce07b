// The input and reaction tests' world.
#include "tests/game/components/camera/input/PlayerTestWorld.h"

#include <lua.hpp>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/reactions/AurecReactionComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/life/reactions/ReactionRegistry.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "services/input/InputManager.h"
#include "services/input/PadXInput.h"
#include "services/input/observers/PadObserverManager.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;

DEFINE_TYPE(CTestPlayerMovement) {}
DEFINE_TYPE(CTestSibling) {}
DEFINE_TYPE(CInputTestAttack) {}
DEFINE_TYPE(CTestMagic) {}

SAnswers g_answers;
// Created by name: linked through these references.
extern const CType* const g_apTestWorldTypes[];
// The extern declaration above matters: a const array at namespace scope otherwise has internal
// linkage, and an unused one could be dropped together with its references.
const CType* const g_apTestWorldTypes[] = {CWalkingEntityScriptComponent::GetStaticType(),
                                           CAurecReactionComponent::GetStaticType()};

// A track with its range and props belongs to the anim line above it. Playing one action therefore
// turns on just its own properties, and relax, which has no track, sets none. The block and dodge
// names must match those MakeHero hands to the reaction component.
const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0 0 0 "" DEFAULT
anim block 60 "" 0 1 0 0 0 0 0 "" DEFAULT
anim blockend 60 "" 0 1 0 0 0 0 0 "" DEFAULT
anim airblock 60 "" 0 1 0 0 0 0 0 "" DEFAULT
anim airblockend 60 "" 0 1 0 0 0 0 0 "" DEFAULT
anim dodgef 60 "" 0 1 0 0 0 0 0 "" DEFAULT
anim dodgeb 60 "" 0 1 0 0 0 0 0 "" DEFAULT
anim airdodgef 60 "" 0 1 0 0 0 0 0 "" DEFAULT
anim airdodgeb 60 "" 0 1 0 0 0 0 0 "" DEFAULT
anim stomp 60 "" 0 1 0 0 0 0 0 "" DEFAULT
anim ignoredown 60 "" 0 1 0 0 0 0 0 "" DEFAULT
track "Ignore Input"
range 0 59
prop "Ignore Digital Down" b 1
anim ignoreup 60 "" 0 1 0 0 0 0 0 "" DEFAULT
track "Ignore Input"
range 0 59
prop "Ignore Digital Up" b 1
anim ignoreblock 60 "" 0 1 0 0 0 0 0 "" DEFAULT
track "Ignore Input"
range 0 59
prop "Ignore L" b 1
prop "Ignore B" i 1
anim sprint 60 "" 0 1 0 0 0 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Sprinting" b 1
anim hang 60 "" 0 1 0 0 0 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Hanging" b 1
anim magnetic 60 "" 0 1 0 0 0 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "In Magnetic Field" b 1
)";

void CTestPlayerMovement::SetLocomotion(const base::math::CVector3D* pMoveDirection,
                                        const base::math::CVector3D* pFacing, const float* pSpeed) {
    // A null pointer means the caller left that value out. The flags keep this apart from a value
    // of zero, and the facing is noted only as present or absent.
    SLocomotion record;
    record.bDirection = pMoveDirection != nullptr;
    record.bFacing = pFacing != nullptr;
    record.bSpeed = pSpeed != nullptr;
    if (pMoveDirection != nullptr) record.vDirection = *pMoveDirection;
    if (pSpeed != nullptr) record.fSpeed = *pSpeed;
    m_Locomotion.push_back(record);
}

void CTestPlayerMovement::StartSprint() { g_answers.calls.emplace_back("Sprint"); }

void CTestPlayerMovement::StopSprint(bool bAbrupt) {
    g_answers.calls.emplace_back(bAbrupt ? "StopSprint(true)" : "StopSprint(false)");
}

namespace {

void Call(const char* szName) { g_answers.calls.emplace_back(szName); }

}  // namespace

void CTestMagic::ActivateLightPower(int32_t iPrevious) {
    // The entry is noted before the base class runs, so it precedes anything that the base call
    // records.
    Call("Light");
    CMagicComponent::ActivateLightPower(iPrevious);
}

void CTestMagic::ActivateDarkPower(int32_t iPrevious) {
    Call("Dark");
    CMagicComponent::ActivateDarkPower(iPrevious);
}

namespace {

CCharClass* LoadClass(const std::string& sClassSource) {
    CCharClass* pClass = test_support::LoadClassSource(sClassSource);
    // A fatal gtest assertion cannot be used in a function that returns a value, so null is passed
    // on and MakeHero asserts on it.
    EXPECT_NE(pClass, nullptr);
    return pClass;
}

}  // namespace

void PlayerWorld::SetUp() {
    InputFixture::SetUp();
    // Comes before the first base::mem::New below, which takes its memory from this allocator.
    base::mem::InstallGlobalAllocator();
    RegisterAllTypes();
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    // record(name) returns a function that appends its name and arguments joined by commas, so a
    // call of OnInputEnabledChanged with true is noted as "Enabled,true". ipairs stops at the
    // first nil, so arguments after a nil are not noted.
    ASSERT_EQ(Run("calls = {}\n"
                  "local function record(name) return function(...) "
                  "local t = {name} for i, v in ipairs({...}) do t[#t + 1] = tostring(v) end "
                  "calls[#calls + 1] = table.concat(t, ',') end end\n"
                  "guicallbacks = { OnInputEnabledChanged = record('Enabled'), "
                  "OnInputIgnoredChanged = record('Ignored') }\n"
                  "Tests = { OnInput = record('OnInput') }\n"),
              "");
    g_answers = SAnswers();
    input::CInputManager* pManager = input::CInputManager::GetInstance();
    // The manager is given the address of a fixture member, so TearDown destroys the manager
    // before the fixture itself goes away.
    pManager->SetPad(&m_pad);
    // The two hooks tie the manager's Update, called from Dispatch, to the pad observers. Without
    // them the input component would not hear the pad.
    pManager->SetCollectHook(&CPadObserverManager::CollectHook);
    pManager->SetDispatchHook(&CPadObserverManager::DispatchHook);
    CPadObserverManager::GetInstance();
    Port(0, Buttons(0));
    base::global::PublishGameTime(m_fTime);
}

void PlayerWorld::TearDown() {
    // The hero goes before its class, since the entity was given that class in MakeHero.
    base::mem::Delete(m_pHero);
    base::mem::Delete(m_pClass);
    CReactionRegistry::Clear();
    // GetInstancePtr is tested for null, so a teardown after an early failure does not rely on the
    // observer manager existing.
    if (CPadObserverManager* pObservers = CPadObserverManager::GetInstancePtr()) pObservers->RemoveAllObservers();
    CPadObserverManager::DestroyInstance();
    input::CInputManager::DestroyInstance();
    DestroyScriptState();
    CEngine::GetInstance()->ClearItems(0);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    ShutdownTypeRegistry();
    base::global::PublishGameTime(0.0f);
    InputFixture::TearDown();
}

CComponent* PlayerWorld::AddComponent(const char* szClass, const char* szKey) {
    // An unregistered class name gives null. That fails the test but does not stop it here, so the
    // caller must check the result before using it.
    auto* pComponent = CreateTypedObjectByName<CComponent>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
    EXPECT_NE(pComponent, nullptr) << szClass;
    if (pComponent == nullptr) return nullptr;
    pComponent->Setup(CRntString(szKey), 0, 0.0f);
    m_pHero->AddComponent(pComponent);
    return pComponent;
}

void PlayerWorld::MakeHero(const std::string& sClassSource, const char* szReactionClass) {
    m_pClass = LoadClass(sClassSource);
    ASSERT_NE(m_pClass, nullptr);
    m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
    // The casts are unchecked: each name must belong to the type it is cast to, and
    // szReactionClass must name a CPlayerReactionComponent or a class derived from it.
    m_pAnim = static_cast<CAnimationComponent*>(AddComponent("CAnimationComponent", "ANIMATION"));
    m_pInput = static_cast<CInputComponent*>(AddComponent("CInputComponent", "INPUT"));
    m_pReaction = static_cast<CPlayerReactionComponent*>(AddComponent(szReactionClass, "REACTION"));
    m_pMovement = static_cast<CTestPlayerMovement*>(AddComponent("CTestPlayerMovement", "MOVEMENT"));
    m_pAttack = static_cast<CInputTestAttack*>(AddComponent("CInputTestAttack", "ATTACK"));
    // Full energy and no inventory: both powers can be switched on.
    auto* pMagic = static_cast<CTestMagic*>(AddComponent("CTestMagic", "MAGIC"));
    ASSERT_NE(pMagic, nullptr);
    // The maximum goes first, so that 100 is within it when the energy is set.
    pMagic->SetMaxEnergy(100.0f);
    pMagic->SetEnergy(100.0f, false);
    AddComponent("CSmartObjectUserComponent", "SMARTOBJECTUSER");
    AddComponent("CWalkingEntityScriptComponent", "SCRIPT");
    ASSERT_TRUE(m_pAnim != nullptr && m_pInput != nullptr && m_pReaction != nullptr && m_pMovement != nullptr);
    // The class must be in place before the components are initialized and before PopulateActions,
    // which looks for the DEFAULT actions listed in the class source.
    m_pHero->SetCharClass(m_pClass, m_pClass->GetName());
    m_pHero->InitializeComponents();
    m_pAnim->PopulateActions("DEFAULT");
    base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
    // The order is fixed: block, forward dodge, backward dodge. The air set below follows the same
    // order.
    params.WriteFormat("sss", "block", "dodgef", "dodgeb");
    m_pReaction->SetParams(params);
    base::file::CRntFile air(base::mem::E_ALLOC_LOGIC);
    air.WriteFormat("sss", "airblock", "airdodgef", "airdodgeb");
    m_pReaction->SetAirParams(air);
    Play("relax");
    // Throws away the calls noted while the hero was built and plants the first swing marker, so a
    // test sees only what it causes itself.
    TakeScriptCalls();
    TakeMotionReset();
}

bool PlayerWorld::TakeMotionReset() {
    // The swing offset is cleared only by a motion reset.
    const bool bReset = m_pMovement->m_vSwingOffset == base::math::CVector3D();
    // Plants a non-zero marker. A reset brings it back to zero, so the next call returns true;
    // without a reset it still reads (1, 0, 0) and the call returns false.
    m_pMovement->m_vSwingOffset = base::math::CVector3D(1.0f, 0.0f, 0.0f);
    return bReset;
}

void PlayerWorld::Play(const char* szAction) { m_pAnim->SetAction(CRntString(szAction), true, false, false); }

void PlayerWorld::Dispatch(float fStep) {
    m_fTime += fStep;
    // The new time is published before the pad is dispatched, so observers that read the clock see
    // this frame's time.
    base::global::PublishGameTime(m_fTime);
    input::CInputManager::GetInstance()->Update(fStep);
}

void PlayerWorld::Frame(float fStep) {
    Dispatch(fStep);
    // The component updates after the dispatch, so it works with the buttons of this same frame.
    m_pInput->Update(fStep);
}

void PlayerWorld::Pad(uint16_t uButtons, float fStickX, bool bLeftTrigger) {
    xinput::XINPUT_GAMEPAD pad = Buttons(uButtons);
    // The stick value is spread over the range beyond the dead zone. With a dead zone D, 0.5 gives
    // D + 0.5 * (32767 - D), so even a small value clears the dead zone, and 1 gives 32767. Values
    // outside -1 to 1 would not fit the 16-bit field.
    const float fRange = static_cast<float>(32767 - input::CPadXInput::kLeftStickDeadZone);
    if (fStickX > 0.0f) pad.sThumbLX = static_cast<int16_t>(input::CPadXInput::kLeftStickDeadZone + fStickX * fRange);
    if (fStickX < 0.0f) pad.sThumbLX = static_cast<int16_t>(-input::CPadXInput::kLeftStickDeadZone + fStickX * fRange);
    pad.bLeftTrigger = bLeftTrigger ? 255 : 0;
    Port(0, pad);
}

std::string PlayerWorld::Run(const std::string& code) {
    lua_State* L = g_pScriptState;
    const int iTop = lua_gettop(L);
    std::string error;
    // Covers both a snippet that does not compile and one that fails while running; either leaves
    // its error on the stack.
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* pszError = lua_tostring(L, -1);
        error = pszError != nullptr ? pszError : "(error)";
    }
    // Drops whatever the call left behind, so repeated runs do not grow the Lua stack.
    lua_settop(L, iTop);
    return error;
}

std::string PlayerWorld::TakeScriptCalls() {
    lua_State* L = g_pScriptState;
    // One snippet both joins and empties the list, so each entry is reported once. An empty list
    // joins to "".
    Run("joined = table.concat(calls, '|') calls = {}");
    lua_getglobal(L, "joined");
    std::string text = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
}
