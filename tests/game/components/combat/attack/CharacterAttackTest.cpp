// The player characters' attack components: the first hunter's axe and
// bottle, the second hunter's boomerang and the chain's magic, the vampire
// player's time freeze, clock screen and disabled attacks, and the game
// manager's calls of the freeze. The hero and the weapons are built from
// class sources by the class tool; the hero's hands are nodes of a model that
// the render tool writes.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/DorwinAttackComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/components/combat/attack/SecondaryWeaponSupport.h"
#include "game/components/combat/attack/VarenAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/life/captions/Taunt.h"
#include "game/components/life/captions/TauntComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/weapons/AxeMovement.h"
#include "game/components/objects/weapons/BoomerangMovement.h"
#include "game/components/objects/weapons/BottleMovement.h"
#include "game/components/objects/weapons/ClockMovement.h"
#include "game/components/objects/weapons/ElectricBombMovement.h"
#include "game/components/objects/weapons/ThrownProjectileLaunch.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Model3D.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/game/components/objects/weapons/RecordingEffect.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The hero's actions: a loop, an attack, the two tries and the throws.
const char* const kHeroClass = R"(
class Hero
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attack_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim attack_try 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim attack_air_try 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim throwaxeinit 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Show Axe"
range 0 29
prop Node s Bip_Hand
anim throwaxeend 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim throwclockinit 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Show Ilvaro Clock"
range 0 29
prop Node s Bip_Left
)";

// The scripts the weapons call, each noting its call.
const char* const kScript =
    "log = ''\n"
    "local function add(s) log = log .. s .. ';' end\n"
    "guicallbacks = { OnSetSecondaryWeapon = function(i, b) add('weapon ' .. i) end }\n"
    "Axe = { OnLaunched = function(n) add('axe ' .. n) end, OnSuperCharged = function() add('axe charged') end }\n"
    "Bottle = { OnLaunched = function(n) add('bottle ' .. n) end }\n"
    "Boomerang = { OnLaunched = function(n) add('boomerang ' .. n) end }\n";

// The two inventory items behind the ammunition count. MakeHero sets the maximum to 10 and the
// amount to what the test asks for, and Ammo() reads the amount back after throws.
const CRntString kAmmo("ITEM_SECONDARY_WEAPON_AMMUNITION");
const CRntString kMaxAmmo("ITEM_MAX_SECONDARY_WEAPON_AMMUNITION");

// Magic whose power and payable energy a test sets.
class CSetMagic : public CMagicComponent {
    DECLARE_TYPE(CSetMagic, CMagicComponent)
public:
    // Stands in for the energy check with a plain comparison. A cost equal to the budget is
    // payable: with a cost of 5, a budget of 10 answers true and a budget of 4 answers false.
    bool CanUsePower(float fCost) override { return fCost <= m_fBudget; }
    // Writes the active power directly, so a test can switch between dark, light and none without
    // going through an activation.
    void SetPower(int32_t iPower) { m_iActivePower = iPower; }
    float m_fBudget = 10.0f;
};

}  // namespace

DEFINE_TYPE(CSetMagic) {}

// Each test gets its own engine, game manager and Lua state and then builds what it needs.
// WeaponClass registers the class that a throw creates its entity from, MakeHero makes the player
// with the attack under test, and Own with StartSecondaryWeapon chooses the weapon. A test then
// sends a throw event to OnCallback, or input through Update, and finds the thrown entity by name
// or in its pool. The hero, animation, movement, inventory and attack pointers stay null until
// MakeHero has run.
class CharacterAttackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The allocator has to be in place before the first base::mem::New below, and the types
        // before a class source names one, as in "component MOVEMENT CAxeMovement".
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        base::global::PublishGameTime(100.0f);
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        ASSERT_NE(CreateScriptState(false, ""), nullptr);
        // Defines the script tables and the empty global log. Each of their functions appends its
        // name and a semicolon to the log, which TakeLog reads.
        ASSERT_EQ(luaL_dostring(g_pScriptState, kScript), 0);
    }
    void TearDown() override {
        // The hero leaves the scenario, and its pointer to the scenario is cleared, while both
        // still exist. A test that destroys its hero sets m_pHero to null so that this step passes
        // it by.
        if (m_pScenario != nullptr && m_pHero != nullptr) {
            m_pScenario->RemoveEntity(m_pHero);
            m_pHero->SetScenario(nullptr);
        }
        // The world time scale is static and would outlive the manager. A freeze still running
        // when a test ends would otherwise slow the next test's world.
        CGameManager::SetWorldTimeScale(1.0f);
        // Few tests touch subtitles, so the pointer is looked at first and nothing is destroyed
        // when there is no instance.
        if (CSubtitleManager::GetInstancePtr() != nullptr) CSubtitleManager::DestroyInstance();
        // The GUI is shut down when MakeGui has run; the other tests never initialise one.
        if (m_bMadeGui) {
            GUI::CGUIManager::GetInstance()->Shutdown();
            GUI::CGUIManager::DestroyInstance();
        }
        DestroyScriptState();
        CGameManager::DestroyInstance();
        CEntityPoolManager::DestroyInstance();
        CCharClassManager::DestroyInstance();
        CTeamManager::DestroyInstance();
        CFactionRegistry::DestroyInstance();
        // The sound manager is optional in the same way, and it is shut down before its instance
        // is destroyed.
        if (sound::CSoundManager::GetInstancePtr() != nullptr) {
            sound::CSoundManager::GetInstance()->Shutdown();
            sound::CSoundManager::DestroyInstance();
        }
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        ShutdownTypeRegistry();
        // Game time is global too. Several tests publish their own times, so it returns to 0 here.
        base::global::PublishGameTime(0.0f);
    }

    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        // The cast relies on T::Create returning a T. The key given in Setup is the name that
        // GetComponentByName finds later, for example "MOVEMENT", and the cache is refreshed after
        // the component is in, so lookups such as CInputComponent::Of see it.
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }

    // A weapon class of the name whose entities move with the movement class.
    void WeaponClass(const char* szName, const char* szMovement) {
        // For "axe" and "CAxeMovement" this writes the two lines "class axe" and "component
        // MOVEMENT CAxeMovement 0 0". The MOVEMENT key must stay as it is, since MovementOf looks
        // the component up by it.
        const std::string source = std::string("class ") + szName + "\ncomponent MOVEMENT " + szMovement + " 0 0\n";
        CCharClass* pClass = test_support::LoadClassSource(source);
        // A failing ASSERT leaves just this helper, not the test that called it; the test goes on
        // and fails later, when the thrown entity is missing.
        ASSERT_NE(pClass, nullptr);
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString(szName), pClass));
    }

    // "Hero" with animation, model updater, movement, faction, input, inventory and the attack
    // of type T, facing +x at the origin, the ammunition at the amount of at most 10.
    template <class T>
    T* MakeHero(float fAmmo) {
        CCharClass* pClass = test_support::LoadClassSource(kHeroClass);
        // EXPECT is used instead of ASSERT because a function that returns a value cannot use the
        // ASSERT macros, which return without one.
        EXPECT_NE(pClass, nullptr);
        CCharClassManager::GetInstance()->RegisterCharClass(CRntString("Hero"), pClass);
        m_pHero = m_pManager->CreateEntity("Hero", true);
        m_pHero->SetCharClass(pClass, pClass->GetName());
        m_pAnim = Add<CAnimationComponent>(m_pHero, "ANIMATION");
        Add<CModelUpdaterComponent>(m_pHero, "MODELUPDATER");
        m_pMovement = Add<CMovementComponent>(m_pHero, "MOVEMENT");
        Add<CFactionComponent>(m_pHero, "FACTION")->SetFaction(CRntString("Players"));
        Add<CInputComponent>(m_pHero, "INPUT");
        m_pInventory = Add<CInventoryComponent>(m_pHero, "INVENTORY");
        T* pAttack = Add<T>(m_pHero, "ATTACK");
        m_pAttack = pAttack;
        // Bound after all the siblings above are in, so the attack can find the animation,
        // movement, input and inventory. A component added later, such as the taunts in the
        // disabled attacks test, needs another bind.
        m_pAttack->BindSiblings();
        // Each action of the class source is in the DEFAULT group. They are populated before the
        // next line asks for one of them by name.
        m_pAnim->PopulateActions("DEFAULT");
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        m_pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pInventory->SetItemAmount(kMaxAmmo, 10.0f, false);
        m_pInventory->SetItemAmount(kAmmo, fAmmo, false);
        // Nothing above names the hero as the player, so this confirms that its creation was
        // enough for the manager to answer with it.
        EXPECT_EQ(m_pManager->GetPlayer(), m_pHero);
        return pAttack;
    }
    // A scenario with a wide floor at y 0, the hero in it.
    void Floor() {
        // Uses m_pHero and m_pMovement without a check, so MakeHero must have run before Floor is
        // called.
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pManager->SetScenario(m_pScenario);
        auto* pFloor = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        // One large triangle at y 0. Across the origin, at z 0, it reaches from x -2000 to x 2000,
        // so the hero stands well inside it.
        pFloor->InitTriangle(CVector3D(-4000.0f, 0.0f, -4000.0f), CVector3D(0.0f, 0.0f, 4000.0f),
                             CVector3D(4000.0f, 0.0f, -4000.0f));
        pFloor->SetKind(CScenarioPoly::E_KIND_DEFAULT);
        m_pScenario->AddPolygon(pFloor);
        // The nodes are built after the polygon has been added, as they are made from the polygons
        // the scenario holds at that moment.
        m_pScenario->BuildSpatialNodes();
        m_pScenario->AddEntity(m_pHero);
        m_pHero->SetScenario(m_pScenario);
        m_pMovement->BindSiblings();
    }
    void Own(const char* szItem) { m_pInventory->SetItemAmount(CRntString(szItem), 1.0f, false); }
    float Ammo() const { return m_pInventory->GetItemAmount(kAmmo); }
    // A press of the secondary button as the input component hands it.
    void PressSecondary() {
        CInputComponent* pInput = CInputComponent::Of(m_pHero);
        // The attack reads the input list in its Update. Both entries of the press are therefore
        // appended first, and then a single frame of 1/30 second handles them together.
        pInput->GetAttackInput().Append({E_INPUT_ALTERNATIVE_ATTACK, 1, 0.0f, false, 1.0f / 30.0f, false, 0.0f});
        pInput->GetAttackInput().Append({E_INPUT_ALTERNATIVE_ATTACK, 2, 0.0f, false, 1.0f / 30.0f, false, 0.0f});
        m_pAttack->Update(1.0f / 30.0f);
    }
    // Destroys the entity now (the next throw makes one of the same name).
    void Gone(CEntity* pEntity) {
        // Destroying takes two steps: the request, then the manager's pass that carries out what
        // is pending. Without the second step a later Find could still meet the old entity under
        // the same name.
        pEntity->Destroy();
        m_pManager->DestroyPendingEntities();
    }
    // The live entity of the name, or null.
    CEntity* Find(const char* szName) const { return m_pManager->FindEntity(CRntString(szName)); }
    template <class T>
    T* MovementOf(const char* szName) const {
        CEntity* pEntity = Find(szName);
        // A missing entity gives null instead of a crash, so a test can check the result with
        // ASSERT_NE before it reads any field.
        return pEntity != nullptr ? T::From(pEntity->GetComponentByName("MOVEMENT")) : nullptr;
    }
    static std::string TakeLog() {
        lua_getglobal(g_pScriptState, "log");
        // lua_tostring gives null when the value is neither a string nor a number, and a
        // std::string must not be built from null. The text is copied before the pop, because Lua
        // may collect the original once it has left the stack.
        std::string s = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
        lua_pop(g_pScriptState, 1);
        // Emptied after reading, so the next TakeLog answers with the calls made since this one.
        luaL_dostring(g_pScriptState, "log = ''");
        return s;
    }
    // A GUI for the vampire player's clock screen; no model is loaded, so only its showing changes.
    void MakeGui() {
        // Call this before MakeHero when a test needs the clock screen: an attack made without a
        // GUI has a null screen, as the kept freeze test checks.
        GUI::CGUIManager::GetInstance()->Init();
        m_bMadeGui = true;
    }
    static bool ScreenShown(const CIlvaroAttackComponent* pIlvaro) {
        // Reads through the screen pointer without a check, so it is for tests that called
        // MakeGui.
        return pIlvaro->GetClockScreen()->GetLocal().m_bVisible;
    }

    bool m_bMadeGui = false;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
    CEntity* m_pHero = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CMovementComponent* m_pMovement = nullptr;
    CInventoryComponent* m_pInventory = nullptr;
    CPlayerAttackComponent* m_pAttack = nullptr;
};

