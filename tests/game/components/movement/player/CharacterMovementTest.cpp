// The per-character player movements: Ilvaro's airfall and free landings,
// the cloak walker, Varen's and Dorwin's special control, Dorwin's boots
// sprint, and the special-control notice every player movement gives.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "base/mem/Memory.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/AurecCloakMovement.h"
#include "game/components/movement/player/DorwinMovement.h"
#include "game/components/movement/player/IlvaroMovement.h"
#include "game/components/movement/player/PlayerMovementStartup.h"
#include "game/components/movement/player/VarenMovement.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/movement/player/PlayerTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A magic component under "MAGIC" with the dark power owned and on.
void GiveDarkPower(CEntity* pEntity) {
    // The item goes in first and the toggle comes last, once the component is on the entity and
    // its energy is at the full 100. An entity without an inventory skips the item.
    if (CInventoryComponent* pInventory = CInventoryComponent::Of(pEntity))
        pInventory->SetItemAmount(CRntString("ITEM_DARK_MAGIC"), 1.0f, false);
    auto* pMagic = base::mem::New<CMagicComponent>(base::mem::E_ALLOC_LOGIC);
    pMagic->Setup(CRntString("MAGIC"), 0, 0.0f);
    pEntity->AddComponent(pMagic);
    // The movement was initialized before this component existed, so callers run BindSiblings on
    // it afterwards to let it find the magic.
    pEntity->UpdateComponentCache();
    pMagic->SetMaxEnergy(100.0f);
    pMagic->SetEnergy(100.0f, false);
    pMagic->ToggleDarkPower();
    // A failed ASSERT here returns only from this helper. The failure is recorded, but the calling
    // test goes on.
    ASSERT_EQ(pMagic->GetActivePower(), E_MAGIC_POWER_DARK);
}

// One class source for every character, its name put in front.
std::string CharacterClass(const char* szName) {
    // The text opens with the class line and then gets one "anim" line per action, all with the
    // same figures, so tests can tell actions apart only by name. A test that plays or expects
    // another action needs it added to this list.
    std::string s = std::string("\nclass ") + szName + "\n";
    for (const char* szAction :
         {"relax", "walk", "fall", "airfall", "magicdodgeleft", "fallendhigh", "fallpanic", "sprintinit",
          "tutosprintboots", "finalloop", "finalstraferight", "finalstrafeleft", "hangfromedge", "hangfromedgeturn",
          "hangfromedgewolf", "hangfromedgeturnwolf", "quickhang"}) {
        s += std::string("anim ") + szAction + " 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n";
    }
    return s;
}

// The floor with a block from x 100 to 300 whose top is at fTop.
std::string Block(float fTop) {
    // The new vertices count from 4, after those of the floor: 4 to 7 are the top corners and 8 to
    // 11 the ones at height 0. Changing the number of floor vertices would shift every index
    // below.
    const std::string t = std::to_string(fTop);
    std::string s = kPlayerFloor;
    s += "vertex 100 " + t + " -100\nvertex 100 " + t + " 100\nvertex 300 " + t + " -100\nvertex 300 " + t + " 100\n";
    s += "vertex 100 0 -100\nvertex 100 0 100\nvertex 300 0 -100\nvertex 300 0 100\n";
    // The corner order sets which way a face looks: by the right-hand rule 4 5 6 points up, 8 9 4
    // toward -X and 10 6 11 toward +X. The sides at z -100 and 100 have no polygons, so tests have
    // to stay near z 0.
    s += "polygon 4 5 6 Ground \"\"\npolygon 6 5 7 Ground \"\"\n";
    s += "polygon 8 9 4 Wall \"\"\npolygon 4 9 5 Wall \"\"\n";
    s += "polygon 10 6 11 Wall \"\"\npolygon 6 7 11 Wall \"\"\n";
    return s;
}

// Builds a full player by hand for each test. The members for animation, input, inventory and hero
// refer to the character made last, so a test that makes several works on the newest one.
class CharacterMovement : public PlayerMovementWorld {
protected:
    void TearDown() override {
        // Only tests that called StartScripts have a state here. It goes before the base class
        // takes down the entities' world.
        if (g_pScriptState != nullptr) DestroyScriptState();
        PlayerMovementWorld::TearDown();
    }

