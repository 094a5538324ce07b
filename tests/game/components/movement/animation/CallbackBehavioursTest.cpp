// The callbacks component's own behaviours in a game manager's world: the sound
// events and their name choice, the looping sounds' pitch lock, the player's
// life, magic and ammunition values, component switches, debris pieces, thrown bones, the callback
// camera shake, the camera's planes and the checkpoint save.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/movers/FakePhysicsMovement.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityWorld.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/presets/LogicFXPreset.h"
#include "platform/xinput/XInput.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/game/flow/GameCameraSupport.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;

// A component to stand under a key (GRAB, and others) with its own switch.
class CSwitchComponent : public CComponent {
    // Has no behaviour of its own: the tests use only the enabled flag it inherits from the
    // component base, so one type can stand under any key.
    DECLARE_TYPE(CSwitchComponent, CComponent)
};
DEFINE_TYPE(CSwitchComponent) {}

namespace {

// What the behaviours asked the sound service to play.
struct SPlayed {
    std::string sKind;  // "plain", "positional", "entity"
    std::string sName;
    float fVolume;
};

// Stands in for the sound service and starts nothing: each of the three play calls becomes one
// entry of its kind, name and volume, in call order. Radii, positions and pitch are dropped, so a
// test can tell the route a sound took but not its range.
class CRecordingSounds : public ISoundService {
public:
    void PlaySound(base::global::CWeakPtr<sound::ISoundActor>& out, int, const char* szName, float fVolume, float, bool,
                   float) override {
        // The caller's weak pointer is cleared because no actor exists; whatever it held before
        // the call must not look like the sound just asked for.
        out.Assign(nullptr);
        m_Played.push_back({"plain", szName, fVolume});
    }
    void PlayPositionalSound(const char* szName, base::global::CWeakPtr<sound::ISoundActor>& out, int,
                             const base::math::CVector3D&, float fVolume, float, float, float, float) override {
        out.Assign(nullptr);
        m_Played.push_back({"positional", szName, fVolume});
    }
    void PlayEntitySound(const SEntitySoundRequest& request) override {
        // The request may come without a place for the actor, so the pointer is tested before it
        // is cleared.
        if (request.pOut != nullptr) request.pOut->Assign(nullptr);
        m_Played.push_back({"entity", request.szName, request.fVolume});
    }
    // Not emptied between events, so sizes and indices in a test count from its start: the fourth
    // sound is entry 3.
    std::vector<SPlayed> m_Played;
};

class CallbackBehavioursTest : public FlowTest {
protected:
    // The switch type is registered by name because Add creates components from their class name.
    // The service is handed over as a pointer to this fixture's member, which is why TearDown has
    // to take it back.
    void SetUp() override {
        FlowTest::SetUp();
        test::RegisterByName(CSwitchComponent::GetStaticType());
        SetSoundService(&m_Sounds);
    }
    void TearDown() override {
        // The service goes first, so that nothing torn down below can still reach the recorder.
        // The class manager follows, and with it the classes the test registered.
        SetSoundService(nullptr);
        CCharClassManager::DestroyInstance();
        FlowTest::TearDown();
    }

    // A registered class of the name from source text (the manager owns it).
    CCharClass* RegisterClass(const std::string& sSource) {
        // A source that fails to load marks the test as failed and returns null. The class is
        // registered under the name in its own source text, which is the name the behaviours look
        // it up by.
        CCharClass* pClass = test_support::LoadClassSource(sSource);
        EXPECT_NE(pClass, nullptr);
        if (pClass != nullptr) CCharClassManager::GetInstance()->RegisterCharClass(pClass->GetName(), pClass);
        return pClass;
    }
    // A filed entity of the class with a callbacks component.
    CEntity* MakeActor(const char* szName, const std::string& sClassSource) {
        // The entity name and the class name are separate: the first files the entity with the
        // manager, the second comes from the source text. Each call moves m_pCallbacks to the new
        // actor, so later Fire calls reach the latest one only.
        CEntity* pEntity = Filed(szName);
        CCharClass* pClass = RegisterClass(sClassSource);
        if (pClass != nullptr) pEntity->SetCharClass(pClass, pClass->GetName());
        m_pCallbacks = static_cast<CCallbacksComponent*>(Add(pEntity, "CCallbacksComponent", "CALLBACKS"));
        return pEntity;
    }
    // Creates a component by class name, sets it up under the key and attaches it. The key matters
    // as much as the class, since siblings are looked up by it.
    CComponent* Add(CEntity* pEntity, const char* szClass, const char* szKey) {
        auto* pComponent = CreateTypedObjectByName<CComponent>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
        EXPECT_NE(pComponent, nullptr) << szClass;
        pComponent->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        pEntity->UpdateComponentCache();
        // Every component binds again, not just the new one. The callbacks component is added
        // first by MakeActor, so without this pass it would not learn of siblings added after it.
        for (CComponent* p : pEntity->GetComponents()) p->BindSiblings();
        return pComponent;
    }
    // Writes the id into the caller's own block and leaves the other values alone. One block can
    // therefore be fired again under another id, with the settings it already has.
    void Fire(int32_t iId, CProps& block) {
        block.SetInt(CRntString("ID"), iId);
        m_pCallbacks->OnCallback(block);
    }