// ---- The first hunter

TEST_F(CharacterAttackTest, TheLastRoundGoesWithTheAxeAndTheNextPressReadiesNothing) {
    // The class is registered as "axe", while the entity a throw makes from it is looked up as
    // "VarenAxe".
    WeaponClass("axe", "CAxeMovement");
    auto* pVaren = MakeHero<CVarenAttackComponent>(1.0f);
    Own("ITEM_WEAPON_AXE");
    pVaren->StartSecondaryWeapon(CVarenAttackComponent::E_WEAPON_AXE);
    ASSERT_TRUE(pVaren->HasSecondaryAmmo());
    CProps event;
    // The event alone makes the throw, without any press or animation. It costs one round, so the
    // amount goes from 1 to 0.
    pVaren->OnCallback(CVarenAttackComponent::kEventThrowAxe, event);
    EXPECT_EQ(Ammo(), 0.0f);
    CAxeMovement* pAxe = MovementOf<CAxeMovement>("VarenAxe");
    ASSERT_NE(pAxe, nullptr);
    // The thrower and the instigator are stored separately on the weapon, so both are checked to
    // be the hero.
    EXPECT_EQ(pAxe->GetThrower(), m_pHero);
    EXPECT_EQ(pAxe->GetInstigator(), m_pHero);
    EXPECT_EQ(pAxe->m_iAxeState, CAxeMovement::E_AXE_THROWN);
    EXPECT_FLOAT_EQ(pAxe->m_fLifeTime, 3.0f);
    EXPECT_FLOAT_EQ(pAxe->m_fTimeScale, 1.5f);
    EXPECT_GT(pAxe->m_vVelocity.x, 0.0f) << "thrown the way the hero faces";

    // The amount is now 0 while the axe item is still owned and chosen, so it is the missing round
    // that keeps the press from readying the weapon.
    PressSecondary();
    EXPECT_FALSE(pVaren->HasSecondaryAmmo());
    EXPECT_FALSE(pVaren->IsSecondaryHeld());
    // With no round left a throw event throws nothing more.
    Gone(Find("VarenAxe"));
    // The first axe has been removed above, so a null result here means that this event made no
    // second one.
    pVaren->OnCallback(CVarenAttackComponent::kEventThrowAxe, event);
    EXPECT_EQ(Find("VarenAxe"), nullptr);
}

