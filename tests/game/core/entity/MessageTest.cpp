// Component messages: the record, the query and command protocol and every
// name of the base handler.
#include "game/core/entity/SComponentMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "tests/game/core/entity/EntityTestTypes.h"

using base::global::CRntString;
using entity_test::CProbeComponent;
using entity_test::Events;

namespace {

// Pins down how a component answers messages, by sending them to a probe and checking the result
// code, the probe's state, the recorded events and the bytes left in the message stream. A
// table-driven test covers the plain calls and the flag commands; separate tests cover flag
// queries, the class-name query and variable writes. Probes made by NewProbe are released through
// the engine's own Destroy, called on the CComponent base. The event list is shared by the probes,
// so a test that compares it clears it first.
struct ProbeDeleter {
    void operator()(CProbeComponent* p) const { base::mem::Destroy(static_cast<CComponent*>(p), true); }
};
using TProbe = std::unique_ptr<CProbeComponent, ProbeDeleter>;

TProbe NewProbe() { return TProbe(entity_test::Make<CProbeComponent>("PROBE", 0)); }

TEST(ComponentMessage, CopiesTheTextsAndStartsWithAnEmptyStream) {
    SComponentMessage message(CRntString("LIFE"), CRntString("Enabled"), E_MESSAGE_SET);
    EXPECT_STREQ(message.m_sTargetKey.GetText(), "LIFE");
    EXPECT_STREQ(message.m_sName.GetText(), "Enabled");
    EXPECT_EQ(message.m_uDirection, E_MESSAGE_SET);
    EXPECT_EQ(message.m_Parameters.GetSize(), 0u);
    EXPECT_FALSE(message.IsBroadcast());

    // A text that was never set and an empty one both count as no target, so either makes the
    // message a broadcast.
    SComponentMessage withoutText(CRntString(), CRntString(), E_MESSAGE_QUERY);
    EXPECT_FALSE(withoutText.m_sTargetKey.HasText());
    EXPECT_FALSE(withoutText.m_sName.HasText());
    EXPECT_TRUE(withoutText.IsBroadcast());
    EXPECT_TRUE(SComponentMessage(CRntString(""), CRntString("X"), 1).IsBroadcast());
}

// One message to a fresh probe: name, direction, parameter bytes, expected
// result, then the probe's flags and the call it should have received.
struct SHandlerCase {
    const char* pName;
    uint8_t uDirection;
    std::string params;
    int32_t iResult;
    bool bEnabled;
    bool bEnabledManually;
    bool bDrawDebug;
    const char* pCall;  // event recorded besides the message itself, or null
};

class BaseHandler : public ::testing::TestWithParam<SHandlerCase> {};

TEST_P(BaseHandler, AnswersByNameAndDirection) {
    const SHandlerCase& c = GetParam();
    TProbe probe = NewProbe();
    SComponentMessage message(CRntString(""), CRntString(c.pName), c.uDirection);
    // The stream is not rewound after this write, yet the flag rows expect their byte to be found.
    // SetValue differs: it reads from the cursor, so its senders have to position it.
    if (!c.params.empty()) message.m_Parameters.WriteBytes(c.params.data(), static_cast<uint32_t>(c.params.size()));
    // Drops whatever was recorded while the probe was made, so the comparison below sees this
    // message alone.
    Events().clear();

    // In the table, 0 goes with a flag command that carries no byte, and 2 with a name or
    // direction the base handler does not take.
    EXPECT_EQ(probe->OnMessage(message), c.iResult);
    EXPECT_EQ(probe->IsEnabled(), c.bEnabled);
    EXPECT_EQ(probe->IsEnabledManually(), c.bEnabledManually);
    EXPECT_EQ(probe->IsDrawDebug(), c.bDrawDebug);
    // Commands write the flags directly, never through SetEnabled.
    EXPECT_EQ(probe->m_iSetEnabledCalls, 0);
    // Order matters in this comparison: the message itself is recorded first, then the call it led
    // to. A row with a null pCall also proves that no further call was made.
    std::vector<std::string> expected = {std::string("PROBE:message ") + c.pName};
    if (c.pCall != nullptr) expected.push_back(std::string("PROBE:") + c.pCall);
    EXPECT_EQ(Events(), expected);
}

// Built by count because the literal "\0" would convert to an empty string, and the row would then
// test a missing byte instead of a zero one.
const std::string kZero(1, '\0');
const std::string kOne(1, '\1');

// As an example, the row "Enabled", 1, kZero sends one zero byte and expects result 1 with the
// enabled flag now false. The next row sends no byte, expects 0 and finds the flag still true.
INSTANTIATE_TEST_SUITE_P(
    Names, BaseHandler,
    ::testing::Values(SHandlerCase{"SetParams", 1, "", 1, true, false, false, "SetParams"},
                      SHandlerCase{"SetParams", 0, "", 1, true, false, false, "SetParams"},
                      SHandlerCase{"SetScenarioParams", 1, "", 1, true, false, false, "SetScenarioParams"},
                      SHandlerCase{"PreBeginPlay", 0, "", 1, true, false, false, "PreBeginPlay"},
                      SHandlerCase{"BeginPlay", 1, "", 1, true, false, false, "BeginPlay"},
                      SHandlerCase{"Enabled", 1, kZero, 1, false, false, false, nullptr},
                      SHandlerCase{"Enabled", 1, "", 0, true, false, false, nullptr},
                      SHandlerCase{"EnabledManually", 1, kOne, 1, true, true, false, nullptr},
                      SHandlerCase{"EnabledManually", 1, "", 0, true, false, false, nullptr},
                      SHandlerCase{"DrawDebug", 1, kOne, 1, true, false, true, nullptr},
                      SHandlerCase{"DrawDebug", 1, "", 0, true, false, false, nullptr},
                      // A nonzero byte other than 1 still reads as set.
                      SHandlerCase{"DrawDebug", 1, std::string(1, '\x7f'), 1, true, false, true, nullptr},
                      // Only queries and commands are flag messages.
                      SHandlerCase{"Enabled", 2, kZero, 2, true, false, false, nullptr},
                      SHandlerCase{"CharClass", 1, "", 2, true, false, false, nullptr},
                      // Names compare with their letter case.
                      SHandlerCase{"setparams", 1, "", 2, true, false, false, nullptr},
                      SHandlerCase{"ENABLED", 1, kZero, 2, true, false, false, nullptr},
                      SHandlerCase{"NoSuchMessage", 1, "", 2, true, false, false, nullptr}),
    [](const ::testing::TestParamInfo<SHandlerCase>& info) {
        // Test names must be unique, and name plus direction is not: two rows are both "Enabled"
        // with direction 1. The index separates them as Enabled_1_5 and Enabled_1_6.
        return std::string(info.param.pName) + "_" + std::to_string(info.param.uDirection) + "_" +
               std::to_string(info.index);
    });

TEST(BaseHandler, FlagQueriesLeaveOneByteInTheStream) {
    struct SQuery {
        const char* pName;
        uint8_t uExpected;
    };
    TProbe probe = NewProbe();
    // Enabling this way must leave the manual flag alone; the EnabledManually query below still
    // expects 0.
    probe->SetEnabled(true);
    SComponentMessage drawDebug(CRntString(""), CRntString("DrawDebug"), E_MESSAGE_SET);
    drawDebug.m_Parameters.WriteFormat("b", 1);
    ASSERT_EQ(probe->OnMessage(drawDebug), E_MESSAGE_HANDLED);

    // The expected answers are a mix of 1 and 0, so a handler that answers the same for every flag
    // fails.
    for (const SQuery& q : {SQuery{"Enabled", 1}, SQuery{"EnabledManually", 0}, SQuery{"DrawDebug", 1}}) {
        SCOPED_TRACE(q.pName);
        SComponentMessage query(CRntString(""), CRntString(q.pName), E_MESSAGE_QUERY);
        EXPECT_EQ(probe->OnMessage(query), E_MESSAGE_HANDLED);
        // Asserted rather than expected, since the next line reads the first byte and needs it to
        // be there.
        ASSERT_EQ(query.m_Parameters.GetSize(), 1u);
        EXPECT_EQ(query.m_Parameters.GetData()[0], q.uExpected);
        // Starts at a value that is neither 0 nor 1, so a read that writes nothing cannot pass as
        // an answer.
        uint8_t uAnswer = 0xEE;
        EXPECT_EQ(query.m_Parameters.ReadFormatFromStart("b", &uAnswer), 1u);
        EXPECT_EQ(uAnswer, q.uExpected);
    }
}

// The "CharClass" answer as the asker reads it.
std::string AskCharClass(CComponent& component) {
    SComponentMessage query(CRntString(""), CRntString("CharClass"), E_MESSAGE_QUERY);
    EXPECT_EQ(component.OnMessage(query), E_MESSAGE_HANDLED);
    // The preset text matches no expected answer, so an unread stream shows up. The longest answer
    // expected below, 127 characters and the terminator, fills these 128 bytes exactly.
    char acAnswer[128] = "unset";
    // More than zero even for an empty class name: the answer must hold an empty text, not nothing
    // at all.
    EXPECT_GT(query.m_Parameters.ReadFormatFromStart("s", acAnswer), 0u);
    return acAnswer;
}

TEST(BaseHandler, CharClassQueryAnswersTheOwnersClassName) {
    CEntity entity(CRntString("Knight_1"));
    CProbeComponent* pProbe = entity_test::Make<CProbeComponent>("PROBE", 0);
    // No owner yet.
    EXPECT_EQ(AskCharClass(*pProbe), "");
    ASSERT_EQ(entity.AddComponent(pProbe), pProbe);
    // An owner without class.
    EXPECT_EQ(AskCharClass(*pProbe), "");

    CTypedObject* pClass = CTypedObject::Create(6);
    // The class object and its name are handed over separately, and the query answers with the
    // name given here.
    entity.SetCharClass(pClass, CRntString("Knight"));
    EXPECT_EQ(AskCharClass(*pProbe), "Knight");

    // A name of 200 characters has to come back as its first 127.
    const std::string sLong(200, 'k');
    entity.SetCharClass(pClass, CRntString(sLong.c_str()));
    EXPECT_EQ(AskCharClass(*pProbe), std::string(127, 'k'));

    // The class is gone: the empty text.
    base::mem::Destroy(pClass, true);
    // The entity was last given the long name, so an empty answer shows that the reply depends on
    // the class object still being there and not on the stored name alone.
    EXPECT_EQ(AskCharClass(*pProbe), "");
}

// A "SetValue" command with the short name and the value bytes that follow it.
int32_t SendSetValue(CComponent& component, const char* pShortName, const void* pValue, uint32_t uValueSize) {
    SComponentMessage message(CRntString(""), CRntString("SetValue"), E_MESSAGE_SET);
    // Either part can be left out by passing null, which lets a test send a name without a value
    // or an entirely empty stream.
    if (pShortName != nullptr) message.m_Parameters.WriteFormat("s", pShortName);
    if (pValue != nullptr) message.m_Parameters.WriteBytes(pValue, uValueSize);
    // The handler reads from the cursor, which the writes above have moved past the data; without
    // this it would find neither name nor value.
    message.m_Parameters.Seek(0, 0);
    return component.OnMessage(message);
}

TEST(BaseHandler, SetValueWritesAVariableByItsShortName) {
    TProbe probe = NewProbe();
    // Making the probe may already have counted changes, so the test compares against this
    // baseline instead of zero.
    const int iChangesAfterDefaults = probe->m_iVariableChanges;

    const float fLife = 2.5f;
    EXPECT_EQ(SendSetValue(*probe, "fCurrentLife", &fLife, 4), E_MESSAGE_HANDLED);
    EXPECT_EQ(probe->m_fCurrentLife, 2.5f);
    EXPECT_EQ(probe->m_iVariableChanges, iChangesAfterDefaults + 1);

    const uint8_t uTrue = 1;
    EXPECT_EQ(SendSetValue(*probe, "bFlag", &uTrue, 1), E_MESSAGE_HANDLED);
    EXPECT_TRUE(probe->m_bFlag);

    const int32_t iCount = -7;
    EXPECT_EQ(SendSetValue(*probe, "iCount", &iCount, 4), E_MESSAGE_HANDLED);
    EXPECT_EQ(probe->m_iCount, -7);

    const char acAction[] = "attack_w";
    // The size includes the terminator: 8 characters and the zero make 9 bytes.
    EXPECT_EQ(SendSetValue(*probe, "sAction", acAction, sizeof(acAction)), E_MESSAGE_HANDLED);
    EXPECT_STREQ(probe->m_sAction.CStr(), "attack_w");
    // Four accepted writes, of a float, a bool, an integer and a text, each count as one change.
    EXPECT_EQ(probe->m_iVariableChanges, iChangesAfterDefaults + 4);
}

// The sender is told "handled" whether or not anything was written, so the result code cannot
// reveal a rejected value. The proof lies in the unchanged variables and change count at the end.
TEST(BaseHandler, SetValueNeverFailsAndChangesNothingItCannotSet) {
    TProbe probe = NewProbe();
    const int iChanges = probe->m_iVariableChanges;
    const float afVector[3] = {9.0f, 9.0f, 9.0f};
    const float fValue = 5.0f;
    const uint8_t aTwoBytes[2] = {1, 2};

    // A name the type does not register, a wrongly cased name, a vector
    // variable, a missing value, a value cut short, no parameters at all.
    EXPECT_EQ(SendSetValue(*probe, "fNoSuchVariable", &fValue, 4), E_MESSAGE_HANDLED);
    EXPECT_EQ(SendSetValue(*probe, "FCurrentLife", &fValue, 4), E_MESSAGE_HANDLED);
    EXPECT_EQ(SendSetValue(*probe, "vDims", afVector, sizeof(afVector)), E_MESSAGE_HANDLED);
    EXPECT_EQ(SendSetValue(*probe, "fCurrentLife", nullptr, 0), E_MESSAGE_HANDLED);
    // Two bytes are too few for the four-byte float; the write must be dropped whole, not applied
    // to half of the variable.
    EXPECT_EQ(SendSetValue(*probe, "fCurrentLife", aTwoBytes, 2), E_MESSAGE_HANDLED);
    EXPECT_EQ(SendSetValue(*probe, nullptr, nullptr, 0), E_MESSAGE_HANDLED);

    // The rejected values were 5 and 9, so the initial 1 would not survive if one of them had got
    // through.
    EXPECT_EQ(probe->m_fCurrentLife, 1.0f);
    EXPECT_EQ(probe->m_vDims.x, 1.0f);
    EXPECT_EQ(probe->m_iVariableChanges, iChanges);
}

TEST(BaseHandler, SetValueReadsAtTheCursor) {
    // A sender that does not rewind: the handler reads from where the cursor is.
    TProbe probe = NewProbe();
    SComponentMessage message(CRntString(""), CRntString("SetValue"), E_MESSAGE_SET);
    // Puts unrelated data ahead of the command. A handler that rewound by itself would take the
    // bytes of this integer for the short name and leave the life unchanged.
    message.m_Parameters.WriteFormat("i", 42);
    const uint32_t uStart = message.m_Parameters.GetCursor();
    message.m_Parameters.WriteFormat("sf", "fCurrentLife", 6.0);
    message.m_Parameters.Seek(static_cast<int32_t>(uStart), 0);
    EXPECT_EQ(probe->OnMessage(message), E_MESSAGE_HANDLED);
    EXPECT_EQ(probe->m_fCurrentLife, 6.0f);
}

}  // namespace
