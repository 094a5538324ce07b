// The "Game" functions on an entity's components: the table of its components
// and of a component's variables, switching them, messages with typed
// parameters, the spawn-group rows without spawn groups, and an action set at
// a point of its timeline.
#include <string>
#include <vector>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassAnim.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CRntString;

namespace {

// A component with a variable of every letter.
class CGaugeComponent : public CComponent {
    // Scripts and the variable setters use the names without "m_", so m_fLevel is reached as
    // "fLevel".
    DECLARE_TYPE(CGaugeComponent, CComponent)

public:
    // These initial values differ from the registered defaults below on purpose to the reader: a
    // component made through CreateComponent shows true, 0.5 and 3, not false, 0 and 0.
    bool m_bLit = false;
    float m_fLevel = 0.0f;
    int32_t m_iTicks = 0;
    CRntString m_sLabel;
    base::math::CVector3D m_vAnchor;
};

DEFINE_TYPE(CGaugeComponent) {
    // The letter decides which kind of default follows. The table test never sets this flag or the
    // tick count, so it reads both defaults as they stand here.
    TYPE_VAR(m_bLit, 'b', true);
    TYPE_VAR(m_fLevel, 'f', 0.5f);
    TYPE_VAR(m_iTicks, 'i', 3);
    TYPE_VAR(m_sLabel, 's', "Gauge");
    TYPE_VAR(m_vAnchor, 'v', 1.0f, 2.0f, 3.0f);
}

// A component that keeps what each message brought: its name, direction and stream size.
class CMessageProbe : public CComponent {
    DECLARE_TYPE(CMessageProbe, CComponent)

public:
    // Holds copies of what the message carried, so a test can look at it after the message itself
    // is gone.
    struct SSeen {
        std::string name;
        uint8_t uDirection;
        uint32_t uSize;
        // Stays 0 when the stream is too short to hold a float.
        float fFirst;
    };
    // Records every message and reports it as handled, whatever its name.
    int32_t OnMessage(SComponentMessage& message) override {
        float fFirst = 0.0f;
        const uint32_t uSize = message.m_Parameters.GetSize();
        // An empty stream is not read at all; the size check keeps the read within what was
        // written.
        if (uSize >= sizeof(float)) message.m_Parameters.ReadFormatFromStart("f", &fFirst);
        m_Seen.push_back({message.m_sName.CStr(), message.m_uDirection, uSize, fFirst});
        return E_MESSAGE_HANDLED;
    }
    std::vector<SSeen> m_Seen;
};

DEFINE_TYPE(CMessageProbe) {}

// The boss has a single gauge, and the door has two probes under different keys. With two of them
// a message to one component can be told from a message to all.
class ComponentFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        // Has to come before the Add calls, which create components by type.
        RegisterAllTypes();
        CEntity* pBoss = Filed("Boss01");
        m_pGauge = Add<CGaugeComponent>(pBoss, "GAUGE");
        CEntity* pDoor = Filed("Door");
        m_pTrigger = Add<CMessageProbe>(pDoor, "TRIGGER");
        m_pOther = Add<CMessageProbe>(pDoor, "OTHER");
    }
    void TearDown() override {
        // The base goes first because the actions and the boss still point to the definitions and
        // the class; these are deleted once the game that used them has been taken down.
        ScriptApiTest::TearDown();
        for (CCharClassAnim* pDefinition : m_Definitions) base::mem::Delete(pDefinition);
        base::mem::Delete(m_pClass);
    }

    template <class T>
    T* Add(CEntity* pEntity, const char* pszKey) {
        // The static type of T selects the class, so one helper serves gauges, probes and the
        // animation component. The component is set up with its key before it joins the entity,
        // and the entity's cache is refreshed afterwards.
        T* pComponent = CreateComponent<T>(T::GetStaticType());
        // EXPECT is used because the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_NE(pComponent, nullptr);
        pComponent->Setup(CRntString(pszKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        pEntity->UpdateComponentCache();
        return pComponent;
    }
    // An action of the duration on the animation component.
    CAction* AddAction(CAnimationComponent* pAnimation, const char* pszName, float fDuration) {
        // The last argument is the priority: 0 here, against 5 for the "block" action that later
        // refuses to give way.
        CAction* pAction = pAnimation->CreateAction(CRntString(pszName), nullptr, false, 0);
        EXPECT_NE(pAction, nullptr);
        auto* pDefinition = base::mem::New<CCharClassAnim>(base::mem::E_ALLOC_LOGIC);
        // The duration is what the number of frames comes from, so an action needs its definition
        // before its last frame can be asked for.
        pDefinition->m_fDuration = fDuration;
        pAction->m_pDefinition = pDefinition;
        // The fixture keeps the pointer because it deletes the definitions itself in TearDown.
        m_Definitions.push_back(pDefinition);
        return pAction;
    }

    CGaugeComponent* m_pGauge = nullptr;
    CMessageProbe* m_pTrigger = nullptr;
    CMessageProbe* m_pOther = nullptr;
    std::vector<CCharClassAnim*> m_Definitions;
    // Set only by the test on actions, which is the one that needs an entity with a class.
    CCharClass* m_pClass = nullptr;
};

TEST_F(ComponentFunctionsTest, VariablesOfAComponentComeBackAsATable) {
    m_pGauge->SetFloatVariable("fLevel", 0.25f);
    m_pGauge->SetStringVariable("sLabel", "Boss gauge");
    // The table is stored in a global, since the Eval calls that follow are separate scripts and
    // could not see a local.
    ASSERT_EQ(Run("t = Game.GetEntityComponentVariables('Boss01', 'GAUGE')"), "");
    EXPECT_EQ(Eval("t.bLit"), "true");
    EXPECT_EQ(Eval("t.fLevel"), "0.25");
    EXPECT_EQ(Eval("t.iTicks"), "3");
    EXPECT_EQ(Eval("t.sLabel"), "Boss gauge");
    // Vectors are left out.
    EXPECT_EQ(Eval("t.vAnchor"), "nil");
}

TEST_F(ComponentFunctionsTest, MissingEntityOrComponentAnswersNothing) {
    // Counting with select shows that no value comes back at all, not even nil.
    EXPECT_EQ(Eval("select('#', Game.GetEntityComponentVariables('Nobody', 'GAUGE'))"), "0");
    EXPECT_EQ(Eval("select('#', Game.GetEntityComponentVariables('Boss01', 'LIFE'))"), "0");
    // A missing argument is an error, while a missing entity or component is not.
    EXPECT_NE(Run("Game.GetEntityComponentVariables('Boss01')"), "");
    for (const char* pszCall : {"Game.HasEntityComponent('Nobody', 'GAUGE')", "Game.GetEntityComponents('Nobody')"})
        EXPECT_EQ(Eval(std::string("select('#', ") + pszCall + ")"), "0") << pszCall;
    // Switching what is not there changes nothing and raises nothing.
    EXPECT_EQ(Run("Game.EnableEntityComponent('Boss01', 'LIFE') Game.DisableEntityComponent('Nobody', 'GAUGE')"), "");
}

TEST_F(ComponentFunctionsTest, ComponentsAreListedWithTheirEnabledFlagsAndSwitched) {
    EXPECT_EQ(Eval("Game.HasEntityComponent('Boss01', 'GAUGE')"), "true");
    EXPECT_EQ(Eval("Game.HasEntityComponent('Boss01', 'gauge')"), "false") << "keys keep their letter case";
    ASSERT_EQ(Run("Game.DisableEntityComponent('Door', 'OTHER')"), "");
    EXPECT_FALSE(m_pOther->IsEnabled());
    EXPECT_TRUE(m_pTrigger->IsEnabled());
    // The table is keyed by component name, so the loop counts with pairs; Lua's length operator
    // does not count such keys. A disabled component stays in the table with the value false.
    EXPECT_EQ(RunFor("local t = Game.GetEntityComponents('Door')\n"
                     "local n = 0 for k, v in pairs(t) do n = n + 1 end\n"
                     "r = n .. ' ' .. tostring(t.TRIGGER) .. ' ' .. tostring(t.OTHER)"),
              "2 true false");
    ASSERT_EQ(Run("Game.EnableEntityComponent('Door', 'OTHER')"), "");
    EXPECT_TRUE(m_pOther->IsEnabled());
    // An entity without components gives an empty table.
    Filed("Empty01");
    EXPECT_EQ(RunFor("local t = Game.GetEntityComponents('Empty01') r = type(t) .. ' ' .. tostring(next(t))"),
              "table nil");
}

TEST_F(ComponentFunctionsTest, MessagesCarryTheirParametersToTheTargetOrEveryComponent) {
    // The empty target name sends the message to every component of the door, and the empty format
    // adds no parameters.
    ASSERT_EQ(Run("Game.SendMsgToEntity('Door', '', 'Open', true, '')"), "");
    for (CMessageProbe* pProbe : {m_pTrigger, m_pOther}) {
        ASSERT_EQ(pProbe->m_Seen.size(), 1u);
        EXPECT_EQ(pProbe->m_Seen[0].name, "Open");
        // The true in the call selects this direction; with false, as in case 'B' below, it is
        // E_MESSAGE_QUERY.
        EXPECT_EQ(pProbe->m_Seen[0].uDirection, E_MESSAGE_SET);
        EXPECT_EQ(pProbe->m_Seen[0].uSize, 0u) << "an empty stream";
    }
    ASSERT_EQ(Run("Game.SendMsgToEntity('Door', 'TRIGGER', 'SetRadius', true, 'f', 2.5, 'extra')"), "");
    ASSERT_EQ(m_pTrigger->m_Seen.size(), 2u);
    // The one message it has seen is the earlier "Open" to all components.
    EXPECT_EQ(m_pOther->m_Seen.size(), 1u) << "only the target hears it";
    EXPECT_EQ(m_pTrigger->m_Seen[1].uSize, 4u) << "one float; the extra argument is ignored";
    EXPECT_EQ(m_pTrigger->m_Seen[1].fFirst, 2.5f);

    struct SCase {
        const char* pszCall;
        uint32_t uSize;
        float fFirst;
        uint8_t uDirection;
    };
    // Each float written adds 4 bytes, so the size shows how many got through. With 'df' and 7, 3
    // the 7 is used up by "d", "f" takes the 3, and the stream holds 4 bytes beginning with 3.
    const SCase kCases[] = {
        // An unknown letter stops the writing; what came before goes out.
        {"Game.SendMsgToEntity('Door', 'TRIGGER', 'A', true, 'fqf', 1, 2, 3)", 4u, 1.0f, E_MESSAGE_SET},
        // "d" is checked and writes nothing.
        {"Game.SendMsgToEntity('Door', 'TRIGGER', 'B', false, 'df', 7, 3)", 4u, 3.0f, E_MESSAGE_QUERY},
        // After "|" a missing argument ends the writing.
        {"Game.SendMsgToEntity('Door', 'TRIGGER', 'C', true, 'f|ff', 5, 6)", 8u, 5.0f, E_MESSAGE_SET},
        // A skipped argument writes nothing.
        {"Game.SendMsgToEntity('Door', 'TRIGGER', 'D', true, '_f', 'x', 9)", 4u, 9.0f, E_MESSAGE_SET},
    };
    for (const SCase& c : kCases) {
        // Cleared for each case, so that entry 0 is the message of this call.
        m_pTrigger->m_Seen.clear();
        ASSERT_EQ(Run(c.pszCall), "") << c.pszCall;
        ASSERT_EQ(m_pTrigger->m_Seen.size(), 1u) << c.pszCall;
        EXPECT_EQ(m_pTrigger->m_Seen[0].uSize, c.uSize) << c.pszCall;
        EXPECT_EQ(m_pTrigger->m_Seen[0].fFirst, c.fFirst) << c.pszCall;
        EXPECT_EQ(m_pTrigger->m_Seen[0].uDirection, c.uDirection) << c.pszCall;
    }
}

TEST_F(ComponentFunctionsTest, AWrongParameterRaisesBeforeAnythingIsSent) {
    const std::string error = Run("Game.SendMsgToEntity('Door', 'TRIGGER', 'SetRadius', true, 'f', 'wide')");
    // Counted over the whole call: the format is argument 5, so the first value after it is number
    // 6.
    EXPECT_NE(error.find("bad argument #6"), std::string::npos) << error;
    EXPECT_NE(error.find("number expected, got string"), std::string::npos) << error;
    EXPECT_TRUE(m_pTrigger->m_Seen.empty());
    // A wrong mandatory argument raises too; a missing entity sends nothing and raises nothing.
    EXPECT_NE(Run("Game.SendMsgToEntity('Door', 'TRIGGER', 'Open', nil, '')"), "");
    // The same wrong value 'wide' raises nothing here, so the entity is looked up before the
    // parameters are checked.
    EXPECT_EQ(Run("Game.SendMsgToEntity('Nobody', 'TRIGGER', 'Open', true, 'f', 'wide')"), "");
    EXPECT_TRUE(m_pTrigger->m_Seen.empty());
}

TEST_F(ComponentFunctionsTest, SpawnGroupRowsWithoutASpawnGroupDoNothing) {
    // The gauge is no spawn group: the class check refuses it.
    Add<CGaugeComponent>(m_pGame->FindEntity(CRntString("Boss01")), "SPAWNGROUP");
    // The key "SPAWNGROUP" is now present on the boss but holds a gauge, so finding the key alone
    // is not enough. The last call concerns animations, and the boss has no animation component in
    // this test.
    for (const char* pszCall :
         {"Game.GetSpawnGroupEntities('Boss01')", "Game.KillSpawnGroupEnemies('Boss01')",
          "Game.DeleteSpawnGroupEntities('Boss01')", "Game.SetMaxToGenerateCountingWholeScenario('Boss01', 3)",
          "Game.GetSpawnGroupEntities('Nobody')", "Game.PopulateAnimations('Boss01')"})
        EXPECT_EQ(Eval(std::string("select('#', ") + pszCall + ")"), "0") << pszCall;
}

TEST_F(ComponentFunctionsTest, AnActionStartsAtThePointOfItsTimeline) {
    CEntity* pBoss = m_pGame->FindEntity(CRntString("Boss01"));
    // Only an entity of a class plays actions.
    m_pClass = base::mem::New<CCharClass>(base::mem::E_ALLOC_LOGIC);
    m_pClass->SetName(CRntString("boss"));
    // The class is given to the boss before the animation component is added and the first action
    // is set.
    pBoss->SetCharClass(m_pClass, m_pClass->GetName());
    auto* pAnimation = Add<CAnimationComponent>(pBoss, "ANIMATION");
    // 2 s: frames 0 to 59.
    CAction* pAttack = AddAction(pAnimation, "attack", 2.0f);
    AddAction(pAnimation, "relax", 1.0f);
    ASSERT_EQ(GetActionLastFrame(pAttack), 59);

    // The position is text because it is pasted into the script; the expected time is in seconds.
    struct SCase {
        const char* pszPosition;
        float fTime;
    };
    // Clamped to 1: the last frame; 0 or less: the start; else last frame x position / 30.
    const SCase kCases[] = {{"2", 59.0f / 30.0f}, {"0.5", 29.5f / 30.0f}, {"0", 0.0f}, {"-1", 0.0f}};
    for (const SCase& c : kCases) {
        // Going back to "relax" first makes every case a real change to "attack", and the time it
        // checks cannot be left over from the case before.
        ASSERT_EQ(Run("Game.SetEntityAction('Boss01', 'relax', 0)"), "");
        ASSERT_EQ(Run(std::string("Game.SetEntityAction('Boss01', 'attack', ") + c.pszPosition + ")"), "");
        ASSERT_EQ(pAnimation->GetCurrentAction(), pAttack) << c.pszPosition;
        // Position 0.5 gives 59 x 0.5 = 29.5 frames, about 0.983 s; the frame is not rounded.
        // Position 2 counts as 1 and gives 59 / 30, about 1.967 s.
        EXPECT_FLOAT_EQ(pAnimation->GetTime(), c.fTime) << c.pszPosition;
    }
    // An unknown action changes nothing.
    ASSERT_EQ(Run("Game.SetEntityAction('Boss01', 'fly', 0.5)"), "");
    EXPECT_EQ(pAnimation->GetCurrentAction(), pAttack);
    // A request the playing action refuses (it has the higher priority) leaves its time alone.
    CAction* pBlock = pAnimation->CreateAction(CRntString("block"), nullptr, false, 5);
    ASSERT_NE(pBlock, nullptr);
    ASSERT_EQ(pAnimation->SetAction(CRntString("block"), true, false, false), pBlock);
    // A recognisable time: had the refused request still moved the timeline, it would stand near
    // 1.967 s and not at 0.1 s.
    pAnimation->SetActionTime(0.1f, false);
    ASSERT_EQ(Run("Game.SetEntityAction('Boss01', 'attack', 1)"), "");
    EXPECT_EQ(pAnimation->GetCurrentAction(), pBlock);
    EXPECT_FLOAT_EQ(pAnimation->GetTime(), 0.1f);
    // The door has no animation component and the other entity does not exist; neither raises an
    // error.
    EXPECT_EQ(Run("Game.SetEntityAction('Door', 'attack', 0.5) Game.SetEntityAction('Nobody', 'attack', 1)"), "");
}

}  // namespace