TEST_F(CharacterAttackTest, TheHoldShowsTheAxeInTheHandAndTheReleaseEndsTheThrow) {
    WeaponClass("axe", "CAxeMovement");
    auto* pVaren = MakeHero<CVarenAttackComponent>(2.0f);
    Own("ITEM_WEAPON_AXE");
    pVaren->StartSecondaryWeapon(CVarenAttackComponent::E_WEAPON_AXE);
    // The hold asks for the action "throwaxeinit". The prop is not made here but in the next
    // Update, which looks at the tracks of the current action.
    pVaren->HoldSecondaryWeapon();
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), "throwaxeinit");
    // The show track covers the frame: the prop is made and follows the track's node.
    pVaren->Update(1.0f / 30.0f);
    CEntity* pProp = pVaren->GetAxeProp();
    ASSERT_NE(pProp, nullptr);
    EXPECT_TRUE(pVaren->IsPropShown(CVarenAttackComponent::E_WEAPON_AXE));
    CAxeMovement* pHeld = CAxeMovement::From(pProp->GetComponentByName("MOVEMENT"));
    ASSERT_NE(pHeld, nullptr);
    // The node name is the "Node" value of the action's "Show Axe" track in the class source, so a
    // different track could put the prop on a different node.
    EXPECT_EQ(pHeld->m_sNodeName, "Bip_Hand");
    EXPECT_EQ(pHeld->GetInstigator(), m_pHero);
    EXPECT_TRUE(pHeld->IsEnabled());
    // A second hold step while the throw runs requests nothing new.
    pVaren->HoldSecondaryWeapon();
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), "throwaxeinit");

    pVaren->EndSecondaryWeapon();
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), "throwaxeend");
    // "throwaxeend" has no "Show Axe" track, so this update finds nothing to show. It disables the
    // prop's movement and empties its node name, and leaves the entity alive for the next hold.
    pVaren->Update(1.0f / 30.0f);
    EXPECT_FALSE(pVaren->IsPropShown(CVarenAttackComponent::E_WEAPON_AXE));
    EXPECT_FALSE(pHeld->IsEnabled());
    EXPECT_TRUE(pHeld->m_sNodeName.IsEmpty());
    EXPECT_EQ(pVaren->GetAxeProp(), pProp) << "hiding keeps the prop";
}

TEST_F(CharacterAttackTest, TheAxeAngleIsKeptWithinItsLimits) {
    // The upper limit 1.4707963 is a quarter turn less 0.1, and the lower limit is 0.1. They keep
    // the angle off 0 and the vertical, where sin 2a is zero and the level speed formula would
    // divide by it. So 0 and -1 both become 0.1, 1.6 comes down to 1.4707963, and 0.77 passes
    // unchanged.
    const struct { float fIn, fOut; } cases[] = {{0.0f, 0.1f}, {-1.0f, 0.1f}, {0.77f, 0.77f}, {1.6f, 1.4707963f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fIn);
        EXPECT_FLOAT_EQ(CVarenAttackComponent::ClampAxeAngle(c.fIn), c.fOut);
        // The launch leaves at the angle used (level ground, no depth).
        const CVector3D v = CVarenAttackComponent::ComputeAxeVelocity(c.fIn, CVector3D(), -1500.0f,
                                                                      CVector3D(600.0f, 0.0f, 0.0f), CVector3D());
        // With the start and the aim at the same height and no depth, the direction of the
        // velocity is the launch angle itself. That shows the clamp is applied inside the velocity
        // computation too, and not left to the caller.
        EXPECT_NEAR(std::atan2(v.y, v.x), c.fOut, 1e-5f);
    }
}

TEST_F(CharacterAttackTest, TheAxeSpeedReachesTheAimAndNeverComesOutInfinite) {
    const float a = 0.77f;
    // Level: v = sqrt(g D / sin 2a), along (cos a, sin a, 0).
    const CVector3D vLevel =
        CVarenAttackComponent::ComputeAxeVelocity(a, CVector3D(), -1500.0f, CVector3D(600.0f, 0.0f, 0.0f), CVector3D());
    // With g 1500, a distance of 600 and an angle of 0.77, sin 2a is about 0.9995 and the speed
    // comes to about 949.
    EXPECT_NEAR(vLevel.Length(), std::sqrt(1500.0f * 600.0f / std::sin(2.0f * a)), 0.01f);
    // Aimed lower: faster than level, and to the left when the aim lies left of the owner.
    const CVector3D vDown = CVarenAttackComponent::ComputeAxeVelocity(a, CVector3D(0.0f, 100.0f, 0.0f), -1500.0f,
                                                                      CVector3D(-600.0f, 0.0f, 0.0f), CVector3D());
    EXPECT_LT(vDown.x, 0.0f);
    // D is the straight distance from the start to the aim, with the height difference in it: the
    // root of 600 squared plus 100 squared, about 608.3. The sideways part alone would be 600.
    const float D = std::sqrt(600.0f * 600.0f + 100.0f * 100.0f);
    // The last 100 is how far the aim lies below the start. D tan a is about 589.8, so the bracket
    // is about 689.8 and the speed about 883.5. An aim above the start makes that term negative.
    const float fAimed = std::sqrt(1500.0f * D * D / (2.0f * std::cos(a) * std::cos(a) * (D * std::tan(a) + 100.0f)));
    EXPECT_NEAR(vDown.Length(), fAimed, 0.01f);

    // Cases without a real answer fall back to the level formula (or stand still): finite either way.
    const struct {
        const char* szCase;
        CVector3D vAim;
        float fSpeed;
    } cases[] = {
        {"aim too high for the angle", CVector3D(100.0f, 1000.0f, 0.0f),
         std::sqrt(1500.0f * std::sqrt(100.0f * 100.0f + 1000.0f * 1000.0f) / std::sin(2.0f * a))},
        {"aim at the start", CVector3D(), 0.0f},
    };
    // In the first case D is about 1005 and D tan a about 974.5, less than the 1000 by which the
    // aim lies higher. The bracket of the aimed formula would be negative and its root no number,
    // so the level formula answers with about 1228. In the second case D is 0, and so is the
    // speed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        const CVector3D v = CVarenAttackComponent::ComputeAxeVelocity(a, CVector3D(), -1500.0f, c.vAim, CVector3D());
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_NEAR(v.Length(), c.fSpeed, 0.01f);
    }
}

TEST_F(CharacterAttackTest, ASuperChargedAxeUsesTheHoldAimAndBurns) {
    WeaponClass("axe", "CAxeMovement");
    auto* pVaren = MakeHero<CVarenAttackComponent>(5.0f);
    Own("ITEM_WEAPON_AXE");
    pVaren->StartSecondaryWeapon(CVarenAttackComponent::E_WEAPON_AXE);
    // The plain and the hold angle differ on purpose, so the velocity compared below tells which
    // of the two a throw used.
    pVaren->m_fAxeAngle = 0.9f;
    pVaren->m_fAxeAngleHold = 0.5f;
    CProps event;
    event.SetFloat(CRntString("Damage"), 10.0f);
    event.SetString(CRntString("DamageType"), "BLADE");
    // The "[HOLDx1]" keys are what a super charged throw reads in place of the plain ones.
    // Strength and Unbreakable are given in that form alone, so the plain throw falls back to 0
    // and false.
    event.SetFloat(CRntString("[HOLDx1] Damage"), 40.0f);
    event.SetInt(CRntString("[HOLDx1] Strength"), 3);
    event.SetBool(CRntString("[HOLDx1] Unbreakable"), true);

    // Being charged changes the angle, the aim distance from 600 to 1000, and the damage from 10
    // to 40. The type becomes fire even though the event names BLADE for both throws.
    const struct {
        bool bCharged;
        float fAngle, fDistance, fDamage;
        int32_t iType, iStrength;
        bool bUnbreakable;
    } cases[] = {
        {false, 0.9f, 600.0f, 10.0f, CLifeComponent::SDamageInfo::E_DAMAGE_BLADE, 0, false},
        {true, 0.5f, 1000.0f, 40.0f, CLifeComponent::SDamageInfo::E_DAMAGE_FIRE, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bCharged);
        // Set again for each case, because the throw clears the charge.
        pVaren->SetSuperCharged(c.bCharged);
        pVaren->OnCallback(CVarenAttackComponent::kEventThrowAxe, event);
        CAxeMovement* pAxe = MovementOf<CAxeMovement>("VarenAxe");
        ASSERT_NE(pAxe, nullptr);
        EXPECT_EQ(pAxe->m_bCharged, c.bCharged);
        EXPECT_FLOAT_EQ(pAxe->m_DamageInfo.m_fDamage, c.fDamage);
        EXPECT_EQ(pAxe->m_DamageInfo.m_iDamageType, c.iType);
        EXPECT_EQ(pAxe->m_DamageInfo.m_iStrength, c.iStrength);
        EXPECT_EQ(pAxe->m_DamageInfo.m_bUnbreakable, c.bUnbreakable);
        // The expected velocity starts from the axe's own arc start and gravity, so the check does
        // not depend on where the hand is. The hero is at the origin facing +x, which puts the aim
        // at the distance along x.
        const CVector3D vExpected = CVarenAttackComponent::ComputeAxeVelocity(
            c.fAngle, pAxe->m_vArcStart, pAxe->m_vGravity.y, CVector3D(c.fDistance, 0.0f, 0.0f), CVector3D());
        EXPECT_NEAR(pAxe->m_vVelocity.x, vExpected.x, 0.01f);
        EXPECT_NEAR(pAxe->m_vVelocity.y, vExpected.y, 0.01f);
        EXPECT_FALSE(pVaren->IsSuperCharged()) << "a throw clears the charge";
        EXPECT_EQ(pVaren->GetAttackHoldTime(), 0.0f);
        // Both throws use the name "VarenAxe", so the first axe has to go before the second is
        // looked up.
        Gone(pAxe->GetOwner());
    }
}