    CRecordingSounds m_Sounds;
    // The component of the last actor made; null until MakeActor has run, so a test must call that
    // before Fire.
    CCallbacksComponent* m_pCallbacks = nullptr;
};

TEST_F(CallbackBehavioursTest, SoundNameChoiceFavoursQualifyingAlternatives) {
    // Each row pairs the numbers and names of its alternatives with the results allowed. The base
    // name is allowed only where no alternative qualifies: with {1, "one"} alone, "base" is
    // already wrong. The text "[empty]" qualifies by its length and is then turned into an empty
    // name.
    const struct {
        std::vector<std::pair<int, const char*>> alternatives;
        std::vector<std::string> allowed;  // the names one of which every roll must give
    } aCases[] = {
        {{}, {"base"}},
        {{{1, ""}, {2, "x"}, {7, "y"}}, {"base"}},  // one character does not qualify
        {{{3, "three"}}, {"three"}},
        {{{1, "one"}}, {"one"}},
        {{{1, "one"}, {2, "two"}, {7, "seven"}}, {"one", "two", "seven"}},
        {{{2, "[empty]"}}, {""}},
    };
    for (const auto& c : aCases) {
        // The choice is random, so each row is rolled under 24 fixed seeds. A failure names its
        // seed and can be repeated.
        for (int iSeed = 0; iSeed < 24; ++iSeed) {
            base::math::SRand(static_cast<unsigned>(iSeed));
            CProps block;
            block.SetString(CRntString("Sound ID"), "base");
            // The number goes into the key, not into a position: {7, "y"} sets "Alternative Sound
            // ID 7" and leaves 3 to 6 unset.
            for (const auto& [i, szName] : c.alternatives)
                block.SetString(CRntString(("Alternative Sound ID " + std::to_string(i)).c_str()), szName);
            const std::string sChosen = CCallbacksComponent::ChooseSoundName(block).CStr();
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), sChosen), c.allowed.end())
                << sChosen << " (seed " << iSeed << ", first allowed " << c.allowed[0] << ")";
        }
    }
    // Three alternatives in a row each come up over the rolls (k = r mod 4 picks 1, 1, 2, 3).
    std::vector<std::string> seen;
    // The loop above would also pass if one name were always chosen. Here the results of 60 seeds
    // are gathered, and each of the three names must turn up at least once.
    for (int iSeed = 0; iSeed < 60; ++iSeed) {
        base::math::SRand(static_cast<unsigned>(iSeed));
        CProps block;
        block.SetString(CRntString("Sound ID"), "base");
        block.SetString(CRntString("Alternative Sound ID 1"), "one");
        block.SetString(CRntString("Alternative Sound ID 2"), "two");
        block.SetString(CRntString("Alternative Sound ID 3"), "three");
        seen.push_back(CCallbacksComponent::ChooseSoundName(block).CStr());
    }
    for (const char* szName : {"one", "two", "three"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), szName), seen.end()) << szName;
}

