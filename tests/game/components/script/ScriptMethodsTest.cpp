// The script component's method dispatch and its built-in methods:
// components, variables, messages, lifetime, AI messages and entity loops.
#include <cmath>
#include <string>
#include <vector>

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/entity/IEntitySounds.h"
#include "game/world/fx/FXComponent.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"

using base::global::CRntString;
using base::math::CVector3D;

// The letter after each member is its reflected type, and the values after it are its default.
// Method calls in these tests name a variable without the "m_" prefix, so m_fSpeed is asked for as
// "fSpeed".
DEFINE_TYPE_AS(CTestStats, "CTestStatsStandIn") {
    TYPE_VAR(m_fSpeed, 'f', 1.5f);
    TYPE_VAR(m_iCount, 'i', 4);
    TYPE_VAR(m_bArmed, 'b', true);
    TYPE_VAR(m_sTag, 's', "tag");
    TYPE_VAR(m_vOffset, 'v', 1.0f, 2.0f, 3.0f);
}
DEFINE_TYPE_AS(CTestAI, "CScriptTestAI") {}

namespace {

// The sound children get the game's positional-sound class (its set-up is the test's sounds).
[[maybe_unused]] const CType* const kLinkedPositionalSound = CPositionalSoundComponent::GetStaticType();

class ScriptMethodsTest : public ScriptMethodTest {
protected:
    // The base set-up goes first because it registers the types and fetches the game manager that
    // MakeScripted needs. MakeScripted returns null when the entity can't be created, so the
    // assert stops here before Add would use a null m_pHero.
    void SetUp() override {
        ScriptMethodTest::SetUp();
        m_pScript = MakeScripted("Hero", "scripts/hero.lua", "HeroNs", &m_pHero);
        ASSERT_NE(m_pScript, nullptr);
        m_pStats = Add<CTestStats>(m_pHero, "STATS");
        // Add only allocates, sets up and attaches the component, so the registered defaults are
        // applied here as a separate step.
        m_pStats->ApplyDefaults();
    }

    CEntity* m_pHero = nullptr;
    CScriptComponent* m_pScript = nullptr;
    CTestStats* m_pStats = nullptr;
};

// A family's rows: a new name, a second overload of a built-in name, and an
// action row that takes over when the entity has an animation component.
int g_iFamilyCalls = 0;
// Counts its runs, so a test can tell a handler that really ran from a mere probe of the name. The
// buffer starts zeroed, which keeps it a terminated text whatever the read leaves behind it.
int FamilyShout(CScriptComponent&, SScriptCallArgs& args, CScriptMethodResults& results) {
    ++g_iFamilyCalls;
    char acText[128] = {};
    args.m_values.ReadFormatFromStart("s", acText);
    results.PushString((std::string(acText) + "!").c_str());
    return results.GetCount();
}
// Pushes a number where the built-in method of this name pushes a boolean, so the result alone
// shows which row answered.
int FamilyHasComponent(CScriptComponent&, SScriptCallArgs&, CScriptMethodResults& results) {
    ++g_iFamilyCalls;
    results.PushInt(42);
    return results.GetCount();
}
// Returns 0, just as a call that no row takes does. The counter is therefore the only sign that
// this row was reached.
int FamilySetAction(CScriptComponent&, SScriptCallArgs&, CScriptMethodResults&) {
    ++g_iFamilyCalls;
    return 0;
}
// "HasComponent" with "s" repeats the letters of a built-in row and should lose to it, while the
// "f" row adds letters the built-in rows lack. "SetAction" with "sb" also repeats a built-in row,
// but one that steps aside once there is an animation component.
const SScriptMethodRow kFamilyRows[] = {
    {"Shout", "s", FamilyShout},
    {"HasComponent", "s", FamilyHasComponent},
    {"HasComponent", "f", FamilyHasComponent},
    {"SetAction", "sb", FamilySetAction},
};
int LaterShout(CScriptComponent&, SScriptCallArgs&, CScriptMethodResults& results) {
    results.PushString("later");
    return results.GetCount();
}
// "Shout" collides on purpose with the row in kFamilyRows, to show which table wins. The null
// letters of "Whisper" make that row accept a record with any letters.
const SScriptMethodRow kLaterRows[] = {{"Shout", "s", LaterShout}, {"Whisper", nullptr, LaterShout}};

}  // namespace