    // The character of that name with the movement class, an inventory and (when asked) a life.
    template <class T>
    T* MakeCharacter(const char* szName, const char* szMovementClass, bool bLife = false) {
        // The class is set before the components are added, they are initialized together once all
        // are present, and the actions are filled in before "relax" can play. The cast to T is
        // unchecked, so szMovementClass must name T or a class derived from it.
        auto* pEntity = base::mem::New<CTestPlayerEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
        m_Entities.push_back(pEntity);
        // A second character of the same name replaces the first in the registry, while m_Entities
        // keeps both. The tests that loop over cases rely on this.
        m_Registry.m_Entities[szName] = pEntity;
        pEntity->SetSize(10.0f, 30.0f, 40.0f);
        CCharClass* pClass = test_support::LoadClassSource(CharacterClass(szName));
        EXPECT_NE(pClass, nullptr);
        m_Classes.push_back(pClass);
        pEntity->SetCharClass(pClass, pClass->GetName());
        m_pAnim = static_cast<CAnimationComponent*>(AddComponent(pEntity, "CAnimationComponent", "ANIMATION"));
        AddComponent(pEntity, "CCallbacksComponent", "CALLBACKS");
        AddComponent(pEntity, "CTestPlayerModel", "MODELUPDATER");
        AddComponent(pEntity, "CPlayerInterpolation", "INTERPOLATION");
        m_pInput = static_cast<CInputComponent*>(AddComponent(pEntity, "CInputComponent", "INPUT"));
        AddComponent(pEntity, "CAttackComponent", "ATTACK");
        m_pInventory = CInventoryComponent::From(AddComponent(pEntity, "CInventoryComponent", "INVENTORY"));
        if (bLife) {
            m_pLife = static_cast<CTestLife*>(AddComponent(pEntity, "CTestLife", "LIFE"));
            m_pLife->ForceState(1);
            // A full 100 of 100 lets a test see whether a landing cost life.
            m_pLife->ForceLife(100.0f, 100.0f);
        }
        T* pMovement = static_cast<T*>(AddComponent(pEntity, szMovementClass, "MOVEMENT"));
        pEntity->InitializeComponents();
        m_pAnim->PopulateActions("DEFAULT");
        Play(pEntity, "relax");
        m_pHero = pEntity;
        return pMovement;
    }

    const char* Action() const { return m_pAnim->GetCurrentActionName().CStr(); }

    // A script state whose "guicallbacks.OnSpecialControlEnabled" logs its flag.
    void StartScripts() {
        // The state has to exist before the Lua text runs in it. The log starts as an empty string
        // because the callback appends to it, giving "true;" or "false;" for each call.
        CreateScriptState(false, CRntString(""));
        ASSERT_EQ(luaL_dostring(g_pScriptState,
                                "log = ''\n"
                                "guicallbacks = { OnSpecialControlEnabled = function(b) log = log .. tostring(b) .. "
                                "';' end }\n"),
                  0);
    }
    std::string Log() const {
        lua_getglobal(g_pScriptState, "log");
        // The text is copied before the pop, since Lua guarantees the pointer only while the value
        // is on the stack. StartScripts must have run, so that the global holds a string.
        std::string s = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return s;
    }

    CInventoryComponent* m_pInventory = nullptr;
    // Stays null unless MakeCharacter was asked for a life, so only those tests may read it.
    CTestLife* m_pLife = nullptr;
};

// ---- Ilvaro

TEST_F(CharacterMovement, IlvaroFallsIntoTheVoidOnlyOnceTheAirfallHasEnded) {
    auto* p = MakeCharacter<CIlvaroMovement>("Ilvaro", "CIlvaroMovement");
    m_pHero->SetPosition(false, CVector3D(0.0f, 0.0f, 0.0f));
    // The drop of 2500 and the downward speed of 800 are set once for both halves of the test,
    // which leaves the action as the only thing the test changes between the two checks.
    p->m_vFallReference = CVector3D(0.0f, 2500.0f, 0.0f);
    p->m_vImpulseVelocity.y = -800.0f;
    Play(m_pHero, "airfall");
    p->CheckFallIntoVoid();
    EXPECT_FALSE(p->m_bPanicFall);
    EXPECT_STREQ(Action(), "airfall");

    // Without a life component Ilvaro still falls into the void.
    Play(m_pHero, "fall");
    p->CheckFallIntoVoid();
    EXPECT_TRUE(p->m_bPanicFall);
    EXPECT_STREQ(Action(), "fallpanic");
}

