// Typed objects: defaults, access by short name, copies, property blocks, listing, weak targets.
#include <gtest/gtest.h>

#include <string>

#include "base/global/WeakPtr.h"
#include "base/log/LogCapture.h"
#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "tests/game/core/types/TestTypes.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Gives each test a filled registry and one CTestLife that has its registered defaults and an
// empty list of notifications.
class TypedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetTypeRegistry();
        RegisterAllTypes();
        m_pLife = static_cast<CTestLife*>(CTestLife::Create(base::mem::E_ALLOC_LOGIC));
        ASSERT_NE(m_pLife, nullptr);
        // The factory has already notified once for each variable; without this the tests would
        // count those entries along with their own.
        m_pLife->m_changed.clear();
    }
    // The object is deleted while its type still has its tables, which the shutdown then clears.
    void TearDown() override {
        base::mem::Delete(m_pLife);
        ShutdownTypeRegistry();
    }
    CTestLife* m_pLife = nullptr;
};

TEST_F(TypedObjectTest, FactoryAppliesEveryDefaultNotifyingOncePerVariableInOrder) {
    // A second object is needed because SetUp has already emptied the notification list of
    // m_pLife.
    CTestLife* pLife = static_cast<CTestLife*>(CTestLife::Create(base::mem::E_ALLOC_LOGIC));
    ASSERT_NE(pLife, nullptr);
    // Seven variables give seven entries. m_bEnabled is notified once although the base registers
    // it as well, at the place where CTestLife lists it.
    EXPECT_EQ(pLife->m_changed,
              (std::vector<std::string>{"m_fCurrentLife", "m_bEnabled", "m_iBurstNumRounds", "m_fShakeIterations",
                                        "m_sDefaultSpawnAction", "m_vLocalDimensions", "m_bCanAttackByAir"}));
    EXPECT_FLOAT_EQ(pLife->m_fCurrentLife, 1.0f);
    EXPECT_TRUE(pLife->m_bEnabled);
    EXPECT_EQ(pLife->m_iBurstNumRounds, -1);
    EXPECT_EQ(pLife->m_fShakeIterations, 3);
    EXPECT_STREQ(pLife->m_sDefaultSpawnAction.CStr(), "relax");
    EXPECT_EQ(pLife->m_vLocalDimensions, CVector3D(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(pLife->m_bCanAttackByAir);
    base::mem::Delete(pLife);
}

// The setters take the member's name without its "m_" and add that themselves: "fCurrentLife"
// finds m_fCurrentLife. The name is case-sensitive, and the letter of the variable has to match
// the setter.
TEST_F(TypedObjectTest, SettersWriteOnlyAMatchingLetterAndNotifyOnce) {
    EXPECT_TRUE(m_pLife->SetFloatVariable("fCurrentLife", 2.5f));
    EXPECT_FLOAT_EQ(m_pLife->m_fCurrentLife, 2.5f);
    EXPECT_EQ(m_pLife->m_changed, std::vector<std::string>{"m_fCurrentLife"});

    // Collects what is logged under "types" from here on, for the check on the mismatch message
    // below.
    base::log::CLogCapture log("types");
    // The nine setter calls run while the array is being initialised, so they are over before the
    // loop reads the first result. The full name fails because the prefix is added once more,
    // which makes it "m_m_fCurrentLife".
    struct SCase {
        const char* pWhat;
        bool bResult;
    } refused[] = {
        {"capital F", m_pLife->SetFloatVariable("FCurrentLife", 9.0f)},
        {"int on f", m_pLife->SetIntVariable("fCurrentLife", 9)},
        {"float on i named f", m_pLife->SetFloatVariable("fShakeIterations", 9.0f)},
        {"bool on s", m_pLife->SetBoolVariable("sDefaultSpawnAction", true)},
        {"vector on b", m_pLife->SetVectorVariable("bEnabled", CVector3D(1, 1, 1))},
        {"unknown", m_pLife->SetBoolVariable("bNope", true)},
        {"empty", m_pLife->SetIntVariable("", 1)},
        {"null", m_pLife->SetStringVariable(nullptr, "x")},
        {"full name", m_pLife->SetFloatVariable("m_fCurrentLife", 9.0f)},
    };
    for (const SCase& c : refused) EXPECT_FALSE(c.bResult) << c.pWhat;
    EXPECT_FLOAT_EQ(m_pLife->m_fCurrentLife, 2.5f);
    EXPECT_EQ(m_pLife->m_fShakeIterations, 3);
    EXPECT_STREQ(m_pLife->m_sDefaultSpawnAction.CStr(), "relax");
    // Still the single entry of the accepted call at the top: a refused setter must not notify.
    EXPECT_EQ(m_pLife->m_changed.size(), 1u);
    EXPECT_NE(log.Text().find("m_fCurrentLife"), std::string::npos);  // the mismatch names the variable

    // Three of these names were refused above with another letter. That they are accepted now
    // shows that the letter was the reason and not the name.
    EXPECT_TRUE(m_pLife->SetIntVariable("fShakeIterations", 8));
    EXPECT_TRUE(m_pLife->SetStringVariable("sDefaultSpawnAction", "run"));
    EXPECT_TRUE(m_pLife->SetVectorVariable("vLocalDimensions", CVector3D(4, 5, 6)));
    EXPECT_TRUE(m_pLife->SetBoolVariable("bEnabled", false));
    EXPECT_EQ(m_pLife->m_fShakeIterations, 8);
    EXPECT_STREQ(m_pLife->m_sDefaultSpawnAction.CStr(), "run");
    EXPECT_EQ(m_pLife->m_vLocalDimensions, CVector3D(4, 5, 6));
    EXPECT_FALSE(m_pLife->m_bEnabled);
}

TEST_F(TypedObjectTest, NamesUpTo253CharactersAreLookedUp) {
    // With "m_" in front this makes 255 characters, or 256 with the terminator; the next string is
    // one longer.
    const std::string sLongest(253, 'x');
    const std::string sTooLong(254, 'x');
    base::log::CLogCapture log("types");
    // No such variable exists, so the result is false for either length. What shows that the long
    // name was not cut is the log, which must contain it in full.
    EXPECT_FALSE(m_pLife->SetFloatVariable(sLongest.c_str(), 1.0f));
    EXPECT_NE(log.Text().find("m_" + sLongest), std::string::npos);  // looked up whole
    EXPECT_FALSE(m_pLife->SetFloatVariable(sTooLong.c_str(), 1.0f));
}

TEST_F(TypedObjectTest, GettersReadMatchingLettersAndLeaveOutUntouchedOtherwise) {
    // Written directly to the member, so that the getter has to read the object: the type's
    // default would give 1.0.
    m_pLife->m_fCurrentLife = 0.75f;
    // The start values differ from the values expected below, so a getter that returned true
    // without writing would be noticed.
    float f = -1.0f;
    int32_t i = -5;
    bool b = false;
    CRntString s("keep");
    EXPECT_TRUE(m_pLife->GetFloatVariable("fCurrentLife", f));
    EXPECT_FLOAT_EQ(f, 0.75f);
    EXPECT_TRUE(m_pLife->GetIntVariable("iBurstNumRounds", i));
    EXPECT_EQ(i, -1);
    EXPECT_TRUE(m_pLife->GetBoolVariable("bCanAttackByAir", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(m_pLife->GetStringVariable("sDefaultSpawnAction", s));
    EXPECT_STREQ(s.CStr(), "relax");

    // The successful reads have overwritten f and s, so both get a marker value again that the
    // refused reads must leave alone.
    f = -1.0f;
    s = "keep";
    EXPECT_FALSE(m_pLife->GetFloatVariable("fShakeIterations", f));
    EXPECT_FALSE(m_pLife->GetStringVariable("fCurrentLife", s));
    EXPECT_FALSE(m_pLife->GetIntVariable("iMissing", i));
    EXPECT_FLOAT_EQ(f, -1.0f);
    EXPECT_STREQ(s.CStr(), "keep");

    // By full name, with the default for what is absent or of another letter.
    EXPECT_FLOAT_EQ(m_pLife->GetFloatByName("m_fCurrentLife", 9.0f), 0.75f);
    // The stored 3 is not converted to a float. Another letter counts as absent, and the passed
    // 9.0 comes back.
    EXPECT_FLOAT_EQ(m_pLife->GetFloatByName("m_fShakeIterations", 9.0f), 9.0f);
    EXPECT_EQ(m_pLife->GetIntByName("m_fShakeIterations"), 3);
    // These getters add no prefix, so the short name is unknown here; 0 is the result when no
    // default is passed.
    EXPECT_EQ(m_pLife->GetIntByName("fShakeIterations"), 0);
    EXPECT_TRUE(m_pLife->GetBoolByName("m_bEnabled"));
    EXPECT_FALSE(m_pLife->GetBoolByName("m_fCurrentLife"));
    EXPECT_STREQ(m_pLife->GetStringByName("m_sDefaultSpawnAction", "d").CStr(), "relax");
    EXPECT_STREQ(m_pLife->GetStringByName("m_sNothing", "d").CStr(), "d");
    EXPECT_EQ(m_pLife->GetVectorByName("m_vLocalDimensions", CVector3D()), CVector3D(1, 2, 3));
    EXPECT_EQ(m_pLife->GetVectorByName("m_fCurrentLife", CVector3D(7, 7, 7)), CVector3D(7, 7, 7));
}

TEST_F(TypedObjectTest, CopyVariableCopiesEachLetterBetweenClassesSharingTheName) {
    CTestLife* pTarget = static_cast<CTestLife*>(CTestLife::Create(base::mem::E_ALLOC_LOGIC));
    // One variable of each letter gets a value other than the default that pTarget was created
    // with, so a copy that did nothing would be seen.
    m_pLife->m_fCurrentLife = 0.5f;
    m_pLife->m_bEnabled = false;
    m_pLife->m_fShakeIterations = 11;
    m_pLife->m_sDefaultSpawnAction = "hide";
    m_pLife->m_vLocalDimensions.Set(9, 8, 7);
    pTarget->m_changed.clear();
    for (auto* e = CTestLife::GetStaticType()->GetVariables()->GetHead(); e; e = e->GetNext()) {
        // The target comes before the source in the arguments.
        EXPECT_TRUE(CTypedObject::CopyVariable(e->GetValue(), pTarget, m_pLife)) << e->GetKey().CStr();
    }
    EXPECT_FLOAT_EQ(pTarget->m_fCurrentLife, 0.5f);
    EXPECT_FALSE(pTarget->m_bEnabled);
    EXPECT_EQ(pTarget->m_fShakeIterations, 11);
    EXPECT_STREQ(pTarget->m_sDefaultSpawnAction.CStr(), "hide");
    EXPECT_EQ(pTarget->m_vLocalDimensions, CVector3D(9, 8, 7));
    // Copying notifies even when the value stays the same: m_iBurstNumRounds and m_bCanAttackByAir
    // are equal in both objects, yet they are among the seven.
    EXPECT_EQ(pTarget->m_changed.size(), 7u);

    // Into a class of the base: only the shared name; a missing name is refused.
    CTestComponent* pBase = static_cast<CTestComponent*>(CTestComponent::Create(base::mem::E_ALLOC_LOGIC));
    // The record describes the variable in CTestLife, while the target is a CTestComponent. The
    // target's own variable therefore has to be looked up by name, since the two classes register
    // m_bEnabled separately.
    EXPECT_TRUE(CTypedObject::CopyVariable(CTestLife::GetStaticType()->FindVariable("m_bEnabled"), pBase, m_pLife));
    EXPECT_FALSE(pBase->m_bEnabled);
    // CTestComponent has no such member, and an offset taken from CTestLife means nothing in it,
    // so the copy has to be refused.
    EXPECT_FALSE(
        CTypedObject::CopyVariable(CTestLife::GetStaticType()->FindVariable("m_fCurrentLife"), pBase, m_pLife));
    base::mem::Delete(pBase);
    base::mem::Delete(pTarget);
}

TEST_F(TypedObjectTest, CopyVariableRefusesATargetOfAnotherLetter) {
    // A text must never be assigned over an integer's bytes.
    CTestPlain* pPlain = static_cast<CTestPlain*>(CTestPlain::Create(base::mem::E_ALLOC_LOGIC));
    // A record made by hand that bears the name of CTestPlain's integer but the letter for text.
    // Once its offset points at a real text in CTestLife, the source side is valid, and only the
    // letter of the target's m_iValue can stop the copy.
    SVariable* pAsText = SVariable::CreateString("m_iValue", 0, "");
    m_pLife->m_sDefaultSpawnAction = "text";
    pAsText->m_iOffset = CTestLife::GetStaticType()->FindVariable("m_sDefaultSpawnAction")->m_iOffset;
    EXPECT_FALSE(CTypedObject::CopyVariable(pAsText, pPlain, m_pLife));
    EXPECT_EQ(pPlain->m_iValue, 42);
    // This record was never handed to a type's table, so the test has to free it.
    base::mem::Delete(pAsText);
    base::mem::Delete(pPlain);
}

TEST_F(TypedObjectTest, VariablesGoThroughAPropertyBlockExceptVectors) {
    m_pLife->m_fCurrentLife = 0.25f;
    m_pLife->m_bEnabled = false;
    m_pLife->m_iBurstNumRounds = 6;
    // More than the property block keeps of a text: 200 characters go in, and 127 of them arrive
    // in pOther below.
    m_pLife->m_sDefaultSpawnAction = std::string(200, 'a').c_str();
    m_pLife->m_vLocalDimensions.Set(5, 5, 5);
    CProps props;
    m_pLife->DumpVariables(props);
    EXPECT_EQ(props.GetCount(), 6);  // every variable but the vector
    // The block uses the short names without "m_". For a name it does not hold, as here the
    // vector's, the type is 'n'.
    EXPECT_EQ(props.GetType(CRntString("vLocalDimensions")), 'n');
    EXPECT_EQ(props.GetType(CRntString("fShakeIterations")), 'i');

    CTestLife* pOther = static_cast<CTestLife*>(CTestLife::Create(base::mem::E_ALLOC_LOGIC));
    pOther->m_changed.clear();
    pOther->SetVariablesFromProps(props);
    EXPECT_FLOAT_EQ(pOther->m_fCurrentLife, 0.25f);
    EXPECT_FALSE(pOther->m_bEnabled);
    EXPECT_EQ(pOther->m_iBurstNumRounds, 6);
    EXPECT_EQ(std::string(pOther->m_sDefaultSpawnAction.CStr()), std::string(127, 'a'));
    // The source had (5, 5, 5), but the vector was not exported, so pOther still has its default.
    EXPECT_EQ(pOther->m_vLocalDimensions, CVector3D(1, 2, 3));
    EXPECT_EQ(pOther->m_changed.size(), 6u);

    // A second export overwrites in place; foreign names and letters change nothing.
    m_pLife->m_iBurstNumRounds = 7;
    // Taken after the first export. If the second one appended its values instead of replacing
    // them, the stream would grow.
    const uint32_t uSize = props.GetStreamSize();
    m_pLife->DumpVariables(props);
    EXPECT_EQ(props.GetStreamSize(), uSize);
    // None of the next three entries may change pOther. The first two names match no variable; the
    // third names an existing vector, but vectors are not read back from a block.
    props.SetInt(CRntString("iUnknown"), 3);
    props.SetInt(CRntString("fCurrentLife2"), 3);
    props.SetVector(CRntString("vLocalDimensions"), CVector3D(0, 0, 0));
    pOther->SetVariablesFromProps(props);
    EXPECT_EQ(pOther->m_iBurstNumRounds, 7);
    EXPECT_EQ(pOther->m_vLocalDimensions, CVector3D(1, 2, 3));
    base::mem::Delete(pOther);
}

TEST_F(TypedObjectTest, PrintVariablesListsValuesThenFunctions) {
    m_pLife->m_fCurrentLife = 0.5f;
    base::log::CLogCapture log("types");
    m_pLife->PrintVariables();
    const std::string text = log.Text();
    // Each part is searched for by itself, so the test does not depend on the layout between them
    // or on the number of decimals.
    for (const char* pPart : {"fCurrentLife = 0.5", "bEnabled = TRUE", "iBurstNumRounds = -1",
                              "sDefaultSpawnAction = relax", "vLocalDimensions = (1.0", "SetOnDamageCallback(s)"}) {
        EXPECT_NE(text.find(pPart), std::string::npos) << pPart << "\n" << text;
    }
    // Compares positions in the text: the last variable has to be printed before the function.
    EXPECT_LT(text.find("bCanAttackByAir"), text.find("SetOnDamageCallback"));
    base::log::CLogCapture defaults("types");
    // Without an object the type's defaults are printed, so 1.0 appears here although m_pLife
    // holds 0.5.
    CTypedObject::PrintTypeVariables(CTestLife::GetStaticType(), nullptr);
    EXPECT_NE(defaults.Text().find("fCurrentLife = 1.0"), std::string::npos);
}

TEST_F(TypedObjectTest, WeakHoldersReadNullAfterTheObjectDies) {
    CTestPlain* pPlain = static_cast<CTestPlain*>(CTestPlain::Create(base::mem::E_ALLOC_LOGIC));
    auto* pTarget = pPlain->GetWeakRefTarget();
    ASSERT_NE(pTarget, nullptr);
    // Asking again returns the same record and adds no reference; the count of 1 is the object's
    // own.
    EXPECT_EQ(pPlain->GetWeakRefTarget(), pTarget);
    EXPECT_EQ(pTarget->GetRefCount(), 1);
    // Each holder adds a reference, which makes three with the object's own. Deleting the object
    // takes that one away and leaves two.
    base::global::CWeakPtr<CTypedObject> a(pTarget), b(pTarget);
    EXPECT_EQ(a.Get(), pPlain);
    base::mem::Delete(pPlain);
    // Both holders read through the one shared record, so the object's end reaches them together.
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(pTarget->GetRefCount(), 2);  // the holders keep the record alive
}

TEST_F(TypedObjectTest, MembersAreFoundWhenTheTypedPartIsNotFirst) {
    CTestMixed* pMixed = static_cast<CTestMixed*>(CreateTypedObject<CTestMixed>(CTestMixed::GetStaticType(), 6));
    ASSERT_NE(pMixed, nullptr);
    // The conversion moves the pointer past the STestOther part, as the next check confirms.
    // Member offsets must therefore be applied from the same address they were measured from, or
    // the setters below would write to the wrong place.
    CTypedObject* pTyped = pMixed;
    ASSERT_NE(static_cast<void*>(pTyped), static_cast<void*>(pMixed));
    EXPECT_FLOAT_EQ(pMixed->m_fSpeed, 2.5f);
    EXPECT_TRUE(pTyped->SetFloatVariable("fSpeed", 4.0f));
    EXPECT_TRUE(pTyped->SetStringVariable("sName", "mixed"));
    EXPECT_FLOAT_EQ(pMixed->m_fSpeed, 4.0f);
    EXPECT_STREQ(pMixed->m_sName.CStr(), "mixed");
    // The data of the other base has to survive the two writes.
    EXPECT_DOUBLE_EQ(pMixed->m_dPadding[2], 3.0);
    // Deletes through the CTypedObject part, whose address is not that of the whole object, so
    // Delete has to get from the one to the other.
    base::mem::Delete(pTyped);
}

}  // namespace