// The played list grows through the test, so an unchanged size is the proof that an event was
// refused. The sizes run 0, 0, 1, 2, 2, 3, 3, 4.
TEST_F(CallbackBehavioursTest, SoundEventsPlayByIdClassAndRadii) {
    MakeActor("Hero", "class Hero\n");
    CProps block;
    block.SetString(CRntString("Sound ID"), "step.wav");
    block.SetFloat(CRntString("Volume"), 0.5f);
    // Id 98 only for "varen" without its chain.
    Fire(98, block);
    EXPECT_TRUE(m_Sounds.m_Played.empty());
    // Id 99 refuses this class too, with the same block, before "Magic Type" is set.
    Fire(99, block);
    EXPECT_TRUE(m_Sounds.m_Played.empty());
    // With Magic Type "C" every class plays it (no model updater: as the entity's sound).
    block.SetString(CRntString("Magic Type"), "C");
    Fire(98, block);
    ASSERT_EQ(m_Sounds.m_Played.size(), 1u);
    EXPECT_EQ(m_Sounds.m_Played[0].sKind, "entity");
    EXPECT_EQ(m_Sounds.m_Played[0].sName, "step.wav");
    EXPECT_FLOAT_EQ(m_Sounds.m_Played[0].fVolume, 0.5f);

    // Radii the wrong way round: a plain sound.
    CProps plain;
    plain.SetString(CRntString("Sound ID"), "bell.wav");
    // The minimum of 900 lies above the maximum of 100, so the pair describes no usable range and
    // the sound is played without a position.
    plain.SetFloat(CRntString("Radius Min Attenuation"), 900.0f);
    plain.SetFloat(CRntString("Radius Max Attenuation"), 100.0f);
    Fire(0, plain);
    ASSERT_EQ(m_Sounds.m_Played.size(), 2u);
    EXPECT_EQ(m_Sounds.m_Played[1].sKind, "plain");
    // Id 107 needs Ilvaro's wolf form; 143 plays without it.
    Fire(107, plain);
    EXPECT_EQ(m_Sounds.m_Played.size(), 2u);
    Fire(143, plain);
    EXPECT_EQ(m_Sounds.m_Played.size(), 3u);
    // Id 180 wants a "Sound ID" longer than one character.
    CProps random;
    // A qualifying alternative does not help while "Sound ID" is the single character "z": the
    // event stops before any name is chosen.
    random.SetString(CRntString("Sound ID"), "z");
    random.SetString(CRntString("Alternative Sound ID 2"), "alt.wav");
    Fire(180, random);
    EXPECT_EQ(m_Sounds.m_Played.size(), 3u);
    random.SetString(CRntString("Sound ID"), "zz.wav");
    Fire(180, random);
    ASSERT_EQ(m_Sounds.m_Played.size(), 4u);
    // "zz.wav" only opens the gate. The name played is still the alternative, as the one
    // qualifying choice.
    EXPECT_EQ(m_Sounds.m_Played[3].sName, "alt.wav");
}

// The event is fired on the boss while the life belongs to another entity, so the behaviour has to
// find the player through the manager. MarkAsPlayer must therefore come before the first Fire.
TEST_F(CallbackBehavioursTest, PlayerLifeHonoursTheGrabAndTheDamageMultiplier) {
    MakeActor("Boss01", "class Boss01\n");
    CEntity* pPlayer = Filed("Hero");
    auto* pLife = CPlayerLifeComponent::From(Add(pPlayer, "CPlayerLifeComponent", "LIFE"));
    ASSERT_NE(pLife, nullptr);
    // The component is enabled once added, which the behaviour reads as a grab in progress. It is
    // switched off by hand further down.
    CComponent* pGrab = Add(pPlayer, "CSwitchComponent", "GRAB");
    pLife->SetMaxLife(100.0f);
    pLife->SetLife(50.0f, false);
    m_pManager->MarkAsPlayer(pPlayer);
    ASSERT_EQ(m_pManager->GetPlayer(), pPlayer);

    CProps hurt;
    // The key is spelled "Ammount" in the blocks these behaviours read. A corrected spelling here
    // would set a value that nobody looks up.
    hurt.SetFloat(CRntString("Ammount"), -10.0f);
    hurt.SetBool(CRntString("Also In Grab"), false);
    Fire(73, hurt);  // the grab is on: nothing
    EXPECT_FLOAT_EQ(pLife->GetCurrentLife(), 50.0f);
    pGrab->SetEnabled(false);
    // The same block now takes effect in full: 50 - 10 = 40.
    Fire(73, hurt);
    EXPECT_FLOAT_EQ(pLife->GetCurrentLife(), 40.0f);

    // "Also In Grab" is left out here, which is harmless because the grab is already off: 40 + 20
    // = 60.
    CProps heal;
    heal.SetFloat(CRntString("Ammount"), 20.0f);
    Fire(73, heal);
    EXPECT_FLOAT_EQ(pLife->GetCurrentLife(), 60.0f);

    // Id 156 raises the maximum and fills the life to it.
    CProps more;
    more.SetFloat(CRntString("Ammount"), 25.0f);
    // From 60 of 100, adding 25 to both values would leave the life at 85. The expected 125 shows
    // that it is filled to the new maximum.
    Fire(156, more);
    EXPECT_FLOAT_EQ(pLife->GetMaxLife(), 125.0f);
    EXPECT_FLOAT_EQ(pLife->GetCurrentLife(), 125.0f);
}