// A call without a record only asks whether the name exists: it answers 1 for a known name and
// runs no handler. With a record, both the name and the whole letter string must match a row.
TEST_F(ScriptMethodsTest, DispatchMatchesNameAndLettersExactly) {
    struct SCase {
        const char* m_pName;
        const char* m_pLetters;  // null: no record
        int m_iAnswer;
    };
    const SCase cases[] = {
        {"HasComponent", nullptr, 1},  // existence probe
        {"SetValue", nullptr, 1},      // an overloaded name
        {"Unknown", nullptr, 0},       // unknown name
        {"hascomponent", nullptr, 0},  // letter case counts
        {"HasComponent", "f", 0},      // other letters: no overload
        {"SetAction", "s", 0},         // "s" matches none of the action overloads
        {"SetValue", "ssv", 0},        // no such overload
        {"", nullptr, 0},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Call(m_pHero, c.m_pName, c.m_pLetters), c.m_iAnswer) << c.m_pName;
        // This must hold for the rows answering 1 as well: a handler for "HasComponent" would have
        // pushed a boolean, so an empty list shows that the probe stopped at the lookup.
        EXPECT_TRUE(m_results.empty()) << c.m_pName;
    }
    EXPECT_EQ(m_pHero->CallMethod(nullptr, nullptr, L), 0);
    // A probe needs no Lua state either. It goes straight to the component, because the Call
    // helper reads the stack top of L before and after.
    EXPECT_EQ(m_pScript->CallMethod("HasComponent", nullptr, nullptr), 1);
}

