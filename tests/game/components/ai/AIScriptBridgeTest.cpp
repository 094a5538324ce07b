// The AI component's script bridge: the go-to request, the component messages
// (the flying book's three reach a state registered under its class name), the
// AI's own script methods with their exact letters and the existence probe,
// and the animation events it handles itself or passes to its current state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/components/ai/states/FlyingBookSettings.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiScriptWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

// The flying book's chase state as the AI component sees it: the values it was handed.
class CTestBookChaseState : public CAIChaseState, public IFlyingBookSettings {
    DECLARE_TYPE(CTestBookChaseState, CAIChaseState)

public:
    // Writes slot 0 only, the same slot that SetBookParams fills from its first value, so
    // whichever of the two runs last decides it.
    void SetCanInvoke(bool bCanInvoke) override { m_abAllowed[0] = bCanInvoke; }
    // Taking the array by reference keeps its length in the type, so a caller cannot pass one of
    // another size and the loop stays in bounds.
    void SetBookParams(const bool (&abAllowed)[kModeCount]) override {
        for (int i = 0; i < kModeCount; ++i) m_abAllowed[i] = abAllowed[i];
    }
    void SetBookTimeParams(const float (&afCooldowns)[kModeCount]) override {
        for (int i = 0; i < kModeCount; ++i) m_afCooldowns[i] = afCooldowns[i];
    }

    // Every mode starts allowed, so a 0 that arrives from a script shows up as a change from true
    // to false.
    bool m_abAllowed[kModeCount] = {true, true, true, true, true};
    float m_afCooldowns[kModeCount] = {5.0f, 5.0f, 5.0f, 5.0f, 5.0f};
};
// The registered name differs from the C++ name. A definition that gives this string as its chase
// state class gets this type, and StateOf finds it by the same string.
DEFINE_TYPE_AS(CTestBookChaseState, "CAIFlyingBookChaseState") {}