TEST_F(CharacterAttackTest, ASuperChargedAxeStartsItsFireAndAPlainOneDoesNot) {
    // Written out here because WeaponClass gives an entity its movement alone, and the fire
    // belongs to an FX component.
    CCharClass* pClass = test_support::LoadClassSource(
        "class axe\ncomponent MOVEMENT CAxeMovement 0 0\ncomponent FX CFXComponent 0 0\n");
    ASSERT_NE(pClass, nullptr);
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("axe"), pClass));
    // The pool holds two axes, and the throws below are expected to be served from it instead of
    // making new entities.
    for (int i = 0; i < 2; ++i)
        CEntityPoolManager::GetInstance()->AddPooledEntity(CRntString("axe"), CRntString("axe"));
    auto* pVaren = MakeHero<CVarenAttackComponent>(5.0f);
    Own("ITEM_WEAPON_AXE");
    pVaren->StartSecondaryWeapon(CVarenAttackComponent::E_WEAPON_AXE);
    // Declared outside the loop because the FX components are handed plain pointers to these
    // effects. The unique_ptr keeps each effect at its address when the vector grows.
    std::vector<std::unique_ptr<weapons_test::CRecordingEffect>> effects;
    for (bool bCharged : {false, true}) {
        SCOPED_TRACE(bCharged);
        // Every free axe carries a "fire" of its own.
        auto* pPool = CEntityPoolManager::GetInstance()->FindPool(CRntString("axe"));
        ASSERT_NE(pPool, nullptr);
        // Remembers which axes were free before the throw. Afterwards, the entry that is on this
        // list but no longer free is the thrown one.
        std::vector<CEntity*> free;
        for (const auto& entry : *pPool) {
            if (!entry.m_bFree) continue;
            free.push_back(entry.m_pEntity);
            auto* pEffects = static_cast<CFXComponent*>(entry.m_pEntity->GetComponentByName("FX"));
            ASSERT_NE(pEffects, nullptr);
            // The number grows with the size of the vector, so no two effects share one, not even
            // across the two passes.
            effects.push_back(std::make_unique<weapons_test::CRecordingEffect>(0xFFFF0400u + uint32_t(effects.size())));
            pEffects->SetNamedEffect("fire", effects.back().get());
        }
        pVaren->SetSuperCharged(bCharged);
        CProps event;
        pVaren->OnCallback(CVarenAttackComponent::kEventThrowAxe, event);
        CEntity* pThrown = nullptr;
        for (const auto& entry : *pPool) {
            if (!entry.m_bFree && std::find(free.begin(), free.end(), entry.m_pEntity) != free.end())
                pThrown = entry.m_pEntity;
        }
        ASSERT_NE(pThrown, nullptr);
        auto* pEffects = static_cast<CFXComponent*>(pThrown->GetComponentByName("FX"));
        const auto* pFire = static_cast<const weapons_test::CRecordingEffect*>(pEffects->FindEffect("fire"));
        ASSERT_NE(pFire, nullptr);
        // The effect was put on the axe in this pass, so its count belongs to this throw alone:
        // one restart when charged and none when plain.
        EXPECT_EQ(pFire->m_iRestarts, bCharged ? 1 : 0);
        Gone(pThrown);
    }
}

TEST_F(CharacterAttackTest, ABottleGoesDownInTheAirAndUpOnTheGround) {
    WeaponClass("bottle", "CBottleMovement");
    auto* pVaren = MakeHero<CVarenAttackComponent>(5.0f);
    Own("ITEM_WEAPON_BOTTLE");
    pVaren->StartSecondaryWeapon(CVarenAttackComponent::E_WEAPON_BOTTLE);
    Floor();
    // High above the floor. The position stays the same for both cases, and the airborne flag set
    // in the loop is what differs.
    m_pHero->StorePosition(CVector3D(0.0f, 500.0f, 0.0f));
    CProps event;
    event.SetFloat(CRntString("Damage"), 8.0f);
    event.SetFloat(CRntString("PoisonTime"), 2.0f);
    event.SetInt(CRntString("PoisonNumDamages"), 4);
    const struct {
        bool bAir;
        float fVertical;
    } cases[] = {{true, -350.0f}, {false, 200.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bAir);
        m_pMovement->SetAirborne(c.bAir);
        pVaren->OnCallback(CVarenAttackComponent::kEventThrowBottle, event);
        CBottleMovement* pBottle = MovementOf<CBottleMovement>("VarenBottle");
        ASSERT_NE(pBottle, nullptr);
        // The flag decides the sign: -350 throws the bottle down from the air, and 200 lobs it up
        // from the ground. The forward speed is 1000 in both cases.
        EXPECT_FLOAT_EQ(pBottle->m_vVelocity.y, c.fVertical);
        EXPECT_FLOAT_EQ(pBottle->m_vVelocity.x, 1000.0f);
        EXPECT_FLOAT_EQ(pBottle->m_fLifeTime, 7.0f);
        // The bottle's own hit carries nothing: its fire and the poison do.
        const CLifeComponent::SDamageInfo& info = pBottle->m_DamageInfo;
        EXPECT_TRUE(info.m_bNoDamage && info.m_bGroundbreaker && info.m_bIgnoreRotateToInstigator);
        EXPECT_EQ(info.m_iDamageType, CLifeComponent::SDamageInfo::E_DAMAGE_FIRE);
        // The event's values move into the poison: PoisonTime 2 is the duration, PoisonNumDamages
        // 4 the number of ticks, and Damage 8 the damage of each tick, not of the hit.
        EXPECT_FLOAT_EQ(info.m_fDotDuration, 2.0f);
        EXPECT_EQ(info.m_iDotTicks, 4);
        EXPECT_FLOAT_EQ(info.m_fDotTickDamage, 8.0f);
        EXPECT_FLOAT_EQ(pBottle->m_fFireRadius, 300.0f);
        Gone(pBottle->GetOwner());
    }
    // Two bottles were thrown, so 5 rounds become 3.
    EXPECT_EQ(Ammo(), 3.0f);
}

TEST_F(CharacterAttackTest, TheVampireKillerQueryAnswersTheActiveWeapon) {
    auto* pVaren = MakeHero<CVarenAttackComponent>(5.0f);
    Own("ITEM_WEAPON_AXE");
    Own("ITEM_WEAPON_BOTTLE");
    auto ask = [&]() {
        SComponentMessage message(CRntString("ATTACK"), CRntString("HaveVampireKiller"), E_MESSAGE_QUERY);
        EXPECT_EQ(pVaren->OnMessage(message), E_MESSAGE_HANDLED);
        // Starts at -2, a value that is none of the expected answers, so a reply that could not be
        // read is not taken for the -1 that means no choice.
        int32_t iAnswer = -2;
        // The answer comes back in the message's own parameters, so the read position has to
        // return to the start before it is read.
        message.m_Parameters.Seek(0, 0);
        message.m_Parameters.ReadFormat("i", &iAnswer);
        return iAnswer;
    };
    // Owning both weapons chooses neither. The answer turns to 0 or 1 after StartSecondaryWeapon.
    EXPECT_EQ(ask(), -1) << "before any choice";
    pVaren->StartSecondaryWeapon(CVarenAttackComponent::E_WEAPON_AXE);
    EXPECT_EQ(ask(), 0);
    // Throws away what the choice of a weapon noted, so the next read holds the charge call and
    // nothing before it.
    TakeLog();
    pVaren->OnSuperCharged();
    EXPECT_EQ(TakeLog(), "axe charged;");
    pVaren->StartSecondaryWeapon(CVarenAttackComponent::E_WEAPON_BOTTLE);
    EXPECT_EQ(ask(), 1);
    // The chain upgrade: the item, or no inventory at all.
    EXPECT_FALSE(pVaren->HasChainUpgrade());
    Own("ITEM_VAREN_CHAIN");
    EXPECT_TRUE(pVaren->HasChainUpgrade());
}