TEST_F(ScriptMethodsTest, FamiliesComeAfterTheBuiltInRowsInInstallOrder) {
    // The counter is a global shared by the tests of this file, so each test that reads it resets
    // it first.
    g_iFamilyCalls = 0;
    EXPECT_EQ(Call(m_pHero, "Shout", "s", "hi"), 0);  // not installed: no made-up answer
    ASSERT_TRUE(RegisterScriptMethodRows(kFamilyRows));
    ASSERT_TRUE(RegisterScriptMethodRows(kLaterRows));
    EXPECT_FALSE(RegisterScriptMethodRows(kFamilyRows));  // already present
    EXPECT_FALSE(RegisterScriptMethodRows(nullptr, 0));

    EXPECT_EQ(Call(m_pHero, "Shout", "s", "hi"), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:hi!"});  // the first family's row wins
    // The probe finds the name in the installed tables but leaves g_iFamilyCalls alone, which the
    // count below relies on.
    EXPECT_EQ(Call(m_pHero, "Shout", nullptr), 1);
    EXPECT_EQ(Call(m_pHero, "HasComponent", "s", "STATS"), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:true"});  // the built-in row first
    EXPECT_EQ(Call(m_pHero, "HasComponent", "f", 1.0), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"n:42"});  // a family's further overload
    // The two runs are "Shout" with "hi" and "HasComponent" with "f". The probe ran no handler,
    // and "HasComponent" with "s" went to the built-in row.
    EXPECT_EQ(g_iFamilyCalls, 2);
    EXPECT_EQ(Call(m_pHero, "Whisper", "fb", 1.0, 1), 1);  // no letter check
    EXPECT_EQ(m_results, std::vector<std::string>{"s:later"});

    // Taking out the first table uncovers the row behind it: the same "Shout" call that gave "hi!"
    // now gives "later".
    ASSERT_TRUE(UnregisterScriptMethodRows(kFamilyRows));
    EXPECT_FALSE(UnregisterScriptMethodRows(kFamilyRows));
    EXPECT_EQ(Call(m_pHero, "Shout", "s", "hi"), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:later"});
    ASSERT_TRUE(UnregisterScriptMethodRows(kLaterRows));
    // With both tables gone even the probe fails, so the method list is back to what the test
    // started with.
    EXPECT_EQ(Call(m_pHero, "Shout", nullptr), 0);
}

TEST_F(ScriptMethodsTest, ActionRowsAnswerWithoutAnAnimationComponentAndLeaveTheRestToItsRows) {
    for (const char* pLetters : {"sb", "sbb", "sbbb"}) {
        // The same four values are passed for each letter string. MakeArgs takes one value per
        // letter, so "sb" uses "walk" and 1 and leaves the last two unread.
        EXPECT_EQ(Call(m_pHero, "SetAction", pLetters, "walk", 1, 0, 1), 1) << pLetters;
        EXPECT_EQ(m_results, std::vector<std::string>{"s:No animation component for entity"});
    }
    EXPECT_EQ(Call(m_pHero, "SetActionNoInterpolation", "sb", "walk", 1), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:No animation component for entity"});

    Add<CAnimationComponent>(m_pHero, "ANIMATION");
    g_iFamilyCalls = 0;
    // With an animation component present the built-in row no longer answers, and with no family
    // installed the call ends as unhandled: 0 and no text.
    EXPECT_EQ(Call(m_pHero, "SetAction", "sb", "walk", 1), 0);  // no animation rows yet
    EXPECT_TRUE(m_results.empty());
    ASSERT_TRUE(RegisterScriptMethodRows(kFamilyRows));
    EXPECT_EQ(Call(m_pHero, "SetAction", "sb", "walk", 1), 0);
    // The answer is 0 with or without the family row, so this count is what proves that the call
    // was passed on to it.
    EXPECT_EQ(g_iFamilyCalls, 1);
    EXPECT_TRUE(m_results.empty());
    // The fixture's TearDown doesn't unregister method rows, so the test removes its own table.
    // The install-order test expects "Shout" to be unknown at its start.
    UnregisterScriptMethodRows(kFamilyRows);
}

TEST_F(ScriptMethodsTest, RotateToWithoutAnimationWritesTheAngles) {
    EXPECT_EQ(Call(m_pHero, "RotateTo", "fffbbb", 0.5, 1.0, 0.0, 1, 0, 0), 0);
    EXPECT_EQ(m_pHero->GetDirection(), CVector3D(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(Call(m_pHero, "RotateTo", "fffbbb", 0.0, -1.0, 0.0, 0, 1, 1), 0);
    // The angles are set, not added: x goes from 0.5 to 0.0 and y from 1.0 to -1.0, where a sum
    // would have left 0.5 and 0.0. The changed flags make no difference to the result.
    EXPECT_EQ(m_pHero->GetDirection(), CVector3D(0.0f, -1.0f, 0.0f));

    // With an animation component the rotation belongs to the animation's row.
    Add<CAnimationComponent>(m_pHero, "ANIMATION");
    m_pHero->UpdateComponentCache();
    ASSERT_NE(m_pScript->GetAnimation(), nullptr);
    EXPECT_EQ(Call(m_pHero, "RotateTo", "fffbbb", 2.0, 2.0, 2.0, 1, 0, 0), 0);
    // Still the angles of the second call: the built-in row did not write 2.0 into them.
    EXPECT_EQ(m_pHero->GetDirection(), CVector3D(0.0f, -1.0f, 0.0f));
}

TEST_F(ScriptMethodsTest, GetValuePushesTheVariableWithItsOwnLetter) {
    // Replaces the default "tag", so the test shows that the current value is read and not the
    // registered default.
    m_pStats->m_sTag = "Boss01";
    struct SCase {
        const char* m_pVariable;
        int m_iAnswer;
        std::vector<std::string> m_results;
    };
    const std::vector<SCase> cases = {
        {"fSpeed", 1, {"n:1.5"}},  {"iCount", 1, {"n:4"}}, {"bArmed", 1, {"b:true"}},
        {"sTag", 1, {"s:Boss01"}}, {"vOffset", 1, {}},  // a vector is not pushed: the last argument comes back
        {"fMissing", 1, {}},
    };
    for (const SCase& c : cases) {
        // The answer is the number of results promised to Lua, while m_results holds what was
        // really pushed. The two differ for "vOffset" and "fMissing": 1 is answered with nothing
        // new on the stack.
        EXPECT_EQ(Call(m_pHero, "GetValue", "ss", "STATS", c.m_pVariable), c.m_iAnswer) << c.m_pVariable;
        EXPECT_EQ(m_results, c.m_results) << c.m_pVariable;
    }
    // An unknown component key ends the same way as an unknown variable: answer 1, nothing pushed.
    EXPECT_EQ(Call(m_pHero, "GetValue", "ss", "NOPE", "fSpeed"), 1);
    EXPECT_TRUE(m_results.empty());
}

TEST_F(ScriptMethodsTest, SetValueWritesOnlyAVariableOfAFittingType) {
    struct SCase {
        const char* m_pLetters;
        const char* m_pVariable;
        double m_fNumber;
        const char* m_pText;
        bool m_bWritten;
    };
    // The rows run in order on one component and build on each other. iCount goes from 4 to 3
    // through the 3.9 row, and the later refused text "7" must leave it at 3, as checked after the
    // loop.
    const SCase cases[] = {
        {"ssf", "fSpeed", 2.25, nullptr, true}, {"ssf", "iCount", 3.9, nullptr, true},  // truncated to 3
        {"ssf", "bArmed", 0.0, nullptr, false},  // a number on a bool: left alone
        {"ssf", "sTag", 1.0, nullptr, false},   {"ssb", "bArmed", 0.0, nullptr, true},
        {"ssb", "fSpeed", 0.0, nullptr, false}, {"sss", "sTag", 0.0, "RoomA", true},
        {"sss", "iCount", 0.0, "7", false},     {"ssf", "fMissing", 1.0, nullptr, false},
    };
    for (const SCase& c : cases) {
        int iAnswer = 0;
        // The third letter decides which C++ type is passed. MakeArgs reads a double for "f", an
        // int for "b" and a const char* for "s" from its variable arguments, so a value of another
        // type would be undefined behaviour.
        if (c.m_pLetters[2] == 'f')
            iAnswer = Call(m_pHero, "SetValue", c.m_pLetters, "STATS", c.m_pVariable, c.m_fNumber);
        if (c.m_pLetters[2] == 'b') iAnswer = Call(m_pHero, "SetValue", c.m_pLetters, "STATS", c.m_pVariable, 0);
        if (c.m_pLetters[2] == 's')
            iAnswer = Call(m_pHero, "SetValue", c.m_pLetters, "STATS", c.m_pVariable, c.m_pText);
        // SetValue answers 1 whether or not it wrote anything; success is told only by the pushed
        // boolean.
        EXPECT_EQ(iAnswer, 1) << c.m_pVariable;
        EXPECT_EQ(m_results, std::vector<std::string>{c.m_bWritten ? "b:true" : "b:false"})
            << c.m_pLetters << c.m_pVariable;
    }
    EXPECT_FLOAT_EQ(m_pStats->m_fSpeed, 2.25f);
    EXPECT_EQ(m_pStats->m_iCount, 3);
    EXPECT_FALSE(m_pStats->m_bArmed);
    EXPECT_STREQ(m_pStats->m_sTag.CStr(), "RoomA");

    // Toward zero for negatives; out-of-range numbers give the nearest end.
    Call(m_pHero, "SetValue", "ssf", "STATS", "iCount", -2.7);
    EXPECT_EQ(m_pStats->m_iCount, -2);
    Call(m_pHero, "SetValue", "ssf", "STATS", "iCount", 1e20);
    // 1e20 is far above the int32 range, so it stops at the largest value, 2147483647, and does
    // not wrap.
    EXPECT_EQ(m_pStats->m_iCount, 2147483647);
    Call(m_pHero, "SetValue", "ssf", "STATS", "iCount", static_cast<double>(NAN));
    // A NaN has no nearest end, so it is stored as 0.
    EXPECT_EQ(m_pStats->m_iCount, 0);
    EXPECT_EQ(Call(m_pHero, "SetValue", "ssf", "NOPE", "fSpeed", 1.0), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
}

TEST_F(ScriptMethodsTest, ComponentQueriesAndSwitches) {
    CTestStats* pOther = Add<CTestStats>(m_pHero, "OTHER");
    EXPECT_EQ(Call(m_pHero, "HasComponent", "s", "OTHER"), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:true"});
    // Component keys are compared with letter case, so "other" does not find "OTHER".
    EXPECT_EQ(Call(m_pHero, "HasComponent", "s", "other"), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});

    EXPECT_EQ(Call(m_pHero, "SetCompEnabled", "sb", "OTHER", 0), 0);
    EXPECT_FALSE(pOther->IsEnabled());
    EXPECT_EQ(Call(m_pHero, "IsComponentEnabled", "s", "OTHER"), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    // A missing component gives the same false as a disabled one; only HasComponent tells the two
    // apart.
    EXPECT_EQ(Call(m_pHero, "IsComponentEnabled", "s", "NOPE"), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    EXPECT_EQ(Call(m_pHero, "GetComponents", ""), 1);
    // The table maps each key to its enabled state. Describe looks up a fixed list of keys in a
    // fixed order, so the text does not depend on the order of the Lua table. "OTHER" shows 0
    // because it was switched off above, and "AI" is left out because it is not there yet.
    EXPECT_EQ(m_results, std::vector<std::string>{"t:STATS=1,SCRIPT=1,OTHER=0,"});

    // The flag comes first here and any number of keys may follow. The unknown key "NOPE" is
    // passed over without an error.
    EXPECT_EQ(Call(m_pHero, "SetComponentEnabled", "bss", 1, "OTHER", "NOPE"), 0);
    EXPECT_TRUE(pOther->IsEnabled());
    EXPECT_TRUE(m_pStats->IsEnabled());

    // "SetEnabled" with texts leaves those keys alone; without, switches all.
    EXPECT_EQ(Call(m_pHero, "SetEnabled", "bs", 0, "STATS"), 0);
    EXPECT_TRUE(m_pStats->IsEnabled());
    EXPECT_FALSE(pOther->IsEnabled());
    EXPECT_FALSE(m_pScript->IsEnabled());
    // This call goes through the script component that was just switched off, so method dispatch
    // must keep working while it is disabled. Otherwise a script could not switch its entity back
    // on.
    EXPECT_EQ(Call(m_pHero, "SetEnabled", "b", 1), 0);
    EXPECT_TRUE(pOther->IsEnabled());
    EXPECT_TRUE(m_pScript->IsEnabled());
    // No flag at all: nothing is switched.
    EXPECT_EQ(Call(m_pHero, "SetEnabled", ""), 0);
    EXPECT_TRUE(pOther->IsEnabled());

    // The answer is true even though no component has the key "NOPE".
    EXPECT_EQ(Call(m_pHero, "PrintValues", "s", "NOPE"), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:true"});
    EXPECT_EQ(Call(m_pHero, "GetComponentVariables", "s", "STATS"), 1);
    EXPECT_TRUE(m_results.empty());
    EXPECT_EQ(Call(m_pHero, "PrintComponents", ""), 0);

    // One update of the entity with a thirtieth of a second.
    EXPECT_EQ(Call(m_pHero, "ForceUpdate", ""), 0);
    // The expected step is the rounded constant, not 1.0f / 30. EXPECT_FLOAT_EQ allows four float
    // steps, and the exact fraction lies about nine steps away, so the two can't be swapped.
    EXPECT_FLOAT_EQ(pOther->GetLastElapsedTime(), 0.0333333f);

    EXPECT_EQ(Call(m_pHero, "IsAI", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    Add<CTestAI>(m_pHero, "AI");
    EXPECT_EQ(Call(m_pHero, "IsAI", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:true"});
}

// The four leading values are the component key, the message name, the direction flag and the
// format. The format describes the values after them and is checked against the record's letters
// before anything is sent.
TEST_F(ScriptMethodsTest, SendMsgCopiesValuesOnlyWhenTheFormatAgreesWithTheRecord) {
    struct SCase {
        const char* m_pFormat;
        bool m_bSent;
    };
    // The record after the four leading values holds "ffff" (a number, then a vector).
    const SCase cases[] = {
        {"ffff", true},   {"fv", true},   {"f", true}, {"", true}, {"o", false},  // a number's bytes as an address
        {"s", false},                                                             // a number's bytes as a text
        {"fi", false},                                                            // "i" is no record letter
        {"fffff", false},                                                         // more values than the record holds
        {"vf", true},     {"ffv", false},                                         // a vector past the values
    };
    for (const SCase& c : cases) {
        m_pStats->m_received.clear();
        EXPECT_EQ(Call(m_pHero, "SendMsg", "ssbsffff", "STATS", "Push", 1, c.m_pFormat, 2.5, 1.0, 2.0, 3.0), 0);
        ASSERT_EQ(m_pStats->m_received.size(), c.m_bSent ? 1u : 0u) << c.m_pFormat;
        // A refused message leaves m_received empty, so there is no first element to look at.
        if (!c.m_bSent) continue;
        EXPECT_EQ(m_pStats->m_received[0].m_sName, "Push");
        EXPECT_EQ(m_pStats->m_received[0].m_uDirection, E_MESSAGE_SET);
        const std::vector<uint8_t>& bytes = m_pStats->m_received[0].m_bytes;
        // The empty format sends a message without any bytes. In the other sent cases the stream
        // starts with 2.5, whether the first letter is "f" or "v".
        if (bytes.size() >= 4) {
            float fFirst = 0.0f;
            std::memcpy(&fFirst, bytes.data(), 4);
            EXPECT_FLOAT_EQ(fFirst, 2.5f) << c.m_pFormat;
        }
    }
    // A display object travels where the record holds one; the flag false sends a query.
    int iObject = 0;
    m_pStats->m_received.clear();
    Call(m_pHero, "SendMsg", "ssbsos", "STATS", "Take", 0, "os", static_cast<void*>(&iObject), "RoomA");
    ASSERT_EQ(m_pStats->m_received.size(), 1u);
    EXPECT_EQ(m_pStats->m_received[0].m_uDirection, E_MESSAGE_QUERY);
    const std::vector<uint8_t>& bytes = m_pStats->m_received[0].m_bytes;
    // The 6 bytes after the object reference are the five letters of "RoomA" and the terminating
    // zero.
    ASSERT_EQ(bytes.size(), base::file::CRntFile::kObjectRefSize + 6);
    void* pCopied = nullptr;
    std::memcpy(&pCopied, bytes.data(), sizeof(pCopied));
    EXPECT_EQ(pCopied, &iObject);
    // The text is looked for right behind the pointer's bytes, which holds as long as
    // kObjectRefSize equals sizeof(void*).
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + sizeof(pCopied)), "RoomA");

    // An empty key reaches every component; leading values of other types send nothing.
    m_pStats->m_received.clear();
    Call(m_pHero, "SendMsg", "ssbs", "", "Ping", 1, "");
    EXPECT_EQ(m_pStats->m_received.size(), 1u);
    Call(m_pHero, "SendMsg", "sfbs", "STATS", 1.0, 1, "");
    // The second leading value is a number where the message name belongs, so the count stays at
    // the 1 left by "Ping".
    EXPECT_EQ(m_pStats->m_received.size(), 1u);
}

TEST_F(ScriptMethodsTest, SendMsgRetPushesTheAnswerOfTheQuery) {
    m_pStats->AnswerWith(7.25f);
    EXPECT_EQ(Call(m_pHero, "SendMsgRet", "ssssf", "STATS", "Speed", "f", "f", 1.0), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"n:7.25"});
    ASSERT_EQ(m_pStats->m_received.size(), 1u);
    EXPECT_EQ(m_pStats->m_received[0].m_uDirection, E_MESSAGE_QUERY);
    // Only the 4 bytes of the sent 1.0 are recorded, because OnMessage copies the stream before it
    // writes its answer there.
    EXPECT_EQ(m_pStats->m_received[0].m_bytes.size(), 4u);

    m_pStats->AnswerWith(uint8_t{1});
    EXPECT_EQ(Call(m_pHero, "SendMsgRet", "ssss", "STATS", "Armed", "b", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:true"});
    const char acText[] = "Hero";
    // The array is passed by reference, so AnswerWith copies its full 5 bytes, the terminating
    // zero included.
    m_pStats->AnswerWith(acText);
    EXPECT_EQ(Call(m_pHero, "SendMsgRet", "ssss", "STATS", "Name", "s", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"s:Hero"});

    // An empty letter sends a set message and returns nothing.
    m_pStats->m_received.clear();
    EXPECT_EQ(Call(m_pHero, "SendMsgRet", "ssssf", "STATS", "Speed", "", "f", 1.0), 0);
    ASSERT_EQ(m_pStats->m_received.size(), 1u);
    EXPECT_EQ(m_pStats->m_received[0].m_uDirection, E_MESSAGE_SET);
    // A format that disagrees with the record sends nothing.
    m_pStats->m_received.clear();
    // The "o" would turn the bytes of the number 1.0 into an address, so the call is dropped
    // although an answer was asked for.
    EXPECT_EQ(Call(m_pHero, "SendMsgRet", "ssssf", "STATS", "Speed", "f", "o", 1.0), 0);
    EXPECT_TRUE(m_pStats->m_received.empty());
}

TEST_F(ScriptMethodsTest, DelMeInDestroysAtOnceOrStartsOneTimedDestroy) {
    EXPECT_EQ(Call(m_pHero, "DelMeIn", "f", 2.0), 0);
    EXPECT_FLOAT_EQ(m_pHero->GetDestroyCountdown(), 2.0f);
    EXPECT_EQ(Call(m_pHero, "DelMeIn", "f", 5.0), 0);  // one pending: ignored
    EXPECT_FLOAT_EQ(m_pHero->GetDestroyCountdown(), 2.0f);
    EXPECT_FALSE(m_pHero->IsFrozen());
    EXPECT_EQ(Call(m_pHero, "DelMeIn", "f", 0.0), 0);  // at once, even while one is pending
    // The frozen flag is the visible mark of an immediate destroy; the timed one above left it
    // false.
    EXPECT_TRUE(m_pHero->IsFrozen());

    // "Hero" has already been destroyed above, so "DelMe" needs a fresh entity to show its effect.
    CEntity* pOther = nullptr;
    MakeScripted("Mage", "scripts/mage.lua", "MageNs", &pOther);
    ASSERT_NE(pOther, nullptr);
    EXPECT_EQ(Call(pOther, "DelMe", ""), 0);
    EXPECT_TRUE(pOther->IsFrozen());
}

TEST_F(ScriptMethodsTest, AIMessagesGoToTheAIComponentOnly) {
    // Without an AI component nothing is sent.
    EXPECT_EQ(Call(m_pHero, "SetBookParams", "bbbbb", 1, 0, 1, 0, 1), 0);
    // The message is not handed to other components when the AI component is missing.
    EXPECT_TRUE(m_pStats->m_received.empty());

    CTestAI* pAI = Add<CTestAI>(m_pHero, "AI");
    EXPECT_EQ(Call(m_pHero, "SetCanInvoke", "b", 1), 0);
    EXPECT_EQ(Call(m_pHero, "SetBookParams", "bbbbb", 1, 0, 1, 0, 1), 0);
    EXPECT_EQ(Call(m_pHero, "SetBookTimeParams", "fffff", 1.0, 2.0, 3.0, 4.0, 5.0), 0);
    ASSERT_EQ(pAI->m_received.size(), 3u);
    EXPECT_TRUE(m_pStats->m_received.empty());
    EXPECT_EQ(pAI->m_received[0].m_sName, "SetCanInvoke");
    EXPECT_EQ(pAI->m_received[0].m_bytes, std::vector<uint8_t>{1});
    EXPECT_EQ(pAI->m_received[1].m_sName, "SetBookParams");
    // Each flag is written as a single byte, in argument order, so five flags make five bytes.
    EXPECT_EQ(pAI->m_received[1].m_bytes, (std::vector<uint8_t>{1, 0, 1, 0, 1}));
    EXPECT_EQ(pAI->m_received[2].m_sName, "SetBookTimeParams");
    ASSERT_EQ(pAI->m_received[2].m_bytes.size(), 20u);
    float fLast = 0.0f;
    // Five floats of 4 bytes make 20, and the fifth starts at offset 16. Checking the last one
    // shows that the order was kept to the end.
    std::memcpy(&fLast, pAI->m_received[2].m_bytes.data() + 16, 4);
    EXPECT_FLOAT_EQ(fLast, 5.0f);
    for (const auto& received : pAI->m_received) EXPECT_EQ(received.m_uDirection, E_MESSAGE_SET);
}

TEST_F(ScriptMethodsTest, TheEffectsMethodsReachTheEffectsComponent) {
    EXPECT_EQ(Call(m_pHero, "FXDisolve", nullptr), 1) << "a known method";
    EXPECT_EQ(Call(m_pHero, "SetSelectedFXEnabled", nullptr), 1) << "a known method";
    // Without an effects component they do nothing.
    EXPECT_EQ(Call(m_pHero, "FXDisolve", "f", 2.0), 0);
    EXPECT_EQ(Call(m_pHero, "SetSelectedFXEnabled", "b", 1), 0);
    CFXComponent* pEffects = Add<CFXComponent>(m_pHero, "FX");
    EXPECT_EQ(Call(m_pHero, "SetSelectedFXEnabled", "b", 1), 0);
    EXPECT_TRUE(pEffects->IsSelectedFXEnabled());
    EXPECT_EQ(Call(m_pHero, "SetSelectedFXEnabled", "b", 0), 0);
    EXPECT_FALSE(pEffects->IsSelectedFXEnabled());
    // No dissolve effect in its data: the fade has nothing to show.
    EXPECT_EQ(Call(m_pHero, "FXDisolve", "f", 2.0), 0);
    EXPECT_EQ(pEffects->GetDissolve(), nullptr);
}

TEST_F(ScriptMethodsTest, EntityLoopsStartAndStopPositionalSounds) {
    // Every sound keeps the last setup; its name is that setup's first sound.
    class CTestSounds : public IEntitySounds {
    public:
        void SetupPositionalSound(CComponent*, const SPositionalSoundSetup& setup) override {
            m_setup = setup;
            ++m_iSetups;
        }
        // Hands out the address of a member, so the pointer stays valid as long as this object
        // does, and its text changes with the next setup.
        const CRntString* GetPositionalSoundName(CComponent*) override { return &m_setup.m_asSounds[0]; }
        SPositionalSoundSetup m_setup;
        int m_iSetups = 0;
    } sounds;
    // From here on the sound set-up goes to this local object, so it has to stay alive until
    // another one or null is installed.
    IEntitySounds::Install(&sounds);
    const SPositionalSoundSetup& s_setup = sounds.m_setup;
    const int& s_iSetups = sounds.m_iSetups;
    EXPECT_EQ(Call(m_pHero, "PlayEntityLoop", "sffffb", "Hum", 0.8, 1.1, 2.0, 30.0, 1), 0);
    ASSERT_EQ(s_iSetups, 1);
    EXPECT_STREQ(s_setup.m_asSounds[0].CStr(), "Hum");
    EXPECT_FLOAT_EQ(s_setup.m_fVolume, 0.8f);
    EXPECT_FLOAT_EQ(s_setup.m_fPitch, 1.1f);
    EXPECT_FLOAT_EQ(s_setup.m_fMinDistance, 2.0f);
    EXPECT_FLOAT_EQ(s_setup.m_fMaxDistance, 30.0f);
    EXPECT_TRUE(s_setup.m_bFlag);
    // The script call has no arguments for the fade times, so the setup must arrive with zeros.
    EXPECT_FLOAT_EQ(s_setup.m_fFadeInTime, 0.0f);
    EXPECT_FLOAT_EQ(s_setup.m_fFadeOutTime, 0.0f);
    EXPECT_TRUE(m_pHero->IsPlayingPositionalSound(CRntString("Hum")));

    // The sound sits on a child entity of its own, named after the owner with "_possnd1" added.
    // The pointer is fetched before the stop so that the child can be checked afterwards.
    CEntity* pChild = m_pGame->FindEntity(CRntString("Hero_possnd1"));
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(Call(m_pHero, "StopEntityLoop", "s", "Hum"), 0);
    EXPECT_TRUE(pChild->IsFrozen());
    // The sounds object ends with this function, but TearDown destroys the game manager only
    // later, so the pointer to it is withdrawn first.
    IEntitySounds::Install(nullptr);
}