// One character runs through all the cases, so position, fall reference and action are set anew
// each time. Life is not, which is why the free landings, expecting a full 100, come before the
// plain fall, whose life is not checked.
TEST_F(CharacterMovement, IlvaroLandsForFreeDuringAirfallAndMagicDodge) {
    struct SCase {
        const char* szAction;
        float fHeight;
        bool bFree;
    };
    // The plain fall from 1600 is the counterpart of the first two rows: same height, but it ends
    // in "fallendhigh". The 9000 row shows that the dodge still lands freely from much higher.
    const SCase cases[] = {
        {"airfall", 1600.0f, true},
        {"magicdodgeleft", 1600.0f, true},
        {"magicdodgeleft", 9000.0f, true},
        {"fall", 1600.0f, false},
    };
    auto* p = MakeCharacter<CIlvaroMovement>("Ilvaro", "CIlvaroMovement", true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.szAction) + " " + std::to_string(c.fHeight));
        m_pHero->SetPosition(false, CVector3D(50.0f, 10.0f, 0.0f));
        p->m_vFallReference = CVector3D(0.0f, 5000.0f, 0.0f);
        Play(m_pHero, c.szAction);
        // The result is false for free and hard landings alike, so only the action tells them
        // apart.
        EXPECT_FALSE(p->LandFromHighFall(CVector3D(50.0f, 10.0f, 0.0f), c.fHeight));
        EXPECT_STREQ(Action(), c.bFree ? c.szAction : "fallendhigh");
        if (c.bFree) {
            // A free landing moves the reference from height 5000 down to the landing point, so
            // the height already fallen is not counted again.
            EXPECT_EQ(p->m_vFallReference, CVector3D(50.0f, 10.0f, 0.0f));
            EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f);
        }
    }
}

TEST_F(CharacterMovement, IlvaroDoubleJumpsWithItsItemAndOtherwiseFallsIntoAirfallOnce) {
    auto* p = MakeCharacter<CIlvaroMovement>("Ilvaro", "CIlvaroMovement");
    EXPECT_FALSE(p->CanDoubleJump()) << "no item";
    m_pInventory->SetItemAmount(CRntString("ITEM_DOUBLE_JUMP"), 1.0f, false);
    // Set by hand to expose the side effect: CanDoubleJump is a question that also changes state
    // when its answer is true.
    p->m_bAirfallUsed = true;
    EXPECT_TRUE(p->CanDoubleJump());
    EXPECT_FALSE(p->m_bAirfallUsed) << "answering true clears airfall used";
    // A spent double jump outweighs the item, which is still owned here.
    p->m_bDoubleJumpSpent = true;
    EXPECT_FALSE(p->CanDoubleJump());

    // Falling after the double jump: "airfall" once per air phase.
    Play(m_pHero, "fall");
    // The airfall needs a downward speed and the flag set on the next line. The first update then
    // starts it and marks it used, and that mark keeps the second update in "fall".
    p->m_vImpulseVelocity.y = -100.0f;
    p->m_bAirDoubleJump = true;
    p->UpdateJumpBoost(kPlayerFrame);
    EXPECT_STREQ(Action(), "airfall");
    EXPECT_TRUE(p->m_bAirfallUsed);
    Play(m_pHero, "fall");
    p->UpdateJumpBoost(kPlayerFrame);
    EXPECT_STREQ(Action(), "fall");
    p->ClearAirState(false);
    EXPECT_FALSE(p->m_bAirfallUsed);

    // Without the double-jump-done flag "airfall" never starts.
    p->m_bAirDoubleJump = false;
    // The action is still "fall", the used mark is clear and the speed points down again, so the
    // missing flag alone holds the airfall back.
    p->m_vImpulseVelocity.y = -100.0f;
    p->UpdateJumpBoost(kPlayerFrame);
    EXPECT_STREQ(Action(), "fall");
}