// ---- The second hunter

TEST_F(CharacterAttackTest, BoomerangsInFlightAreRecycledWhenThePoolRunsShort) {
    WeaponClass("boomerang", "CBoomerangMovement");
    // The size of the pool matters here: with four boomerangs the first two throws find four and
    // three free, and the third finds two, which is where recycling begins.
    for (int i = 0; i < 4; ++i)
        CEntityPoolManager::GetInstance()->AddPooledEntity(CRntString("boomerang"), CRntString("boomerang"));
    auto* pDorwin = MakeHero<CDorwinAttackComponent>(5.0f);
    Own("ITEM_WEAPON_BOOMERANG");
    pDorwin->StartSecondaryWeapon(CDorwinAttackComponent::E_WEAPON_BOOMERANG);
    CProps event;
    auto take = [&]() {
        // This is a lookup and takes nothing out of the pool; it answers with the boomerang that
        // has been in flight the longest.
        CEntity* pOldest = CEntityPoolManager::GetInstance()->FindOldestTakenEntity(CRntString("boomerang"), nullptr);
        return pOldest;
    };
    // Four free, then three: nothing recycled, each throw paid.
    for (int i = 0; i < 2; ++i) {
        // Each throw gets its own game time, so the taken times differ and the oldest boomerang is
        // well defined.
        base::global::PublishGameTime(100.0f + float(i));
        pDorwin->OnCallback(CDorwinAttackComponent::kEventThrowBoomerang, event);
    }
    EXPECT_EQ(Ammo(), 3.0f);
    EXPECT_EQ(CDorwinAttackComponent::CountFreeInPool("boomerang"), 2);
    CEntity* pFirst = take();
    ASSERT_NE(pFirst, nullptr);
    // Held through a weak pointer because the next throw recycles this boomerang, and the plain
    // pointer must not be used once the entity is gone.
    base::global::CWeakPtr<CEntity> first(pFirst->GetWeakRefTarget());
    // Two free: the oldest in flight goes and gives its cost back, so this throw costs nothing.
    base::global::PublishGameTime(103.0f);
    pDorwin->OnCallback(CDorwinAttackComponent::kEventThrowBoomerang, event);
    // One round comes back with the recycled boomerang and one is paid for the new one: 3 + 1 - 1
    // leaves 3.
    EXPECT_EQ(Ammo(), 3.0f);
    m_pManager->DestroyPendingEntities();
    // Recycling may end in three ways, and each is accepted: the entity no longer exists, it is
    // counting down to its destruction, or it is back in the pool.
    EXPECT_TRUE(first.Get() == nullptr || first.Get()->GetDestroyCountdown() != 0.0f ||
                CEntityPoolManager::GetInstance()->IsInPool(first.Get()))
        << "the oldest boomerang is gone";

    // Its hit: strength 2, unbreakable, 60 plain and 120 super charged.
    for (bool bCharged : {false, true}) {
        SCOPED_TRACE(bCharged);
        // The times go on rising from 103, so the boomerang thrown in this pass has the latest
        // taken time.
        base::global::PublishGameTime(bCharged ? 105.0f : 104.0f);
        pDorwin->SetSuperCharged(bCharged);
        pDorwin->OnCallback(CDorwinAttackComponent::kEventThrowBoomerang, event);
        CEntity* pNewest = nullptr;
        float fNewest = -1.0f;
        for (const auto& entry : *CEntityPoolManager::GetInstance()->FindPool(CRntString("boomerang"))) {
            // Several boomerangs are in flight, so the new one is found by the latest taken time
            // among the entries in use. The starting value of -1 lies below any time published
            // here.
            if (!entry.m_bFree && entry.m_fTakenTime > fNewest) {
                fNewest = entry.m_fTakenTime;
                pNewest = entry.m_pEntity;
            }
        }
        ASSERT_NE(pNewest, nullptr);
        CBoomerangMovement* pBoomerang = CBoomerangMovement::From(pNewest->GetComponentByName("MOVEMENT"));
        ASSERT_NE(pBoomerang, nullptr);
        EXPECT_FLOAT_EQ(pBoomerang->m_DamageInfo.m_fDamage, bCharged ? 120.0f : 60.0f);
        EXPECT_EQ(pBoomerang->m_DamageInfo.m_iStrength, 2);
        EXPECT_TRUE(pBoomerang->m_DamageInfo.m_bUnbreakable);
        EXPECT_EQ(pBoomerang->m_bCharged, bCharged);
        EXPECT_FLOAT_EQ(pBoomerang->GetSpeed(), 1500.0f);
        EXPECT_EQ(pBoomerang->GetThrower(), m_pHero);
        m_pManager->DestroyPendingEntities();
    }
}

TEST_F(CharacterAttackTest, AnElectricBombIsLaunchedAndPaidOnlyWithItsMovement) {
    // Registers the bomb's class with a movement that is not the electric bomb's, so the entity is
    // made but cannot be launched as a bomb.
    WeaponClass("electricbomb", "CThrowingWeaponMovement");
    auto* pDorwin = MakeHero<CDorwinAttackComponent>(5.0f);
    Own("ITEM_WEAPON_ELECTRICBOMB");
    pDorwin->StartSecondaryWeapon(CDorwinAttackComponent::E_WEAPON_BOMB);
    CProps event;
    // Without the bomb's movement nothing is launched and nothing paid.
    pDorwin->OnCallback(CDorwinAttackComponent::kEventThrowBomb, event);
    EXPECT_EQ(Ammo(), 5.0f);
    // The entity exists even though it was never launched. Gone uses the pointer without a check,
    // so this line also relies on it having been made.
    Gone(Find("DorwinElectricBomb"));
}

TEST_F(CharacterAttackTest, AnElectricBombIsLaunchedWithTheThrowsValues) {
    WeaponClass("electricbomb", "CElectricBombMovement");
    auto* pDorwin = MakeHero<CDorwinAttackComponent>(5.0f);
    Own("ITEM_WEAPON_ELECTRICBOMB");
    pDorwin->StartSecondaryWeapon(CDorwinAttackComponent::E_WEAPON_BOMB);
    // The event stays empty, so the damage, radius and speeds checked below do not come from it.
    CProps event;
    // The charge doubles the tick damage from 10 to 20 and widens the field from 450 to 600. The
    // speeds, times and size checked in the loop are the same for both.
    const struct {
        bool bCharged;
        float fDamage, fRadius;
    } cases[] = {{false, 10.0f, 450.0f}, {true, 20.0f, 600.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bCharged);
        pDorwin->SetSuperCharged(c.bCharged);
        pDorwin->OnCallback(CDorwinAttackComponent::kEventThrowBomb, event);
        CElectricBombMovement* pLaunched = MovementOf<CElectricBombMovement>("DorwinElectricBomb");
        ASSERT_NE(pLaunched, nullptr);
        EXPECT_EQ(pLaunched->GetThrower(), m_pHero);
        EXPECT_EQ(pLaunched->m_bCharged, c.bCharged);
        EXPECT_FLOAT_EQ(pLaunched->m_fTickDamage, c.fDamage);
        EXPECT_FLOAT_EQ(pLaunched->m_fFieldRadius, c.fRadius);
        EXPECT_FLOAT_EQ(pLaunched->m_vVelocity.x, 1000.0f);
        EXPECT_FLOAT_EQ(pLaunched->m_vVelocity.y, 250.0f);
        EXPECT_FLOAT_EQ(pLaunched->m_fFieldTime, 5.0f);
        EXPECT_FLOAT_EQ(pLaunched->m_fTimeScale, 1.3f);
        EXPECT_FLOAT_EQ(pLaunched->m_fLifeTime, 7.0f);
        CEntity* pBomb = Find("DorwinElectricBomb");
        ASSERT_NE(pBomb, nullptr);
        EXPECT_FLOAT_EQ(pBomb->GetRadius(), 20.0f);
        EXPECT_FLOAT_EQ(pBomb->GetHeight(), 20.0f);
        EXPECT_FALSE(pDorwin->IsSuperCharged());
        Gone(pBomb);
    }
    // Both bombs had the right movement and were paid for: 5 - 2 leaves 3.
    EXPECT_EQ(Ammo(), 3.0f);
}