TEST_F(CallbackBehavioursTest, PlayerMagicHonoursTheGrabAndItsMaximumGrows) {
    MakeActor("Boss01", "class Boss01\n");
    CEntity* pPlayer = Filed("Hero");
    auto* pInventory = CInventoryComponent::From(Add(pPlayer, "CInventoryComponent", "INVENTORY"));
    auto* pMagic = CMagicComponent::From(Add(pPlayer, "CMagicComponent", "MAGIC"));
    ASSERT_NE(pMagic, nullptr);
    ASSERT_NE(pInventory, nullptr);
    CComponent* pGrab = Add(pPlayer, "CSwitchComponent", "GRAB");
    m_pManager->MarkAsPlayer(pPlayer);
    pMagic->SetMaxEnergy(100.0f);
    pMagic->SetEnergy(50.0f, false);

    struct SCase {
        float fAmount;
        bool bAlsoInGrab;
        bool bGrabOn;
        float fAfter;
    };
    // The rows form one sequence, because the energy is not reset between them: 50 + 20 = 70,
    // refused at 70, 70 - 30 = 40, unchanged by 0, then 40 + 500 = 540 cut to 100. Reordering the
    // rows changes the expected values.
    const SCase cases[] = {
        {20.0f, true, true, 70.0f},                                    // gained, the grab does not matter
        {-30.0f, false, true, 70.0f},                                  // the grab is on and the block says no: nothing
        {-30.0f, false, false, 40.0f},                                 // consumed (no power active: no loss factor)
        {0.0f, true, false, 40.0f},    {500.0f, true, false, 100.0f},  // clamped to the maximum
    };
    for (const SCase& c : cases) {
        // The switch is set for every row, so a row does not depend on the grab state of the one
        // before.
        pGrab->SetEnabled(c.bGrabOn);
        CProps block;
        block.SetFloat(CRntString("Ammount"), c.fAmount);
        block.SetBool(CRntString("Also In Grab"), c.bAlsoInGrab);
        Fire(146, block);
        EXPECT_FLOAT_EQ(pMagic->GetEnergy(), c.fAfter) << c.fAmount << " grab " << c.bGrabOn;
    }

    // Id 157 raises the maximum, fills the energy to it and keeps it in the inventory.
    pMagic->SetEnergy(10.0f, false);
    CProps more;
    more.SetFloat(CRntString("Ammount"), 25.0f);
    Fire(157, more);
    EXPECT_FLOAT_EQ(pMagic->GetMaxEnergy(), 125.0f);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 125.0f);
    // The inventory must hold the new maximum itself, 125, and not the 25 that was added.
    EXPECT_FLOAT_EQ(pInventory->GetItemAmount(CRntString("ITEM_MAX_MAGIC")), 125.0f);
}

TEST_F(CallbackBehavioursTest, ComponentSwitches) {
    CEntity* pActor = MakeActor("Hero", "class Hero\n");
    CComponent* pFirst = Add(pActor, "CSwitchComponent", "SWITCHA");
    CComponent* pSecond = Add(pActor, "CSwitchComponent", "SWITCHB");
    // Without an "Enabled" value the event switches the named component off. Turning it on takes
    // an explicit true, and the other switch must stay as it was.
    CProps one;
    one.SetString(CRntString("Component"), "SWITCHA");
    Fire(197, one);
    EXPECT_FALSE(pFirst->IsEnabled());
    EXPECT_TRUE(pSecond->IsEnabled());
    one.SetBool(CRntString("Enabled"), true);
    Fire(197, one);
    EXPECT_TRUE(pFirst->IsEnabled());
    // An empty block is enough for id 124, as it names no component. SWITCHA was turned on again
    // just before, so the loop below also shows it going off, and the callbacks component that
    // handled the event goes off with the rest.
    CProps all;
    Fire(124, all);
    for (CComponent* p : pActor->GetComponents()) EXPECT_FALSE(p->IsEnabled());
}

TEST_F(CallbackBehavioursTest, PiecesAreTwiceTheCountWithShortBouncyLives) {
    CEntity* pActor = MakeActor("Crate", "class Crate\n");
    // The behaviour finds the piece class by this name, so it has to be registered before the
    // event is fired. The movement must stand under MOVEMENT for the values below to be read.
    RegisterClass("class casquerywood\ncomponent MOVEMENT CFakePhysicsMovement 0 0\n");
    CProps block;
    block.SetInt(CRntString("Num Pieces"), 3);
    // A probability of 1 takes chance out of the count, which can then be checked exactly: 2 * 3 =
    // 6.
    block.SetFloat(CRntString("Probability"), 1.0f);
    block.SetBool(CRntString("Force Dead"), false);
    const int32_t iBefore = m_pManager->GetLooseEntities().GetCount();
    Fire(193, block);
    int32_t iPieces = 0;
    for (CEntity* pEntity : m_pManager->GetLooseEntities()) {
        auto* pPhysics = pEntity->GetComponent<CFakePhysicsMovement>(CRntString("MOVEMENT"));
        // Loose entities without this movement are not pieces and are skipped. The total is
        // compared as well, so a spawned entity of another kind would not go unnoticed.
        if (pPhysics == nullptr) continue;
        ++iPieces;
        EXPECT_FLOAT_EQ(pPhysics->m_fMaxLifetime, 2.0f);
        EXPECT_EQ(pPhysics->m_iMaxGroundBounces, 1);
        EXPECT_FLOAT_EQ(pPhysics->m_fRestitution, 0.6f);
        const auto v = pPhysics->GetLinearVelocity();
        // Each piece gets a random velocity, so only its bounds are checked. The range is even on
        // x, while y and z reach just 100 below zero, so the pieces mostly fly up and out.
        EXPECT_TRUE(v.x >= -1200.0f && v.x <= 1200.0f && v.y >= -100.0f && v.y <= 1200.0f && v.z >= -100.0f &&
                    v.z <= 3000.0f);
    }
    EXPECT_EQ(iPieces, 6);
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), iBefore + 6);
    // With "Force Dead" false the actor outlives the burst and still has its components.
    EXPECT_TRUE(pActor->GetComponents().GetCount() > 0);
}