// Two choices are crossed: facing the block or away from it picks the plain or the turning hang,
// and the dark power picks the wolf's version of either.
TEST_F(CharacterMovement, IlvaroHangsFromTheEdgeAsAWolfWithTheDarkPower) {
    struct SCase {
        float fFacingX;
        bool bDark;
        const char* szAction;
    };
    const SCase cases[] = {{-1.0f, false, "hangfromedge"},
                           {1.0f, false, "hangfromedgeturn"},
                           {-1.0f, true, "hangfromedgewolf"},
                           {1.0f, true, "hangfromedgeturnwolf"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szAction);
        // A new scenario and a new character for each case keep a finished hang or the dark power
        // from leaking into the next one.
        MakeScenario(Block(500.0f));
        auto* p = MakeCharacter<CIlvaroMovement>("Ilvaro", "CIlvaroMovement");
        if (c.bDark) GiveDarkPower(m_pHero);
        // Needed after GiveDarkPower, whose magic component arrives after the siblings were first
        // bound. The check of IsDarkPowerActive below depends on it.
        p->BindSiblings();
        m_pHero->SetScenario(m_pScenario);
        // This is 5 inside the block's right face at x 300 and 20 above its top at 500. The
        // previous position is the same point, so no motion enters into the search.
        const CVector3D vAt(295.0f, 520.0f, 0.0f);
        m_pHero->SetPosition(false, vAt);
        p->m_vPreviousPosition = vAt;
        p->SetFacingDirection(CVector3D(c.fFacingX, 0.0f, 0.0f));
        EXPECT_EQ(p->IsDarkPowerActive(), c.bDark);
        p->TryHangFromEdge();
        EXPECT_STREQ(Action(), c.szAction);
        // Whichever way the character looked before, it ends up facing -X, toward the block it
        // hangs from.
        EXPECT_FLOAT_EQ(p->GetFacingDirection().x, -1.0f);
        // The point lies 15.1 out from the face at x 300 and 140 below the top: 500 - 140 = 360.
        const CVector3D vHang(315.1f, 360.0f, 0.0f);
        if (!c.bDark || c.fFacingX < 0.0f) {
            // Placed at the hang point (the wolf hang's action has no root node here).
            EXPECT_NEAR(m_pHero->GetPosition().x, vHang.x, 1e-3f);
            EXPECT_NEAR(m_pHero->GetPosition().y, vHang.y, 1e-3f);
        } else {
            // The turning wolf hang leaves the entity where it was and only stores the point for
            // later.
            EXPECT_EQ(m_pHero->GetPosition(), vAt) << "the callback places the turning wolf hang";
            EXPECT_NEAR(p->m_vDarkHangPoint.x, vHang.x, 1e-3f);
            EXPECT_NEAR(p->m_vDarkHangPoint.y, vHang.y, 1e-3f);
        }
    }
}

TEST_F(CharacterMovement, TheWolfHangCallbackPlacesByTheDarkHangPoint) {
    auto* p = MakeCharacter<CIlvaroMovement>("Ilvaro", "CIlvaroMovement");
    p->m_vDarkHangPoint = CVector3D(10.0f, 20.0f, 30.0f);
    p->m_vPreviousPosition = CVector3D(100.0f, 200.0f, 5.0f);
    p->HangFromEdgeAsWolf();
    EXPECT_STREQ(Action(), "hangfromedgewolf");
    // X and Y are sums of the two vectors, 100 + 10 and 200 + 20. Z is the previous position's 5,
    // and the hang point's 30 plays no part.
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(110.0f, 220.0f, 5.0f));
}

