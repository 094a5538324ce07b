// The movement's rows of the script component's table: the position
// interpolation mode, the rotation an animation component holds and the
// under-water mark.
#include <gtest/gtest.h>

#include <cstring>

#include <lua.hpp>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementStartup.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

class MovementScriptRows : public MovementWorld {
protected:
    // The placement reaches the movement as in the game.
    test::CScopedEntityMotion m_Motion;

    void SetUp() override {
        MovementWorld::SetUp();
        base::global::CGlobalRntStringsMng::GetInstance();
        StartMovementComponent();
    }
    void TearDown() override {
        StopMovementComponent();
        MovementWorld::TearDown();
    }
    // "Hero" with a script component and, when asked, an animation and an interpolation.
    void MakeHero(bool bAnimation, bool bInterpolation) {
        SParts parts;
        parts.m_pClassSource = kHeroClass;
        parts.m_bAnimation = bAnimation;
        parts.m_bModel = false;
        m_pHero = MakeEntity("Hero", parts);
        if (bInterpolation) {
            m_pInterpolation = static_cast<CInterpolationComponent*>(
                AddComponent(m_pHero, "CInterpolationComponent", "INTERPOLATION"));
        }
        m_pScript = static_cast<CScriptComponent*>(AddComponent(m_pHero, "CScriptComponent", "SCRIPT"));
        ASSERT_NE(m_pScript, nullptr);
        ASSERT_EQ(m_pScript->GetAnimation() != nullptr, bAnimation);
    }
    int SetPosInterpolation(const char* szMode, float fSeconds) {
        SScriptCallArgs args;
        std::strcpy(args.m_szLetters, "sf");
        args.m_values.WriteFormat("sf", szMode, fSeconds);
        return GetScriptMethodTable().Dispatch(*m_pScript, "SetPosInterpolation", &args, nullptr);
    }
    int RotateTo(const CVector3D& v, int iFirst, int iSecond, int iThird) {
        SScriptCallArgs args;
        std::strcpy(args.m_szLetters, "fffbbb");
        args.m_values.WriteFormat("fffbbb", v.x, v.y, v.z, iFirst, iSecond, iThird);
        return GetScriptMethodTable().Dispatch(*m_pScript, "RotateTo", &args, nullptr);
    }
    // A row without arguments, or with one bool (iFlag 0 or 1; -1 none); the handler's answer,
    // its result left on the state.
    int Call(const char* szName, int iFlag, lua_State* pState) {
        SScriptCallArgs args;
        if (iFlag >= 0) {
            std::strcpy(args.m_szLetters, "b");
            args.m_values.WriteFormat("b", iFlag);
        }
        return GetScriptMethodTable().Dispatch(*m_pScript, szName, &args, pState);
    }
    CTestEntity* m_pHero = nullptr;
    CScriptComponent* m_pScript = nullptr;
    CInterpolationComponent* m_pInterpolation = nullptr;
};

TEST_F(MovementScriptRows, SetPosInterpolationSetsTheNamedModeForTheTime) {
    MakeHero(false, true);
    ASSERT_NE(m_pInterpolation, nullptr);
    struct SCase {
        const char* m_pMode;
        int32_t m_iType;
    };
    const SCase kCases[] = {{"ACCUMULATIVE", 0}, {"linear", 1}, {"Instant", 2}, {"easy_in_easy_out", 3}};
    for (const SCase& c : kCases) {
        m_pInterpolation->Reset();
        m_pInterpolation->m_iPositionType = c.m_iType == 2 ? 1 : 2;
        m_pInterpolation->m_fPositionSpeed = 4.0f;
        EXPECT_EQ(SetPosInterpolation(c.m_pMode, 0.5f), 0) << c.m_pMode;
        EXPECT_EQ(m_pInterpolation->m_iPositionType, c.m_iType) << c.m_pMode;
        EXPECT_EQ(m_pInterpolation->m_iPreviousPositionType, c.m_iType == 2 ? 1 : 2) << c.m_pMode;
        EXPECT_EQ(m_pInterpolation->m_fPositionTimer, 0.5f) << c.m_pMode;
        EXPECT_EQ(m_pInterpolation->m_fPositionSpeed, 4.0f) << c.m_pMode;  // the speed stays
    }
    // The time runs out: back to the previous type.
    m_pInterpolation->Update(0.6f);
    EXPECT_EQ(m_pInterpolation->m_iPositionType, 2);

    // An unknown mode changes nothing.
    m_pInterpolation->m_fPositionTimer = 0.0f;
    EXPECT_EQ(SetPosInterpolation("SMOOTH", 3.0f), 0);
    EXPECT_EQ(m_pInterpolation->m_iPositionType, 2);
    EXPECT_EQ(m_pInterpolation->m_fPositionTimer, 0.0f);
    EXPECT_EQ(CInterpolationComponent::TypeFromName(nullptr), CInterpolationComponent::kUnknownType);
}