TEST_F(CallbackBehavioursTest, ABoneFliesAtTheTargetFromTheFacingSide) {
    CEntity* pActor = MakeActor("Skeleton01", "class Skeleton01\n");
    Add(pActor, "CModelUpdaterComponent", "MODELUPDATER");
    RegisterClass("class bone\ncomponent MOVEMENT CThrowingWeaponMovement 0 0\n");
    CEntity* pPlayer = Filed("Hero");
    m_pManager->MarkAsPlayer(pPlayer);
    CProps block;
    // The speed is rolled between these bounds on each axis. The two ranges do not overlap, so
    // swapped axes would fail the checks.
    block.SetFloat(CRntString("MinSpeedX"), 100.0f);
    block.SetFloat(CRntString("MaxSpeedX"), 200.0f);
    block.SetFloat(CRntString("MinSpeedY"), 300.0f);
    block.SetFloat(CRntString("MaxSpeedY"), 400.0f);

    // fSide is the sign the sideways speed must have: positive yaw throws towards +x, negative
    // towards -x, and the inverted flag turns that round.
    struct SCase {
        float fYaw;
        bool bInverted;
        float fSide;
    };
    for (const SCase& c : {SCase{1.5f, false, 1.0f}, SCase{-1.5f, false, -1.0f}, SCase{1.5f, true, -1.0f}}) {
        pActor->SetDirection(base::math::CVector3D(0.0f, c.fYaw, 0.0f));
        block.SetBool(CRntString("Throw Inverted To Entity Angle"), c.bInverted);
        const int32_t iBefore = m_pManager->GetLooseEntities().GetCount();
        Fire(149, block);
        ASSERT_EQ(m_pManager->GetLooseEntities().GetCount(), iBefore + 1);
        CEntity* pBone = nullptr;
        // Leaves the last entity of the list in pBone, which relies on new loose entities being
        // added at the end. The bones of earlier rows are still in the list.
        for (CEntity* pEntity : m_pManager->GetLooseEntities()) pBone = pEntity;
        auto* pFlight = pBone->GetComponent<CThrowingWeaponMovement>(CRntString("MOVEMENT"));
        ASSERT_NE(pFlight, nullptr);
        // Multiplying by the expected sign lets one range serve both sides: a speed of -150 with
        // side -1 becomes 150 and passes, while a bone thrown the wrong way becomes negative and
        // fails.
        const float fX = pFlight->m_vVelocity.x * c.fSide;
        EXPECT_TRUE(fX >= 100.0f && fX <= 200.0f) << c.fYaw << " " << c.bInverted << ": " << pFlight->m_vVelocity.x;
        EXPECT_TRUE(pFlight->m_vVelocity.y >= 300.0f && pFlight->m_vVelocity.y <= 400.0f);
        EXPECT_FLOAT_EQ(pFlight->m_vVelocity.z, 0.0f);
        EXPECT_EQ(pFlight->GetTarget(), pPlayer) << "no target component: the player";
        EXPECT_EQ(pFlight->GetInstigator(), pActor);
        // This and the checks below cover the defaults, as the block says nothing yet of scenario,
        // player damage or damage amount: the bone passes through the scenario, spares the
        // player's faction and deals 10 of type 2.
        EXPECT_FALSE(pFlight->m_bHitScenario);
        EXPECT_EQ(pFlight->m_uTargetFactions & uint32_t(CFactionComponent::E_FACTION_PLAYERS), 0u);
        EXPECT_FLOAT_EQ(pFlight->m_DamageInfo.m_fDamage, 10.0f);
        EXPECT_EQ(pFlight->m_DamageInfo.m_iDamageType, 2);
        EXPECT_EQ(pFlight->m_DamageInfo.m_pAttacker, pActor);
    }

    // A bone that may hurt the player and meets the scenario.
    block.SetBool(CRntString("Damage Player"), true);
    block.SetBool(CRntString("Ignore Collision With Scenario"), false);
    Fire(149, block);
    CEntity* pLast = nullptr;
    for (CEntity* pEntity : m_pManager->GetLooseEntities()) pLast = pEntity;
    auto* pFlight = pLast->GetComponent<CThrowingWeaponMovement>(CRntString("MOVEMENT"));
    ASSERT_NE(pFlight, nullptr);
    EXPECT_TRUE(pFlight->m_bHitScenario);
    EXPECT_NE(pFlight->m_uTargetFactions & uint32_t(CFactionComponent::E_FACTION_PLAYERS), 0u);
}