// OnHeadBump takes the wanted position by reference and corrects it in place, so the test reads
// the result from v and not from the entity.
TEST_F(CharacterMovement, IlvaroBumpingACeilingDuringAirfallIsPushedBackAndDown) {
    const std::string sCeiling = std::string(kPlayerFloor) +
                                 "vertex -1000 380 -1000\nvertex -1000 380 1000\nvertex 1000 380 -1000\n"
                                 "vertex 1000 380 1000\npolygon 4 6 5 Ceiling \"\"\npolygon 6 7 5 Ceiling \"\"\n";
    MakeScenario(sCeiling);
    auto* p = MakeCharacter<CIlvaroMovement>("Ilvaro", "CIlvaroMovement");
    // A box tall enough to touch the ceiling 90 above, where the check segment (100 above,
    // two radii either way) crosses it.
    p->m_vBoxDimensions = CVector3D(20.0f, 400.0f, 20.0f);
    m_pHero->SetScenario(m_pScenario);
    // The correction starts from this previous position and not from the 290 passed in: 270 less
    // half the radius of 10 gives 265.
    const CVector3D vPrevious(0.0f, 270.0f, 0.0f);
    m_pHero->SetPosition(false, CVector3D(0.0f, 290.0f, 0.0f));
    p->m_vPreviousPosition = vPrevious;
    p->SetAirborne(true);
    p->m_vImpulseVelocity = CVector3D(300.0f, -50.0f, 0.0f);
    Play(m_pHero, "airfall");
    CVector3D v(0.0f, 290.0f, 0.0f);
    p->OnHeadBump(v);
    // N = (0, -1, 0), T = (1, 0, 0): back half a radius below and 5 along the ceiling.
    EXPECT_NEAR(v.x, 5.0f, 1e-3f);
    EXPECT_NEAR(v.y, 265.0f, 1e-3f);
    // The sideways speed is lost entirely, and the downward speed grows from 50 to 100.
    EXPECT_FLOAT_EQ(p->m_vImpulseVelocity.x, 0.0f);
    EXPECT_FLOAT_EQ(p->m_vImpulseVelocity.y, -100.0f);

    // On the ground nothing happens.
    p->SetAirborne(false);
    p->m_vImpulseVelocity = CVector3D(300.0f, -50.0f, 0.0f);
    v = CVector3D(0.0f, 290.0f, 0.0f);
    p->OnHeadBump(v);
    EXPECT_EQ(v, CVector3D(0.0f, 290.0f, 0.0f));
    EXPECT_FLOAT_EQ(p->m_vImpulseVelocity.x, 300.0f);
}

// The same hero tries twice from the same place. The first try finds nothing and leaves the action
// alone, so the second differs only by the dark power.
TEST_F(CharacterMovement, IlvarosDarkQuickHangSearchesFromTheWolfHangAndTakesThePointItself) {
    MakeScenario(kPlayerFloor);
    CTestPlayerEntity* pHolder = MakeEntity("Point01", "class Point\nanim idle 30 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
    pHolder->SetPosition(false, CVector3D(500.0f, 310.0f, 0.0f));
    AddComponent(pHolder, "CQuickHangComponent", "QUICKHANG");
    // The point is entered in the scenario's list by hand, as the search takes its candidates from
    // there.
    m_pScenario->GetQuickHangHolders().PushBack(pHolder);

    auto* p = MakeCharacter<CIlvaroMovement>("Ilvaro", "CIlvaroMovement");
    m_pHero->SetScenario(m_pScenario);
    m_pHero->SetPosition(false, CVector3D(0.0f, 0.0f, 0.0f));
    // The stored hang point is 10 below the quick hang point, while the entity itself stands some
    // 590 away from it. Only a search that starts from the stored point comes close.
    p->m_vDarkHangPoint = CVector3D(500.0f, 300.0f, 0.0f);
    Play(m_pHero, "hangfromedgewolf");
    p->TryQuickHang();
    EXPECT_STREQ(Action(), "hangfromedgewolf") << "without the dark power the search starts at the entity";

    GiveDarkPower(m_pHero);
    p->BindSiblings();
    p->TryQuickHang();
    EXPECT_STREQ(Action(), "quickhang");
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(500.0f, 310.0f, 0.0f)) << "at the point, not 10 below";
}

// ---- The cloak walker

TEST_F(CharacterMovement, TheCloakWalkerKeepsSlowSpeedsAndWalksOthersAtHalf) {
    // The raised speed is a fixed 0.5 and not half of what was given: 0.3 becomes 0.5, not 0.15.
    // The row with 0.1 checks that this value still counts as slow, and the zero row comes last so
    // that it stops a character already walking.
    struct SCase {
        float fGiven;
        float fSpeed;
        const char* szAction;
    };
    const SCase cases[] = {{0.05f, 0.05f, "walk"}, {0.1f, 0.1f, "walk"}, {0.3f, 0.5f, "walk"}, {0.0f, 0.0f, "relax"}};
    auto* p = MakeCharacter<CAurecCloakMovement>("Aurec", "CAurecCloakMovement");
    const CVector3D vRight(1.0f, 0.0f, 0.0f);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fGiven);
        p->SetLocomotion(&vRight, &vRight, &c.fGiven);
        EXPECT_FLOAT_EQ(p->m_fSpeed, c.fSpeed);
        EXPECT_STREQ(Action(), c.szAction);
    }
}