TEST_F(MovementScriptRows, SetPosInterpolationWithoutAnInterpolationDoesNothing) {
    MakeHero(false, false);
    EXPECT_EQ(SetPosInterpolation("INSTANT", 1.0f), 0);
}

TEST_F(MovementScriptRows, RotateToWithAnAnimationHoldsTheRotationForTheNextAction) {
    MakeHero(true, true);
    CAnimationComponent* pAnim = AnimationOf(m_pHero);
    const CVector3D vStart(0.0f, 0.5f, 0.0f);
    const CVector3D vTarget(0.0f, -1.5f, 0.0f);

    // First flag only: turned now through the entity, which tells the interpolation.
    m_pHero->SetDirection(vStart);
    EXPECT_EQ(RotateTo(vTarget, 1, 0, 0), 0);
    EXPECT_EQ(m_pHero->GetDirection(), vTarget);
    EXPECT_EQ(m_pInterpolation->GetVisualRotation(), vTarget);
    EXPECT_FALSE(pAnim->m_bPendingDirection);

    // No flag: the angles are written, nobody is told.
    m_pHero->SetDirection(vStart);
    EXPECT_EQ(RotateTo(vTarget, 0, 0, 0), 0);
    EXPECT_EQ(m_pHero->GetDirection(), vTarget);
    EXPECT_EQ(m_pInterpolation->GetVisualRotation(), vStart);
    EXPECT_FALSE(pAnim->m_bPendingDirection);

    // Second flag: turned now, and the present angles come back at the next action start.
    m_pHero->SetDirection(vStart);
    EXPECT_EQ(RotateTo(vTarget, 0, 1, 0), 0);
    EXPECT_EQ(m_pHero->GetDirection(), vTarget);
    EXPECT_TRUE(pAnim->m_bPendingDirection);
    EXPECT_FALSE(pAnim->m_bPendingDirectionThroughEntity);
    Play(m_pHero, "walk");
    EXPECT_EQ(m_pHero->GetDirection(), vStart);
    EXPECT_FALSE(pAnim->m_bPendingDirection);

    // Third flag: nothing now; the given angles at the next action start.
    EXPECT_EQ(RotateTo(vTarget, 1, 0, 1), 0);
    EXPECT_EQ(m_pHero->GetDirection(), vStart);
    EXPECT_TRUE(pAnim->m_bPendingDirection);
    EXPECT_TRUE(pAnim->m_bPendingDirectionThroughEntity);
    EXPECT_EQ(pAnim->m_vPendingDirection, vTarget);
    Play(m_pHero, "relax");
    EXPECT_EQ(m_pHero->GetDirection(), vTarget);
}

TEST_F(MovementScriptRows, RotateToWithoutAnAnimationKeepsTheBuiltInMeaning) {
    MakeHero(false, false);
    // Without an animation the first flag writes the angles and its absence turns through the entity.
    EXPECT_EQ(RotateTo(CVector3D(0.0f, 1.0f, 0.0f), 1, 1, 1), 0);
    EXPECT_EQ(m_pHero->GetDirection(), CVector3D(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(RotateTo(CVector3D(0.0f, -1.0f, 0.0f), 0, 0, 0), 0);
    EXPECT_EQ(m_pHero->GetDirection(), CVector3D(0.0f, -1.0f, 0.0f));
}

TEST_F(MovementScriptRows, TheUnderwaterRowsReadAndSetTheMovementsMark) {
    MakeScenario("vertex -1000 0 -1000\nvertex -1000 0 1000\nvertex 1000 0 -1000\npolygon 0 1 2 Ground \"\"\n");
    MakeHero(false, false);
    lua_State* pState = luaL_newstate();
    ASSERT_NE(pState, nullptr);
    const auto IsUnderwater = [&]() {
        lua_settop(pState, 0);
        EXPECT_EQ(Call("IsUnderwater", -1, pState), 1);
        return lua_toboolean(pState, -1) != 0;
    };
    EXPECT_FALSE(IsUnderwater());
    EXPECT_EQ(Call("SetUnderwaterMode", 1, pState), 0);
    EXPECT_TRUE(IsUnderwater());
    Call("SetUnderwaterMode", 0, pState);
    EXPECT_FALSE(IsUnderwater());

    // "CheckIfUnderWater" marks the movement only inside an enabled water trigger.
    Call("CheckIfUnderWater", -1, pState);
    EXPECT_FALSE(IsUnderwater());
    CTestEntity* pPool = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString("PoolA"));
    m_Entities.push_back(pPool);
    pPool->StorePosition(m_pHero->GetPosition());
    auto* pTrigger = static_cast<CTriggerComponent*>(AddComponent(pPool, "CTriggerComponent", "TRIGGER"));
    pTrigger->SetDimensions(CVector3D(400, 400, 400));
    pTrigger->SetSwimTrigger(true);
    m_pScenario->GetWaterTriggers().PushBack(pPool);
    Call("CheckIfUnderWater", -1, pState);
    EXPECT_TRUE(IsUnderwater());
    lua_close(pState);
}

}  // namespace