// With no target component the player is the target, and here the player is also the thrower. The
// class and the model updater are set up as in the test above, so a missing bone cannot be blamed
// on either.
TEST_F(CallbackBehavioursTest, ThePlayerThrowsNoBoneAtItself) {
    CEntity* pActor = MakeActor("Hero", "class Hero\n");
    Add(pActor, "CModelUpdaterComponent", "MODELUPDATER");
    RegisterClass("class bone\ncomponent MOVEMENT CThrowingWeaponMovement 0 0\n");
    m_pManager->MarkAsPlayer(pActor);
    const int32_t iBefore = m_pManager->GetLooseEntities().GetCount();
    CProps block;
    Fire(149, block);
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), iBefore);
}

// Projects every point to (10, 10).
class CProjectingWorld : public IEntityWorld {
public:
    // The point is ignored, so what counts as on screen is decided by the screen size a test sets:
    // (10, 10) lies inside 64 by 64.
    void WorldToScreen(const base::math::CVector3D&, int& iX, int& iY) override {
        iX = 10;
        iY = 10;
    }
};

TEST_F(CallbackBehavioursTest, AnExplodingZombieSoundsOnlyOnScreen) {
    MakeActor("Zombie01", "class Zombie01\n");
    RegisterClass("class casquery\ncomponent MOVEMENT CFakePhysicsMovement 0 0\n");
    CProps block;
    block.SetInt(CRntString("Num Pieces"), 1);
    block.SetFloat(CRntString("Probability"), 1.0f);
    block.SetBool(CRntString("Force Dead"), false);
    const int32_t iBefore = m_pManager->GetLooseEntities().GetCount();
    // One piece asked for gives two, the same doubling as for the wooden pieces.
    Fire(161, block);
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), iBefore + 2) << "the pieces fly off screen too";
    EXPECT_TRUE(m_Sounds.m_Played.empty()) << "off screen: no sound";

    CProjectingWorld world;
    const int32_t iWidth = 64;
    const int32_t iHeight = 64;
    // The world and both sizes are locals handed over by address. They are taken back right after
    // the event, before any check can leave the test early with the pointers still set.
    IEntityWorld::Install(&world);
    SetScreenSizeSource(&iWidth, &iHeight);
    Fire(161, block);
    SetScreenSizeSource(nullptr, nullptr);
    IEntityWorld::Install(nullptr);
    // A single entry over both events shows that only the on-screen burst made a sound.
    ASSERT_EQ(m_Sounds.m_Played.size(), 1u);
    const std::string& sName = m_Sounds.m_Played[0].sName;
    // One of two files is picked at random, so either is accepted.
    EXPECT_TRUE(sName == "actors/casquery/zombie_explote_01.wav" || sName == "actors/casquery/zombie_explote_02.wav")
        << sName;
    EXPECT_EQ(m_Sounds.m_Played[0].sKind, "entity");
}

TEST_F(CallbackBehavioursTest, MotionShakeBecomesThePooledPresetWithACamera) {
    MakeActor("Hero", "class Hero\n");
    CProps block;
    block.SetFloat(CRntString("Time"), 0.8f);
    block.SetFloat(CRntString("Distance"), 30.0f);
    // The preset is fetched once and read again after the events. The behaviour fills this same
    // pooled object in place, so no new preset has to be looked for.
    CLogicFXPreset* pPreset = m_pManager->GetPooledLogicFXPreset();
    ASSERT_NE(pPreset, nullptr);
    // Without a camera component nothing changes.
    Fire(19, block);
    EXPECT_NE(pPreset->m_sClass, CRntString("CCameraFX_MotionShake"));
    test::AddBareCamera(Filed("MainCamera"));
    Fire(19, block);
    EXPECT_TRUE(pPreset->m_sClass == CRntString("CCameraFX_MotionShake"));
    EXPECT_FLOAT_EQ(pPreset->m_fShakeTime, 0.8f);
    EXPECT_FLOAT_EQ(pPreset->m_fShakeDistance, 30.0f);
    // The block gives neither of these values. The pad vibrates for 0.6 although the shake itself
    // lasts the 0.8 of "Time".
    EXPECT_FLOAT_EQ(pPreset->m_fLowActSpeed, 0.6f);
    EXPECT_FLOAT_EQ(pPreset->m_fPadVibrationTime, 0.6f);
}