// ---- Varen

TEST_F(CharacterMovement, VarenUnderSpecialControlWalksOnlyRight) {
    auto* p = MakeCharacter<CVarenMovement>("Varen", "CVarenMovement");
    p->SetSpecialControl(true, CVector3D(200.0f, 30.0f, 0.0f), "");
    EXPECT_TRUE(p->m_bSpecialControl);
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(200.0f, 30.0f, 0.0f));

    const CVector3D vLeft(-1.0f, 0.0f, 0.0f);
    const float fSpeed = 0.8f;
    // With the stick to the left the call is refused: the action stays "relax" and the speed 0,
    // although 0.8 was asked for.
    p->SetAnalogInput(-0.5f, 0.5f);
    p->SetLocomotion(&vLeft, &vLeft, &fSpeed);
    EXPECT_STREQ(Action(), "relax");
    EXPECT_FLOAT_EQ(p->m_fSpeed, 0.0f);

    // The stick now points right and up while the vectors still point left. The stick wins: the
    // character walks toward +X, at speed 1.0 in place of the given 0.8.
    p->SetAnalogInput(0.5f, 0.5f);
    p->SetLocomotion(&vLeft, &vLeft, &fSpeed);
    EXPECT_STREQ(Action(), "walk");
    EXPECT_FLOAT_EQ(p->m_fSpeed, 1.0f);
    EXPECT_EQ(p->m_vMoveDirection, CVector3D(1.0f, 0.0f, 0.0f));

    // A push right without the stick up walks too; no speed does nothing.
    p->SetAnalogInput(0.0f, 0.0f);
    Play(m_pHero, "relax");
    const CVector3D vRight(1.0f, 0.0f, 0.0f);
    p->SetLocomotion(&vRight, &vRight, &fSpeed);
    EXPECT_STREQ(Action(), "walk");
    // Back to "relax" first, otherwise the walk from the previous call would hide that a null
    // speed starts nothing.
    Play(m_pHero, "relax");
    p->SetLocomotion(&vRight, &vRight, nullptr);
    EXPECT_STREQ(Action(), "relax");
}

TEST_F(CharacterMovement, VarenSpecialControlSetsThePrefixAndClearsItWhenOff) {
    auto* p = MakeCharacter<CVarenMovement>("Varen", "CVarenMovement");
    p->SetSpecialControl(true, CVector3D(0.0f, 0.0f, 0.0f), "sc");
    EXPECT_STREQ(m_pAnim->m_sPrefix.CStr(), "sc");
    // The name is passed again on purpose: switching off clears the prefix whatever the string
    // says.
    p->SetSpecialControl(false, CVector3D(10.0f, 0.0f, 0.0f), "sc");
    EXPECT_FALSE(p->m_bSpecialControl);
    EXPECT_STREQ(m_pAnim->m_sPrefix.CStr(), "");
    EXPECT_STREQ(Action(), "relax");
}

// ---- Dorwin

TEST_F(CharacterMovement, DorwinRegistersItsFlightDefaults) {
    // Made through the type registry without an entity or Setup, so the values read here are the
    // ones the object is created with. No entity owns it, hence the Delete by hand.
    auto* p = CreateTypedObjectByName<CDorwinMovement>(CRntString("CDorwinMovement"), base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->m_fSpecialControlFlightSpeed, 500.0f);
    EXPECT_FLOAT_EQ(p->m_fSpecialControlApproachSpeed, 100.0f);
    EXPECT_FLOAT_EQ(p->m_fSpecialControlWidthOffset, 190.0f);
    EXPECT_FLOAT_EQ(p->m_fSpecialControlHeightOffset, 160.0f);
    base::mem::Delete(p);
    for (const char* szClass : {"CIlvaroMovement", "CAurecCloakMovement", "CVarenMovement"}) {
        auto* q = CreateTypedObjectByName<CPlayerMovement>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
        // A class that cannot be made is reported and skipped, so the remaining names are still
        // tried.
        EXPECT_NE(q, nullptr) << szClass;
        if (q != nullptr) base::mem::Delete(q);
    }
}