TEST_F(CharacterAttackTest, AChainHitCarriesTheEnergyCostAndTheActivePowersFactor) {
    // The cost is worked out by a free function, so an entity with magic is enough. MakeHero is
    // not used, m_pHero stays null, and TearDown has no hero to take out of a scenario.
    CEntity* pOwner = m_pManager->CreateEntity("Hero", true);
    auto* pMagic = Add<CSetMagic>(pOwner, "MAGIC");
    CProps event;
    event.SetFloat(CRntString("Energy"), 5.0f);
    event.SetFloat(CRntString("Dark Power Factor"), 1.5f);
    event.SetFloat(CRntString("Light Power Factor"), 0.5f);
    // The multiplier is the factor of the active power, and the dark one is also scaled: 1.5 times
    // 2 gives 3. With no active power the energy is still charged, with kind 0 and multiplier 1.
    // When the 5 cannot be paid from 4, the cost is 0 and the dark power adds nothing.
    const struct {
        const char* szCase;
        int32_t iPower;
        float fBudget, fDarkScale;
        float fCost;
        int32_t iKind;
        float fMultiplier;
    } cases[] = {
        {"dark", E_MAGIC_POWER_DARK, 10.0f, 1.0f, 5.0f, 2, 1.5f},
        {"dark as the wolf", E_MAGIC_POWER_DARK, 10.0f, 2.0f, 5.0f, 2, 3.0f},
        {"light", E_MAGIC_POWER_LIGHT, 10.0f, 1.0f, 5.0f, 1, 0.5f},
        {"no power", E_MAGIC_POWER_NONE, 10.0f, 1.0f, 5.0f, 0, 1.0f},
        {"not payable", E_MAGIC_POWER_DARK, 4.0f, 1.0f, 0.0f, 0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        pMagic->SetPower(c.iPower);
        pMagic->m_fBudget = c.fBudget;
        // A fresh record for each case, so a value left unset shows its default and not the result
        // of the case before.
        CLifeComponent::SDamageInfo info;
        secondary_weapons::FillMagicCost(pMagic, &event, info, c.fDarkScale);
        EXPECT_FLOAT_EQ(info.m_fEnergyCost, c.fCost);
        EXPECT_EQ(info.m_iMagicKind, c.iKind);
        EXPECT_FLOAT_EQ(info.m_fMagicMultiplier, c.fMultiplier);
    }
}

// ---- The vampire player

TEST_F(CharacterAttackTest, AClockFreezesTheWorldForItsSecondsOfPlay) {
    MakeGui();
    // Starts the sound manager without a device. The pitch scale can still be set and read, and
    // that is what the freeze changes.
    sound::CSoundManager::GetInstance()->InitWithDevice(nullptr);
    sound::ISoundSystem* pSound = sound::CSoundManager::GetInstance()->GetSoundSystem();
    ASSERT_NE(pSound, nullptr);
    auto* pIlvaro = MakeHero<CIlvaroAttackComponent>(5.0f);
    ASSERT_NE(pIlvaro->GetClockScreen(), nullptr);
    EXPECT_NE(GUI::CModel3D::Find(GUI::CGUIManager::GetInstance()->GetRoot(), "fsclock"), nullptr);
    EXPECT_FALSE(ScreenShown(pIlvaro));
    const struct {
        bool bCharged;
        float fSeconds, fFactor;
    } cases[] = {{false, 4.0f, 0.25f}, {true, 6.0f, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bCharged);
        std::vector<float> alphas;
        pIlvaro->StartFreezeClockFromThrow(c.bCharged);
        // The plain freeze slows the world to a quarter and the charged one to a tenth. The pitch
        // checked next drops to 0.7 for both.
        EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), c.fFactor);
        EXPECT_FLOAT_EQ(pSound->GetPitchScale(), 0.7f);
        // Counted in the player's own frame time, whatever the world's scale.
        float fPlayed = 0.0f;
        // The limit of 10 seconds ends the loop if the freeze never runs out; the check on the
        // time played then fails instead of the test hanging.
        while (pIlvaro->GetFreezeTimeLeft() > 0.0f && fPlayed < 10.0f) {
            // A step of 0.25 is exact in binary, so the sums carry no rounding: 4 seconds take 16
            // updates and 6 seconds take 24.
            pIlvaro->Update(0.25f);
            fPlayed += 0.25f;
            alphas.push_back(pIlvaro->GetClockScreenColour().a);
            if (pIlvaro->GetFreezeTimeLeft() > 0.0f) {
                EXPECT_TRUE(ScreenShown(pIlvaro));
            }
        }
        EXPECT_FLOAT_EQ(fPlayed, c.fSeconds);
        EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 1.0f);
        EXPECT_FLOAT_EQ(pSound->GetPitchScale(), 1.0f);
        // Full until the last second, then fading with the time left; hidden at the end.
        const size_t uFrames = size_t(c.fSeconds / 0.25f);
        ASSERT_EQ(alphas.size(), uFrames);
        for (size_t i = 0; i + 4 < uFrames; ++i) EXPECT_FLOAT_EQ(alphas[i], 1.0f) << i;
        // The alpha follows the time left before the step. With 16 updates, 0.75 is left before
        // the one at index 13 and 0.5 before the one at index 14. The last starts with 0.25 left
        // but ends the freeze, so it gives 0.
        EXPECT_FLOAT_EQ(alphas[uFrames - 3], 0.75f);
        EXPECT_FLOAT_EQ(alphas[uFrames - 2], 0.5f);
        EXPECT_FLOAT_EQ(alphas[uFrames - 1], 0.0f);
        EXPECT_FALSE(ScreenShown(pIlvaro));
    }
}

TEST_F(CharacterAttackTest, AKeptFreezeStartsAgainAndEndingAtNormalSpeedDoesNothing) {
    auto* pIlvaro = MakeHero<CIlvaroAttackComponent>(5.0f);
    EXPECT_EQ(pIlvaro->GetClockScreen(), nullptr) << "no GUI: no screen";
    pIlvaro->StartFreezeClock(4.0f, 0.25f);
    pIlvaro->Update(1.0f);
    pIlvaro->SaveFreezeState();
    // One of the four seconds has been played, so 3 are saved together with the factor.
    EXPECT_FLOAT_EQ(pIlvaro->GetSavedFreezeTime(), 3.0f);
    EXPECT_FLOAT_EQ(pIlvaro->GetSavedFreezeFactor(), 0.25f);
    pIlvaro->EndFreezeClock(false);
    // The saved pair has to survive the end of the freeze, because the restore starts again from
    // it with the remaining 3 seconds.
    pIlvaro->RestoreFreezeState();
    EXPECT_FLOAT_EQ(pIlvaro->GetFreezeTimeLeft(), 3.0f);
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 0.25f);

    // The scenario's destruction ends a running freeze.
    CScenario* pScenario =
        base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    m_pManager->SetScenario(pScenario);
    // No call to the attack is made here: the manager ends the player's freeze as part of
    // destroying the scenario. The scenario is kept in a local and not in m_pScenario, so TearDown
    // does not touch it afterwards.
    m_pManager->DestroyScenario(0);
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(pIlvaro->GetFreezeTimeLeft(), 0.0f);

    // At normal speed the game manager's end and the script's leave everything alone.
    pIlvaro->m_fFreezeClockDuration = 2.0f;
    m_pManager->EndFreezeClock(true);
    pIlvaro->SaveFreezeState();
    pIlvaro->RestoreFreezeState();
    // At normal speed there is no freeze to keep. The save and restore above must bring back
    // neither the 3 seconds kept earlier nor the duration of 2 just written.
    EXPECT_FLOAT_EQ(pIlvaro->GetFreezeTimeLeft(), 0.0f);
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 1.0f);
}