TEST_F(CallbackBehavioursTest, VibrationPresetsSetBothMotors) {
    MakeActor("Hero", "class Hero\n");
    xinput::ResetXInput();
    // Gives port 1 a neutral pad state. The focused device set below is the same port, so the
    // vibration sent can be read back from it.
    xinput::SetPortState(1, xinput::XINPUT_GAMEPAD{});
    input::CInputManager* pInput = input::CInputManager::GetInstance();
    auto* pPad = new input::CKeyboardPadXInput(nullptr);
    pInput->SetPad(pPad);
    pPad->SetFocusedDevice(1);
    CProps block;
    block.SetInt(CRntString("Preset"), 2);
    block.SetFloat(CRntString("Time"), 0.7f);
    Fire(230, block);
    // XInput motor speeds run from 0 to 65535, so preset 2 is half strength: 65535 / 2 = 32767.5,
    // cut to 32767.
    EXPECT_EQ(xinput::GetSentVibration(1).wLeftMotorSpeed, 32767);
    EXPECT_EQ(xinput::GetSentVibration(1).wRightMotorSpeed, 32767);
    // Presets past 2 vibrate at strength 0.
    block.SetInt(CRntString("Preset"), 3);
    // The motors are still at 32767 from the event before, so reading 0 shows that a stop was
    // really sent and not that nothing happened.
    Fire(230, block);
    EXPECT_EQ(xinput::GetSentVibration(1).wLeftMotorSpeed, 0);
    EXPECT_EQ(xinput::GetSentVibration(1).wRightMotorSpeed, 0);
    // The manager still points at the pad, so it is destroyed first. The pad remains the test's
    // own to delete.
    input::CInputManager::DestroyInstance();
    delete pPad;
    xinput::ResetXInput();
}

TEST_F(CallbackBehavioursTest, LoopingSoundsOfAPitchLockedClassKeepTheLock) {
    struct SCase {
        const char* szClass;
        bool bLocked;
    };
    const SCase cases[] = {
        {"class Hero\n", false},
        {"class Clock\nprop \"Ilvaro Clock Pitch Lock\" b 1\n", true},
    };
    for (const SCase& c : cases) {
        // Each row gets its own entity name and class. MakeActor also moves m_pCallbacks, so the
        // event reaches this row's actor.
        CEntity* pActor = MakeActor(c.bLocked ? "Clocked" : "Plain", c.szClass);
        CProps block;
        block.SetString(CRntString("Sound ID"), "hum.wav");
        Fire(45, block);
        ASSERT_EQ(pActor->GetPositionalSounds().GetCount(), 1u) << c.szClass;
        // The looping sound lives on a child entity. The actor keeps only the child's name, so the
        // manager has to find it before its sound component can be asked about the lock.
        const CEntity* pChild = m_pManager->FindEntity(pActor->GetPositionalSounds().GetHead()->m_value.m_sChildName);
        ASSERT_NE(pChild, nullptr);
        const CPositionalSoundComponent* pSound = CPositionalSoundComponent::GetOf(pChild);
        ASSERT_NE(pSound, nullptr);
        EXPECT_EQ(pSound->HasPitchLock(), c.bLocked) << c.szClass;
    }
}

TEST_F(CallbackBehavioursTest, AmmunitionRaisesTheMaximumToTheNearestWholeAndFillsIt) {
    MakeActor("Boss01", "class Boss01\n");
    CEntity* pPlayer = Filed("Hero");
    Add(pPlayer, "CInventoryComponent", "INVENTORY");
    auto* pAttack = CPlayerAttackComponent::From(Add(pPlayer, "CPlayerAttackComponent", "ATTACK"));
    ASSERT_NE(pAttack, nullptr);
    m_pManager->MarkAsPlayer(pPlayer);
    pAttack->SetSecondaryMaxAmmo(5);
    // One of five rounds, so that a fill can be told apart from an unchanged count.
    pAttack->SetSecondaryAmmo(1);
    struct SCase {
        float fAmount;
        int32_t iMax;
    };
    // The rows build on each other: 5 + 2.4 = 7.4 gives 7, 7 + 1.6 = 8.6 gives 9, and 9 - 3 = 6.
    // The second row rules out plain truncation, which would give 8. In the last one the rounds
    // held come down with the maximum.
    const SCase cases[] = {{2.4f, 7}, {1.6f, 9}, {-3.0f, 6}};
    for (const SCase& c : cases) {
        CProps block;
        block.SetFloat(CRntString("Ammount"), c.fAmount);
        Fire(158, block);
        EXPECT_EQ(pAttack->GetMaxAmmo(), c.iMax) << c.fAmount;
        EXPECT_EQ(pAttack->GetCurrentAmmo(), c.iMax) << c.fAmount;
    }
}