TEST_F(CharacterMovement, DorwinFliesForwardAndKeepsToTheWindowAroundTheTarget) {
    // The target has the same height and depth as the start, so the middle of the window and the
    // line the flight returns to are both y 100, z 0.
    MakeEntity("Target01", CharacterClass("Target01"))->SetPosition(false, CVector3D(1000.0f, 100.0f, 0.0f));
    auto* p = MakeCharacter<CDorwinMovement>("Dorwin", "CDorwinMovement");
    const float fStep = 0.1f;
    p->SetSpecialControl(true, CVector3D(0.0f, 100.0f, 0.0f), "Target01");
    EXPECT_STREQ(Action(), "finalloop");
    EXPECT_EQ(p->m_vFlightDirection, CVector3D(1.0f, 0.0f, 0.0f));

    p->Update(fStep);
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(10.0f, 100.0f, 0.0f)) << "only X, by 100 x step";

    // The stick across (Z) and up (Y): Z leaves the window (190) at the fourth push and keeps
    // its value while Y goes on.
    p->SetAnalogInput(1.0f, 0.2f);
    // Each update moves Z by 500 x 0.1 x 1.0 = 50 and Y by 500 x 0.1 x 0.2 = 10. Z goes 50, 100,
    // 150, and the fourth push to 200 would pass 190, so it stays at 150. Y climbs from 100 to
    // 140, within its limit of 160. X gains 10 a step, from 10 to 50.
    for (int i = 0; i < 4; ++i) p->Update(fStep);
    EXPECT_NEAR(m_pHero->GetPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(m_pHero->GetPosition().z, 150.0f, 1e-3f);
    EXPECT_NEAR(m_pHero->GetPosition().y, 140.0f, 1e-3f);
    EXPECT_STREQ(Action(), "finalstraferight");

    // Released: back toward the start's height and depth at 500 a second.
    p->SetAnalogInput(0.0f, 0.0f);
    const CVector3D vBefore = m_pHero->GetPosition();
    // The way back is 40 down and 150 across, about 155 in all, so one step of 500 x 0.1 = 50
    // cannot reach the end and its full length can be measured.
    p->Update(fStep);
    const CVector3D vMoved = m_pHero->GetPosition() - vBefore;
    EXPECT_NEAR(std::sqrt(vMoved.y * vMoved.y + vMoved.z * vMoved.z), 50.0f, 1e-3f);
    EXPECT_LT(vMoved.y, 0.0f);
    EXPECT_LT(vMoved.z, 0.0f);
    EXPECT_STREQ(Action(), "finalloop");
}

TEST_F(CharacterMovement, DorwinUnderSpecialControlIgnoresLocomotionAndDropsOtherButtons) {
    auto* p = MakeCharacter<CDorwinMovement>("Dorwin", "CDorwinMovement");
    m_pHero->SetPosition(false, CVector3D(5.0f, 6.0f, 7.0f));
    // No entity has this name, so the flight has to manage without a target.
    p->SetSpecialControl(true, CVector3D(), "Nobody");
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(5.0f, 6.0f, 7.0f)) << "the zero point keeps the position";
    const CVector3D vRight(1.0f, 0.0f, 0.0f);
    const float fSpeed = 1.0f;
    p->SetLocomotion(&vRight, &vRight, &fSpeed);
    EXPECT_STREQ(Action(), "finalloop");
    EXPECT_FLOAT_EQ(p->m_fSpeed, 0.0f);

    // The queued jump must be taken out of the queue without acting; left there, it could fire
    // once the control ends.
    Queue(E_INPUT_JUMP, 1);
    p->Update(0.1f);
    EXPECT_EQ(m_pInput->GetMovementInput().GetCount(), 0);
    EXPECT_FALSE(p->m_bJumpPressedNow);
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(15.0f, 6.0f, 7.0f)) << "no target: X advances alone";
}