namespace {

class ScriptBridge : public AiScriptWorld {
protected:
    void TearDown() override {
        // The fixture owns the records made by Args. The list must be emptied as well as its
        // records deleted: a test that calls TearDown itself gets a second TearDown from the
        // framework, which would otherwise delete the same pointers again.
        for (SScriptCallArgs* pArgs : m_Args) base::mem::Delete(pArgs);
        m_Args.clear();
        AiScriptWorld::TearDown();
    }
    // A record of the letters with the values written by them (f as double, b as int, s as text).
    SScriptCallArgs* Args(const char* szLetters, ...) {
        auto* pArgs = base::mem::New<SScriptCallArgs>(base::mem::E_ALLOC_LUA);
        // Remembered here so that a test can pass the record straight into a call without keeping
        // the pointer.
        m_Args.push_back(pArgs);
        std::strncpy(pArgs->m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
        va_list values;
        va_start(values, szLetters);
        // Each letter decides which type is taken from the variable arguments. Float is promoted
        // to double and bool to int there, so those are the types asked for, and a caller must
        // write 1.0 and not 1 for an 'f'. A letter outside f, b and s writes nothing and takes no
        // argument.
        for (const char* p = szLetters; *p != '\0'; ++p) {
            // WriteFormatUnchecked takes a format string, so the single letter needs its own
            // terminator.
            const char acOne[2] = {*p, '\0'};
            if (*p == 'f') pArgs->m_values.WriteFormatUnchecked(acOne, va_arg(values, double));
            if (*p == 'b') pArgs->m_values.WriteFormatUnchecked(acOne, va_arg(values, int));
            if (*p == 's') pArgs->m_values.WriteFormatUnchecked(acOne, va_arg(values, const char*));
        }
        va_end(values);
        // Writing leaves the position behind the last value; the callee has to start reading at
        // the first one.
        pArgs->m_values.Seek(0, 0);
        return pArgs;
    }
    // A message's answer and the stream it leaves.
    static int32_t Send(CAIComponent* pAI, SComponentMessage& message) {
        const int32_t iResult = pAI->OnMessage(message);
        // Rewinds so that the test can read an answer from its first value.
        message.m_Parameters.Seek(0, 0);
        return iResult;
    }
    // A seed whose first draw is the given value of the random source.
    static uint32_t SeedDrawing(int iValue) {
        // Tries seeds in order until the first draw matches. The loop has no other end, so the
        // value must be one that the source can give as a first draw. The search itself uses up
        // that draw, so the caller must seed again with the result before relying on it.
        for (uint32_t uSeed = 0;; ++uSeed) {
            base::math::SRand(uSeed);
            if (base::math::Rand() == iValue) return uSeed;
        }
    }

    std::vector<SScriptCallArgs*> m_Args;
};

TEST_F(ScriptBridge, GoToWritesTheRequestUnlessTheBlackboardIsLocked) {
    CAIComponent* pAI = Grunt("Grunt01", 300.0f);
    pAI->GoTo(CVector3D(1.0f, 2.0f, 3.0f), 0.5f, false, CRntString("cheer"), CRntString("OnArrived"));
    CBlackboard::CSection* pSection = pAI->GetBlackboard().GetSection(CRntString("GOTO"));
    ASSERT_NE(pSection, nullptr);
    float fX = 0.0f, fY = 0.0f, fZ = 0.0f, fSpeed = 0.0f;
    // Both flags start as the opposite of what is expected, so the checks below pass only if the
    // values really come from the blackboard.
    bool bExact = true, bWants = false;
    CRntString sAction, sCallback;
    pSection->GetFloat(CRntString("x"), fX);
    pSection->GetFloat(CRntString("y"), fY);
    pSection->GetFloat(CRntString("z"), fZ);
    pSection->GetFloat(CRntString("speed"), fSpeed);
    pSection->GetBool(CRntString("exactpos"), bExact);
    pSection->GetBool(CRntString("wantsgoto"), bWants);
    pSection->GetString(CRntString("arriveaction"), sAction);
    pSection->GetString(CRntString("onarrivecallback"), sCallback);
    EXPECT_EQ(CVector3D(fX, fY, fZ), CVector3D(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(fSpeed, 0.5f);
    EXPECT_FALSE(bExact);
    EXPECT_TRUE(bWants);
    EXPECT_STREQ(sAction.CStr(), "cheer");
    EXPECT_STREQ(sCallback.CStr(), "OnArrived");

    // 9 is neither the first request's x (1) nor the locked one's (7), so finding it afterwards
    // proves that the locked request wrote nothing.
    pSection->SetFloat(CRntString("x"), 9.0f);
    pAI->GetBlackboard().m_bReadOnly = true;
    pAI->GoTo(CVector3D(7.0f, 0.0f, 0.0f), 1.0f, true, CRntString(), CRntString());
    pAI->GetBlackboard().m_bReadOnly = false;
    pSection->GetFloat(CRntString("x"), fX);
    EXPECT_FLOAT_EQ(fX, 9.0f) << "a request while locked is lost";
}

TEST_F(ScriptBridge, TheMessagesAnswerTheirQueriesAndSettings) {
    CAIComponent* pAI = Grunt("Grunt01", 300.0f);
    // The second enemy is what makes RegisteredAttackers answer 2 below.
    Grunt("Grunt02", 500.0f);
    LineUp();
    pAI->OnBumped();
    // The letter is the type of the answer in the stream. AttackerPosition and RegisteredAttackers
    // are listed in both directions because they give the same answer to a query and to a set.
    struct SCase {
        const char* szName;
        uint8_t uDirection;
        char cLetter;
        int32_t iExpected;
    } const queries[] = {
        {"IsBumped", E_MESSAGE_QUERY, 'b', 1},          {"IsWallBumped", E_MESSAGE_QUERY, 'b', 0},
        {"GetBehaviorPreset", E_MESSAGE_QUERY, 'i', 0}, {"AttackerPosition", E_MESSAGE_QUERY, 'i', 1},
        {"AttackerPosition", E_MESSAGE_SET, 'i', 1},    {"RegisteredAttackers", E_MESSAGE_QUERY, 'i', 2},
        {"RegisteredAttackers", E_MESSAGE_SET, 'i', 2},
    };
    for (const SCase& c : queries) {
        SCOPED_TRACE(c.szName);
        SComponentMessage message(CRntString("AI"), CRntString(c.szName), c.uDirection);
        ASSERT_EQ(Send(pAI, message), E_MESSAGE_HANDLED);
        // No case expects -99, so an integer read that delivers nothing fails the comparison.
        int32_t iValue = -99;
        if (c.cLetter == 'b') {
            // A 'b' is read into a single byte and then widened, so that both kinds of answer can
            // be compared as one integer type.
            uint8_t uValue = 0;
            message.m_Parameters.ReadFormat("b", &uValue);
            iValue = uValue;
        } else {
            message.m_Parameters.ReadFormat("i", &iValue);
        }
        EXPECT_EQ(iValue, c.iExpected);
    }
    SComponentMessage allow(CRntString("AI"), CRntString("AllowOutOfCombatZoneControl"), E_MESSAGE_SET);
    // The value is not inverted on its way: a 0 sent under this name must leave
    // GetKeepInCombatZone false.
    allow.m_Parameters.WriteFormat("b", 0);
    EXPECT_EQ(Send(pAI, allow), E_MESSAGE_HANDLED);
    EXPECT_FALSE(pAI->GetKeepInCombatZone());
    // A known message with an empty stream answers E_MESSAGE_FAILED, which differs from the
    // E_MESSAGE_NOT_HANDLED that an unknown name gets further down.
    SComponentMessage empty(CRntString("AI"), CRntString("AllowOutOfCombatZoneControl"), E_MESSAGE_SET);
    EXPECT_EQ(Send(pAI, empty), E_MESSAGE_FAILED) << "nothing to read";

    // Unbound first, so that the zone found afterwards can only have been bound by OnSpawned.
    pAI->BindCombatZone(nullptr);
    SComponentMessage spawned(CRntString("AI"), CRntString("OnSpawned"), E_MESSAGE_SET);
    EXPECT_EQ(Send(pAI, spawned), E_MESSAGE_HANDLED);
    EXPECT_EQ(pAI->GetCombatZone(), m_pZoneComponent) << "the zone containing the entity";

    SComponentMessage unknown(CRntString("AI"), CRntString("NoSuchMessage"), E_MESSAGE_SET);
    EXPECT_EQ(Send(pAI, unknown), E_MESSAGE_NOT_HANDLED);
}

TEST_F(ScriptBridge, TheScriptRowsOfTheBookReachTheStateOfThatClassAndChangeNothingWithoutOne) {
    // The class name is set on the definition before the entity is created from it.
    test_support::RegisterTestDefinition("BookDef")->m_sChaseStateClass = "CAIFlyingBookChaseState";
    CAIComponent* pBook = Grunt("Book01", 300.0f, "BookDef");
    CAIComponent* pGrunt = Grunt("Grunt01", 500.0f);
    // The cast relies on the registration above, where this name belongs to CTestBookChaseState.
    auto* pState = static_cast<CTestBookChaseState*>(StateOf(pBook, "CAIFlyingBookChaseState"));
    ASSERT_NE(pState, nullptr);
    // Through the script component's rows, as a level script calls them.
    for (CAIComponent* pAI : {pBook, pGrunt}) {
        CEntity* pOwner = pAI->GetOwner();
        // The expected answer is 0 for both entities, so a script cannot tell from it whether the
        // state was there.
        EXPECT_EQ(pOwner->CallMethod("SetBookParams", Args("bbbbb", 0, 1, 0, 1, 0), L), 0);
        EXPECT_EQ(pOwner->CallMethod("SetBookTimeParams", Args("fffff", 1.0, 2.0, 3.0, 4.0, 5.0), L), 0);
        // Comes last on purpose: SetBookParams has just put 0 into slot 0, and this call turns it
        // back to true.
        EXPECT_EQ(pOwner->CallMethod("SetCanInvoke", Args("b", 1), L), 0);
    }
    // The values sent were 0, 1, 0, 1, 0; slot 0 is true here because of the later SetCanInvoke.
    const bool abAllowed[5] = {true, true, false, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pState->m_abAllowed[i], abAllowed[i]) << i;
        // Slot i was sent i + 1, so slot 2 must hold 3.0; a shifted or reversed order would fail.
        EXPECT_FLOAT_EQ(pState->m_afCooldowns[i], float(i + 1)) << i;
    }
    SComponentMessage message(CRntString("AI"), CRntString("SetBookParams"), E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("bbbbb", 1, 1, 1, 1, 1);
    EXPECT_EQ(Send(pGrunt, message), E_MESSAGE_HANDLED) << "handled without the state";
}

TEST_F(ScriptBridge, TheAIsMethodsMatchExactLettersAndAProbeAsksOnlyTheName) {
    // Four presets make the indices 0 to 3 valid, which covers the 2 and the 1 selected below.
    for (int i = 0; i < 4; ++i) test_support::AddTestPreset(m_pDefinition, -1.0f);
    CAIComponent* pAI = Grunt("Grunt01", 300.0f);
    Use(pAI, "CAIChaseState");
    CScriptMethodResults results(L);
    // The stack height is kept so that values pushed by the calls can be dropped again.
    const int iTop = lua_gettop(L);

    // The index travels as a float and is followed by two flags; only the full pattern "fbb"
    // selects this method.
    EXPECT_TRUE(pAI->CallScriptMethod(CRntString("SetBehaviorPreset"), Args("fbb", 2.9, 1, 0), results));
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 2) << "2.9 is truncated";
    EXPECT_FALSE(pAI->CallScriptMethod(CRntString("SetBehaviorPreset"), Args("f", 1.0), results)) << "other letters";
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 2);
    EXPECT_TRUE(pAI->CallScriptMethod(CRntString("GetBehaviorPreset"), Args(""), results));
    ASSERT_EQ(results.GetCount(), 1);
    // The result lies on top of the Lua stack, hence index -1.
    EXPECT_EQ(lua_tointeger(L, -1), 2);
    lua_settop(L, iTop);

    // A known attack answers true even when the team manager refuses the slot.
    m_pZoneComponent->SetLimit(CCombatZoneComponent::E_LIMIT_TOTAL_ATTACKS, 0);
    m_pZoneComponent->SetLimit(CCombatZoneComponent::E_LIMIT_GROUND_ATTACKERS, 0);
    LineUp();
    // The answer depends on whether the attack name is known: SWING gives true with both limits at
    // 0, while NOSUCH gives false.
    EXPECT_TRUE(pAI->CallScriptMethod(CRntString("TryToScheduleAttackOrder"), Args("s", "SWING"), results));
    EXPECT_FALSE(pAI->CallScriptMethod(CRntString("TryToScheduleAttackOrder"), Args("s", "NOSUCH"), results));

    // These two take effect and answer false.
    EXPECT_FALSE(pAI->CallScriptMethod(CRntString("SetValuavilityFactorFor"), Args("ff", 2.0, 3.0), results));
    EXPECT_FLOAT_EQ(pAI->m_fValuabilityFactor, 2.0f);
    EXPECT_FLOAT_EQ(pAI->m_fValuabilityTime, 3.0f);
    // Makes sure that a zone is bound, since the null check after the reset would otherwise prove
    // nothing.
    ASSERT_NE(pAI->GetCombatZone(), nullptr);
    EXPECT_FALSE(pAI->CallScriptMethod(CRntString("ResetCombatZone"), Args(""), results));
    EXPECT_EQ(pAI->GetCombatZone(), nullptr);

    // Null arguments mean a probe, which compares the name alone. It therefore answers true even
    // for the two methods that answer false when really called.
    for (const char* szName : {"GetBehaviorPreset", "SetBehaviorPreset", "TryToScheduleAttackOrder",
                               "SetValuavilityFactorFor", "ResetCombatZone"})
        EXPECT_TRUE(pAI->CallScriptMethod(CRntString(szName), nullptr, results)) << szName << " probed";
    EXPECT_FALSE(pAI->CallScriptMethod(CRntString("getBehaviorPreset"), nullptr, results)) << "names are exact";
    // The AI script component asks the AI first: a probe answers 1.
    EXPECT_EQ(pAI->GetOwner()->CallMethod("ResetCombatZone", nullptr, L), 1);
    // With arguments the same route performs the call: it answers 0 instead of the probe's 1, and
    // the preset changes from 2 to 1.
    EXPECT_EQ(pAI->GetOwner()->CallMethod("SetBehaviorPreset", Args("fbb", 1.0, 1, 0), L), 0);
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 1);
    lua_settop(L, iTop);
}

TEST_F(ScriptBridge, ActionEventsPlayWhenTheDrawIsBelowTheProbability) {
    // The draw is scaled so that 0x7FFF stands for exactly 1. With probability 1, 0x7FFE lies just
    // below and plays, while 0x7FFF is not below 1 and does not. Probability 0 cannot play, since
    // not even a draw of 0 is below it. A fresh entity has preset 0, so a minimum of 1 blocks the
    // action.
    struct SCase {
        const char* szName;
        int32_t iEvent;
        float fProbability;
        int iDraw;  // the random source's value
        int32_t iPresetMin;
        bool bPlays;
    } const cases[] = {
        {"probability 1, draw below 1", 7, 1.0f, 0x7FFE, -1, true},
        {"probability 1, draw exactly 1", 7, 1.0f, 0x7FFF, -1, false},
        {"probability 0, draw 0", 7, 0.0f, 0, -1, false},
        {"event 61, probability 1", 61, 1.0f, 0, -1, true},
        {"event 61, draw exactly 1", 61, 1.0f, 0x7FFF, -1, false},
        {"below the preset minimum", 7, 1.0f, 0, 1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // The framework has already run SetUp once, so that world is taken down before a new one
        // is built. Without a fresh world, an action played by one case would still be current in
        // the next.
        TearDown();
        SetUp();
        CAIComponent* pAI = Grunt("Grunt01", 300.0f);
        CProps props;
        props.AddString(CRntString("Action"), "taunt");
        props.AddFloat(CRntString("Probability"), c.fProbability);
        props.AddInt(CRntString("Frame"), 15);
        props.AddInt(CRntString("Behavior Preset Min"), c.iPresetMin);
        // Seeded directly before the event, after the entity is set up, so that no other draw can
        // come in between and take the chosen value.
        base::math::SRand(SeedDrawing(c.iDraw));
        pAI->OnCallback(c.iEvent, props);
        CAnimationComponent* pAnimation = pAI->GetAnimation();
        EXPECT_EQ(pAnimation->GetCurrentActionName() == CRntString("taunt"), c.bPlays);
        EXPECT_EQ(CAIAttackComponent::Of(pAI->GetOwner())->IsAttackRunning(), c.bPlays) << "as an attack";
        if (c.bPlays) {
            EXPECT_EQ(pAnimation->GetCurrentFrame(), 15) << "it jumps to the frame";
        }
    }
}

TEST_F(ScriptBridge, TheViewTestNeedsTheTargetInFront) {
    CAIComponent* pAI = Grunt("Grunt01", 300.0f);
    CProps props;
    props.AddString(CRntString("Action"), "taunt");
    props.AddFloat(CRntString("Probability"), 1.0f);
    props.AddBool(CRntString("Player On View Dir"), true);
    // Facing right with the player at 0 on its left: not in front.
    pAI->GetMovement()->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    pAI->GetOwner()->SetDirection(CVector3D(0.0f, 1.0f, 0.0f));
    base::math::SRand(1);
    pAI->OnCallback(7, props);
    // "relax" is the action from before the event, so nothing was started.
    EXPECT_EQ(pAI->GetAnimation()->GetCurrentActionName(), CRntString("relax"));
    pAI->GetMovement()->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    pAI->GetOwner()->SetDirection(CVector3D(0.0f, -1.0f, 0.0f));
    pAI->OnCallback(7, props);
    EXPECT_EQ(pAI->GetAnimation()->GetCurrentActionName(), CRntString("taunt"));
}

TEST_F(ScriptBridge, AttackEventsRequestTheAttackOfTheirAnimation) {
    CAIComponent* pAI = Grunt("Grunt01", 300.0f);
    LineUp();
    CProps props;
    props.AddString(CRntString("Action"), "swing");
    props.AddFloat(CRntString("Probability"), 0.0f);
    pAI->OnCallback(92, props);
    EXPECT_EQ(pAI->GetAttackOrder(), nullptr) << "probability 0";
    // Changes the existing property in place; the action name stays "swing" for the second event.
    props.SetFloat(CRntString("Probability"), 1.0f);
    base::math::SRand(1);
    pAI->OnCallback(93, props);
    // The event names an animation, and the order that results is the attack using it.
    EXPECT_EQ(pAI->GetAttackOrder(), m_pSwing);
    EXPECT_TRUE(pAI->m_bOrderLocked) << "requested by the entity itself";
}

TEST_F(ScriptBridge, TheStateCallbackRunsWhileTheCurrentStateIsOfTheClass) {
    CAIComponent* pAI = Grunt("Grunt01", 300.0f);
    Use(pAI, "CAIChaseState");
    CProps props;
    props.AddString(CRntString("CallbackName"), "GruntNs.OnGruntState");
    // The current chase state is not a CAIIdleState, so the callback must not run.
    props.AddString(CRntString("AIState"), "CAIIdleState");
    pAI->OnCallback(25, props);
    EXPECT_EQ(Calls(), "");
    props.SetString(CRntString("AIState"), "CAIState");
    pAI->OnCallback(25, props);
    EXPECT_EQ(Calls(), "OnGruntState:Grunt01") << "a base class of the current state";
    props.SetString(CRntString("AIState"), "NoSuchClass");
    pAI->OnCallback(25, props);
    // Calls() accumulates, so an unchanged text means that the unknown class name caused no second
    // call.
    EXPECT_EQ(Calls(), "OnGruntState:Grunt01");
}

TEST_F(ScriptBridge, ThePendingPresetActionsPlayOnEvent76) {
    test_support::AddTestPreset(m_pDefinition, -1.0f);
    // The second preset added has index 1, the one applied below and reported by the hook.
    CEnemyPreset* pStage = test_support::AddTestPreset(m_pDefinition, -1.0f);
    pStage->m_sIdleAction = "taunt";
    pStage->m_sApplyFunction = "OnPresetHook";
    CAIComponent* pAI = Grunt("Grunt01", 300.0f);
    // The swing keeps the entity from resting, so the preset's idle action is stored and not
    // played at once.
    Play(pAI, "swing");
    pAI->ApplyBehaviorPreset(1, false);
    ASSERT_STREQ(pAI->GetPendingIdleAction().CStr(), "taunt") << "waits while not resting";
    CProps props;
    props.AddBool(CRntString("Force"), true);
    pAI->OnCallback(76, props);
    // Both pending entries must be cleared as they are used, or a later event could run them
    // again.
    EXPECT_TRUE(pAI->GetPendingIdleAction().IsEmpty());
    EXPECT_TRUE(pAI->GetPendingPresetHook().IsEmpty());
    EXPECT_EQ(pAI->GetAnimation()->GetCurrentActionName(), CRntString("taunt"));
    EXPECT_EQ(Calls(), "OnPresetHook:Grunt01,1");
}

}  // namespace