TEST_F(CharacterAttackTest, TheClockPropFollowsItsShowTrackAndGoesWithTheComponent) {
    WeaponClass("clock", "CClockMovement");
    auto* pIlvaro = MakeHero<CIlvaroAttackComponent>(5.0f);
    Own("ITEM_WEAPON_CLOCK");
    pIlvaro->StartSecondaryWeapon(CIlvaroAttackComponent::E_WEAPON_CLOCK);
    EXPECT_EQ(pIlvaro->GetSecondaryWeaponNode(CIlvaroAttackComponent::E_WEAPON_CLOCK), "Bip_Ilvaro_L_Hand");
    // The action is set directly instead of through a hold, since its "Show Ilvaro Clock" track is
    // what makes the prop appear.
    m_pAnim->SetAction(CRntString("throwclockinit"), true, false, false);
    pIlvaro->Update(1.0f / 30.0f);
    CEntity* pProp = pIlvaro->GetClockProp();
    ASSERT_NE(pProp, nullptr);
    const CClockMovement* pClock = CClockMovement::From(pProp->GetComponentByName("MOVEMENT"));
    ASSERT_NE(pClock, nullptr);
    // The track's "Node" value wins over the weapon's own node: the attack answers
    // "Bip_Ilvaro_L_Hand" above, yet the prop follows "Bip_Left".
    EXPECT_EQ(pClock->m_sNodeName, CRntString("Bip_Left"));
    // The weak pointer outlives the prop and turns null when the prop is destroyed, which is what
    // the last check reads.
    base::global::CWeakPtr<CEntity> prop(pProp->GetWeakRefTarget());
    // The prop goes with the component (and its entity).
    Gone(m_pHero);
    // Gone has destroyed the hero, so the fixture's pointer is cleared and TearDown leaves it
    // alone.
    m_pHero = nullptr;
    // A second pass catches a prop whose destruction was first requested while the hero itself was
    // being destroyed.
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(prop.Get(), nullptr);
}

TEST_F(CharacterAttackTest, DisabledAttacksPlayTheirTryAction) {
    auto* pIlvaro = MakeHero<CIlvaroAttackComponent>(5.0f);
    pIlvaro->m_bAttacksDisabled = true;
    const struct {
        bool bAir;
        const char* szAction;
    } cases[] = {{false, "attack_try"}, {true, "attack_air_try"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szAction);
        m_pMovement->SetAirborne(c.bAir);
        // Both cases start from "relax", so the name read afterwards comes from this call and not
        // from the case before.
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        // The answer is true although "attack_d" itself does not play: the caller is told that an
        // action started, and the try action chosen by the airborne flag has taken its place.
        EXPECT_TRUE(pIlvaro->PlayAttackAnimation(CRntString("attack_d"), true, false));
        EXPECT_EQ(m_pAnim->GetCurrentActionName(), c.szAction);
    }
    // A direct press as the input component hands it.
    base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
    // Gives the component "attack_d" as its parameter, a real attack, so the press below shows
    // that the try still replaces it.
    params.WriteFormat("s", "attack_d");
    pIlvaro->SetParams(params);
    // Ends the attack left from the loop. With the hero back on the ground and in "relax", the
    // press that follows starts from rest.
    pIlvaro->EndAttack();
    m_pMovement->SetAirborne(false);
    m_pAnim->SetAction(CRntString("relax"), true, false, false);
    // The taunt asked for waits: the hero's actions open no "Allow Taunt" window.
    auto* pTaunts = Add<CTauntComponent>(m_pHero, "TAUNT");
    SComponentMessage add(CRntString("TAUNT"), CRntString("AddTaunt"), E_MESSAGE_SET);
    // One argument for each letter of the format: two strings, two bools and a float. The first
    // string is the name the taunt is found under further down.
    add.m_Parameters.WriteFormatUnchecked("ssbbf", "Hero_Grr", "", 0, 1, -1.0);
    ASSERT_EQ(pTaunts->OnMessage(add), E_MESSAGE_HANDLED);
    pTaunts->BindSiblings();
    // The taunt component was added after MakeHero had bound the attack, so the attack binds again
    // to find its new sibling.
    pIlvaro->BindSiblings();
    CInputComponent* pInput = CInputComponent::Of(m_pHero);
    // The same pair of entries as in PressSecondary, for the direct button. They wait in the list
    // until the Update below.
    pInput->GetAttackInput().Append({E_INPUT_DIRECT_ATTACK, 1, 0.0f, false, 1.0f / 30.0f, false, 0.0f});
    pInput->GetAttackInput().Append({E_INPUT_DIRECT_ATTACK, 2, 0.0f, false, 1.0f / 30.0f, false, 0.0f});
    pIlvaro->Update(1.0f / 30.0f);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), "attack_try");
    ASSERT_EQ(pTaunts->GetWaitingTaunts().GetCount(), 1) << "the try comes with a taunt";
    EXPECT_EQ(pTaunts->GetWaitingTaunts().GetHead()->m_value, pTaunts->FindTaunt(CRntString("Hero_Grr")));
    // Empties the waiting list, so the single taunt counted after the secondary press belongs to
    // that press.
    pTaunts->Reset();
    pIlvaro->EndAttack();
    // A secondary press plays the try as well instead of readying the clock.
    m_pMovement->SetAirborne(false);
    Own("ITEM_WEAPON_CLOCK");
    pIlvaro->StartSecondaryWeapon(CIlvaroAttackComponent::E_WEAPON_CLOCK);
    m_pAnim->SetAction(CRntString("relax"), true, false, false);
    PressSecondary();
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), "attack_try");
    // The clock is owned and chosen and there are rounds for it, so it is the disabled flag that
    // keeps the weapon from being readied.
    EXPECT_FALSE(pIlvaro->IsSecondaryHeld());

    EXPECT_EQ(pTaunts->GetWaitingTaunts().GetCount(), 1);
    pTaunts->Reset();

    // The same call as in the loop now plays the attack itself, so the flag is read at each attack
    // and not just once.
    pIlvaro->m_bAttacksDisabled = false;
    m_pAnim->SetAction(CRntString("relax"), true, false, false);
    EXPECT_TRUE(pIlvaro->PlayAttackAnimation(CRntString("attack_d"), true, false));
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), "attack_d");
    EXPECT_TRUE(pTaunts->GetWaitingTaunts().IsEmpty()) << "a real attack needs no taunt";
}

// ---- Throws from the hands: the hero's model, written by the render tool

namespace {

// The hands of the three heroes and the vampire's root, as nodes of one model.
const char* const kHeroModel = R"(model
mesh
box 1 1 1
material Skin
node 0 0 0  0 0 0  1 1 1
node 20 60 0  0 0 0  1 1 1
node 30 0 0  0 0 0  1 1 1
node 40 70 0  0 0 0  1 1 1
node 0 80 0  0 0 0  1 1 1
bone Root - 0 0
bone Bip_Varen_Prop1 Root 1 0
bone Bip_Dorwin_R_Hand Root 2 0
bone Bip_Ilvaro_R_Hand Root 3 0
bone DC_Root Root 4 0
)";

}  // namespace