TEST_F(CharacterMovement, DorwinSprintsOnlyWithTheMagicBoots) {
    auto* p = MakeCharacter<CDorwinMovement>("Dorwin", "CDorwinMovement");
    // The nonzero time serves as a marker: a refused sprint leaves it at 1, and one that really
    // starts sets it back to 0.
    p->m_fSprintTime = 1.0f;
    p->StartSprint();
    EXPECT_STREQ(Action(), "relax");
    EXPECT_FLOAT_EQ(p->m_fSprintTime, 1.0f);

    m_pInventory->SetItemAmount(CRntString("ITEM_DORWIN_MAGIC_BOOTS"), 1.0f, false);
    // The boots are owned now, so this refusal can only come from the run switch.
    p->SetRunAllowed(false);
    p->StartSprint();
    EXPECT_STREQ(Action(), "relax") << "running switched off";
    p->SetRunAllowed(true);
    p->StartSprint();
    EXPECT_STREQ(Action(), "sprintinit");
    EXPECT_FLOAT_EQ(p->m_fSprintTime, 0.0f);

    Play(m_pHero, "relax");
    // In the tutorial the same call plays another action and turns the entity about a quarter
    // turn, to -1.57 radians. Stopping then points both the move and the facing direction toward
    // -X.
    m_pInput->SetInSprintTutorial(true);
    p->StartSprint();
    EXPECT_STREQ(Action(), "tutosprintboots");
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, -1.57f);
    p->StopSprint(true);
    EXPECT_EQ(p->m_vMoveDirection, CVector3D(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(p->m_vFacingDirection, CVector3D(-1.0f, 0.0f, 0.0f));
    EXPECT_STREQ(Action(), "tutosprintboots") << "the tutorial's stop plays nothing";
}

TEST_F(CharacterMovement, DorwinDoubleJumpsWithItsItemOnly) {
    auto* p = MakeCharacter<CDorwinMovement>("Dorwin", "CDorwinMovement");
    EXPECT_FALSE(p->CanDoubleJump());
    m_pInventory->SetItemAmount(CRntString("ITEM_DOUBLE_JUMP"), 1.0f, false);
    EXPECT_TRUE(p->CanDoubleJump());
    // The spent mark is checked with the item still owned, so it alone makes the answer false.
    p->m_bDoubleJumpSpent = true;
    EXPECT_FALSE(p->CanDoubleJump());
}

// ---- Every player movement

TEST_F(CharacterMovement, TheSpecialControlRowNotifiesTheGuiForEveryPlayerMovement) {
    StartScripts();
    // Paired with StopPlayerMovement after the loop; every class is tried between the two.
    StartPlayerMovement();
    const char* const classes[] = {"CTestPlayerMovement", "CIlvaroMovement", "CAurecCloakMovement", "CVarenMovement",
                                   "CDorwinMovement"};
    for (const char* szClass : classes) {
        SCOPED_TRACE(szClass);
        // The pointer is of the common base type while the string picks the real class, so one
        // loop body serves all five.
        auto* p = MakeCharacter<CPlayerMovement>("Hero", szClass);
        auto* pScript = static_cast<CWalkingEntityScriptComponent*>(
            AddComponent(m_pHero, "CWalkingEntityScriptComponent", "SCRIPT"));
        ASSERT_NE(pScript, nullptr);
        // The script component joins after the character was initialized, so it has to look up its
        // siblings itself.
        pScript->BindSiblings();
        // Emptied for every class, or the notices of the one before would still be in the log.
        ASSERT_EQ(luaL_dostring(g_pScriptState, "log = ''"), 0);
        SScriptCallArgs on;
        // One letter stands for each argument: the flag, three floats for the point and a string.
        // The format given to WriteFormat has to match these letters in order and type, with the
        // flag passed as a byte.
        std::strncpy(on.m_szLetters, "bfffs", SScriptCallArgs::kMaxLetters);
        on.m_values.WriteFormat("bfffs", static_cast<uint8_t>(1), 1.0f, 2.0f, 3.0f, "");
        pScript->CallMethod("SetSpecialControl", &on, g_pScriptState);
        // Switched on through the script call but off directly in C++, which shows that both ways
        // give the notice, and exactly once each.
        p->SetSpecialControl(false, CVector3D(1.0f, 2.0f, 3.0f), "");
        EXPECT_EQ(Log(), "true;false;");
    }
    StopPlayerMovement();
}

}  // namespace