TEST_F(CallbackBehavioursTest, TheCameraPlanesAreKeptAsideAndPutBack) {
    MakeActor("Hero", "class Hero\n");
    CCameraComponent* pCamera = test::AddBareCamera(Filed("MainCamera"));
    ASSERT_NE(pCamera, nullptr);
    // These are the values the restoring events must bring back, so they differ from both values
    // set by the blocks below.
    pCamera->m_fDefaultFar = 60000.0f;
    pCamera->m_fDefaultNear = 100.0f;
    CProps far;
    far.SetFloat(CRntString("Value"), 8000.0f);
    CProps near;
    near.SetFloat(CRntString("Value"), 5.0f);
    // Carries no "Value": ids 186 and 188 have to take the old planes from what 185 and 187 put
    // aside.
    CProps none;
    // Both planes are changed before either is restored, so one kept value overwriting the other
    // would show.
    Fire(185, far);
    Fire(187, near);
    EXPECT_FLOAT_EQ(pCamera->m_fDefaultFar, 8000.0f);
    EXPECT_FLOAT_EQ(pCamera->m_fDefaultNear, 5.0f);
    Fire(186, none);
    Fire(188, none);
    EXPECT_FLOAT_EQ(pCamera->m_fDefaultFar, 60000.0f);
    EXPECT_FLOAT_EQ(pCamera->m_fDefaultNear, 100.0f);
}

// A checkpoint save: the start point kept with mode 0 ("[MANTAIN]"), the nearest
// one (none here) otherwise; written to the save data only when hard or while
// the game's test switch is on, else only prepared in the checkpoint.
TEST_F(CallbackBehavioursTest, CheckpointSavesKeepTheStartPointAndWriteWhenHard) {
    MakeActor("Hero", "class Hero\n");
    // Names the current player, and is set before the section name is asked for so that the
    // section belongs to "Hero".
    m_pManager->GetGameBlackboard().SetString(CRntString("GAME"), CRntString("Player"), "Hero");
    const CRntString sSection = m_pManager->GetPlayerSectionName();
    const auto text = [&](CBlackboard& blackboard, const char* szName) {
        auto* pElement = blackboard.GetSections().Find(sSection);
        CRntString sValue;
        if (pElement == nullptr || pElement->GetValue() == nullptr ||
            !pElement->GetValue()->GetString(CRntString(szName), sValue))
            return std::string("<none>");
        return std::string(sValue.CStr());
    };
    m_pManager->GetGameBlackboard().SetString(sSection, CRntString("StartPoint"), "StartA");
    struct SCase {
        const char* szKey;
        int32_t iStartPointMode;
        bool bHard;
        bool bTestSwitch;
        const char* szStartPoint;
        bool bWritten;
    };
    // Each row has its own key, so finding that key in the save data proves that this very row
    // wrote it. After CP4 the save data still holds CP3, which counts as not written.
    const SCase cases[] = {
        {"CP1", 0, false, false, "StartA", false},
        {"CP2", 0, true, false, "StartA", true},
        {"CP3", 0, false, true, "StartA", true},
        {"CP4", 1, false, false, "", false},
    };
    for (const SCase& c : cases) {
        // The switch can only be flipped here, so it is compared first. It goes on for CP3 and off
        // again for CP4.
        if (m_pManager->IsTestSwitchOn() != c.bTestSwitch) m_pManager->ToggleTestSwitch();
        CProps block;
        block.SetString(CRntString("Description"), c.szKey);
        block.SetInt(CRntString("Start Point Mode"), c.iStartPointMode);
        block.SetBool(CRntString("Hard Save"), c.bHard);
        Fire(191, block);
        EXPECT_EQ(text(m_pManager->GetCheckpointBlackboard(), "CheckPointKey"), c.szKey);
        EXPECT_EQ(text(m_pManager->GetCheckpointBlackboard(), "StartPoint"), c.szStartPoint) << c.szKey;
        EXPECT_EQ(text(m_pManager->GetSaveDataBlackboard(), "CheckPointKey") == c.szKey, c.bWritten) << c.szKey;
    }
}

}  // namespace