// Gives the hero a loaded model, so throws can start from real node positions. The hero stands at
// the origin and the bones hang from a root at zero, so a node's world position is the offset
// written in kHeroModel: "Bip_Dorwin_R_Hand" is at 30, 0, 0. StartWorld installs the scenario
// queries that the wall test depends on, and the model file is put in place before a hero loads it
// under the same path.
class CharacterHandsTest : public CharacterAttackTest {
protected:
    void SetUp() override {
        CharacterAttackTest::SetUp();
        // The screen size of the on-screen tests; the path tests are m_World's.
        StartWorld();
        m_Files.Put("RoomA/hero.bcmdl", rmodel_test::BuildModelFile(kHeroModel));
    }
    void TearDown() override {
        // The hero, its scenario and the managers go first, while the world they were used in is
        // still running; StopWorld follows.
        CharacterAttackTest::TearDown();
        StopWorld();
    }
    // The hero of the attack, its model loaded; the node's world position.
    template <class T>
    T* MakeHeroWithHands(float fAmmo) {
        T* pAttack = MakeHero<T>(fAmmo);
        auto* pModel = CModelUpdaterComponent::Of(m_pHero);
        // Loaded after MakeHero, because that is what adds the model updater. Without the model
        // the nodes have no position to start a throw from.
        EXPECT_TRUE(pModel->LoadModel(CRntString("RoomA/hero.bcmdl"), CRntString()));
        return pAttack;
    }
    CVector3D Node(const char* szNode) const {
        CVector3D v;
        EXPECT_TRUE(CModelUpdaterComponent::Of(m_pHero)->GetNodePosition(v, base::global::CStrId(szNode))) << szNode;
        return v;
    }
    // A wall across x at the distance.
    CScenarioPoly* Wall(float fX) {
        auto* pWall = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        // Facing the hero, who throws towards +x.
        pWall->InitTriangle(CVector3D(fX, -4000.0f, -4000.0f), CVector3D(fX, 4000.0f, 0.0f),
                            CVector3D(fX, -4000.0f, 4000.0f));
        pWall->SetKind(CScenarioPoly::E_KIND_DEFAULT);
        // The caller builds the spatial nodes once all of its walls are in, so a wall added after
        // that needs another build.
        m_pScenario->AddPolygon(pWall);
        return pWall;
    }

    // The game's scenario queries, as InitGame installs them: without them no wall is ever hit.
    test::CScopedEntityWorld m_World;
    rmodel_test::CLoaderScope m_Loaders;
    rmodel_test::CFileScope m_Files;
};

TEST_F(CharacterHandsTest, ABombAgainstAWallCloserThan40StartsAtThePlayer) {
    WeaponClass("electricbomb", "CElectricBombMovement");
    auto* pDorwin = MakeHeroWithHands<CDorwinAttackComponent>(5.0f);
    Own("ITEM_WEAPON_ELECTRICBOMB");
    pDorwin->StartSecondaryWeapon(CDorwinAttackComponent::E_WEAPON_BOMB);
    m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    m_pManager->SetScenario(m_pScenario);
    const CVector3D vHand = Node("Bip_Dorwin_R_Hand");
    // The case names below count from a hand at x 30. Should the model change, the test stops here
    // instead of failing on wall distances that no longer fit.
    ASSERT_EQ(vHand, CVector3D(30.0f, 0.0f, 0.0f));
    const CVector3D vPlayer = m_pHero->GetPosition();
    // The path from the player to the hand, pushed on by 40, ends at x 70.
    CScenarioPoly* pFar = Wall(75.0f);
    // The tested path runs to 30 + 40 = 70. The wall at 75 lies beyond its end, the one at 65 is
    // crossed just before it, and the one at 15 stands before the hand is even reached.
    CScenarioPoly* pNear = Wall(65.0f);
    CScenarioPoly* pBetween = Wall(15.0f);
    m_pScenario->BuildSpatialNodes();
    // All three walls are in the scenario when its nodes are built and are then switched off, so
    // each case turns on the single wall it is about.
    for (CScenarioPoly* pWall : {pFar, pNear, pBetween}) pWall->SetEnabled(false);
    CProps event;
    event.SetString(CRntString("Bone"), "Bip_Dorwin_R_Hand");
    const struct {
        const char* szCase;
        CScenarioPoly* pWall;
        CVector3D vStart;
    } cases[] = {
        {"no wall", nullptr, vHand},
        {"a wall 45 beyond the hand", pFar, vHand},
        {"a wall 35 beyond the hand", pNear, vPlayer},
        {"a wall between the player and the hand", pBetween, vPlayer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        if (c.pWall != nullptr) c.pWall->SetEnabled(true);
        pDorwin->OnCallback(CDorwinAttackComponent::kEventThrowBomb, event);
        CEntity* pBomb = Find("DorwinElectricBomb");
        ASSERT_NE(pBomb, nullptr);
        // With a wall in the path, the bomb starts at the player's position, on the near side of
        // the wall, and not at the hand.
        EXPECT_EQ(pBomb->GetPosition(), c.vStart);
        // Switched off again so that this wall does not block the path of the next case.
        if (c.pWall != nullptr) c.pWall->SetEnabled(false);
        Gone(pBomb);
    }
    EXPECT_FLOAT_EQ(Ammo(), 1.0f) << "each throw is paid, wherever it starts";
}

TEST_F(CharacterHandsTest, TheAxeAndTheBottleLeaveFromTheHandNode) {
    WeaponClass("axe", "CAxeMovement");
    WeaponClass("bottle", "CBottleMovement");
    auto* pVaren = MakeHeroWithHands<CVarenAttackComponent>(5.0f);
    Own("ITEM_WEAPON_AXE");
    Own("ITEM_WEAPON_BOTTLE");
    const CVector3D vHand = Node("Bip_Varen_Prop1");
    // The offsets checked below are added to this height of 60, so the node is confirmed first.
    ASSERT_EQ(vHand, CVector3D(20.0f, 60.0f, 0.0f));
    CProps event;
    pVaren->StartSecondaryWeapon(CVarenAttackComponent::E_WEAPON_AXE);
    pVaren->OnCallback(CVarenAttackComponent::kEventThrowAxe, event);
    CAxeMovement* pAxe = MovementOf<CAxeMovement>("VarenAxe");
    ASSERT_NE(pAxe, nullptr);
    // 40 up the hand's axis.
    EXPECT_EQ(pAxe->GetOwner()->GetPosition(), CVector3D(20.0f, 100.0f, 0.0f));
    // The arc begins where the axe is placed, at 60 + 40 = 100, and not at the hand node itself.
    // The flight is worked out from this point, so the two must agree.
    EXPECT_EQ(pAxe->m_vArcStart, CVector3D(20.0f, 100.0f, 0.0f));
    pVaren->StartSecondaryWeapon(CVarenAttackComponent::E_WEAPON_BOTTLE);
    pVaren->OnCallback(CVarenAttackComponent::kEventThrowBottle, event);
    CBottleMovement* pBottle = MovementOf<CBottleMovement>("VarenBottle");
    ASSERT_NE(pBottle, nullptr);
    // 60 + 15 = 75.
    EXPECT_EQ(pBottle->GetOwner()->GetPosition(), CVector3D(20.0f, 75.0f, 0.0f)) << "15 up the hand's axis";
}

TEST_F(CharacterHandsTest, TheClockLeavesFromTheEventsNodeOrTheRoot) {
    WeaponClass("clock", "CClockMovement");
    auto* pIlvaro = MakeHeroWithHands<CIlvaroAttackComponent>(5.0f);
    Own("ITEM_WEAPON_CLOCK");
    pIlvaro->StartSecondaryWeapon(CIlvaroAttackComponent::E_WEAPON_CLOCK);
    // An event without a "Node" value falls back to "DC_Root" at a height of 80, and one with it
    // starts the clock at the named node.
    const struct {
        const char* szNode;
        CVector3D vStart;
    } cases[] = {{nullptr, CVector3D(0.0f, 80.0f, 0.0f)}, {"Bip_Ilvaro_R_Hand", CVector3D(40.0f, 70.0f, 0.0f)}};
    for (const auto& c : cases) {
        // The first case has a null name, so the trace shows the node that is expected to be used
        // instead.
        SCOPED_TRACE(c.szNode != nullptr ? c.szNode : "DC_Root");
        CProps event;
        if (c.szNode != nullptr) event.SetString(CRntString("Node"), c.szNode);
        pIlvaro->OnCallback(CIlvaroAttackComponent::kEventThrowClock, event);
        // The clock is found under "clock", the same name as its class, unlike the thrown axe,
        // bottle and bomb, which have names of their own.
        CEntity* pClock = Find("clock");
        ASSERT_NE(pClock, nullptr);
        EXPECT_EQ(pClock->GetPosition(), c.vStart);
        Gone(pClock);
    }
}
