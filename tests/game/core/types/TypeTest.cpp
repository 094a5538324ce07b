// Type records: the global list, the registry, member tables, IsA and creation by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "game/core/types/TypeRegistry.h"
#include "tests/game/core/types/TestTypes.h"

using base::global::CRntString;

namespace {

// Builds the registry as the game manager's init does and tears it down as the shut-down does.
class TypeRegistryTest : public ::testing::Test {
protected:
    // Before this the records' member tables are null; afterwards they are filled and FindType can
    // resolve names.
    void SetUp() override {
        GetTypeRegistry();
        RegisterAllTypes();
    }
    // Sets the tables back to null, so that the TypeListTest cases, which expect null tables, hold
    // in whatever order the tests run.
    void TearDown() override { ShutdownTypeRegistry(); }
};

// Walks the table's own element list from its head, so the result shows the order of the members
// and not just their presence. The type must be initialised first: GetVariables() is null until
// then and is dereferenced here.
std::vector<std::string> VariableNames(const CType* pType) {
    std::vector<std::string> names;
    for (auto* e = pType->GetVariables()->GetHead(); e; e = e->GetNext()) names.push_back(e->GetKey().CStr());
    return names;
}

// Counts from the head of the global list: 0 is the head itself, -1 means the record is not
// linked. With a looped list the search for an absent record would never end.
int ListPosition(const CType* pType) {
    int i = 0;
    for (const CType* p = GetTypeListHead(); p; p = p->GetNext(), ++i) {
        if (p == pType) return i;
    }
    return -1;
}

TEST(TypeListTest, EveryClassIsListedBeforeMainInReverseOrderOfDefinition) {
    // Defined in this order in one unit: CTestComponent, CTestLife, CTestAbstract, CTestPlain.
    const int iComponent = ListPosition(CTestComponent::GetStaticType());
    const int iLife = ListPosition(CTestLife::GetStaticType());
    const int iPlain = ListPosition(CTestPlain::GetStaticType());
    ASSERT_GE(iComponent, 0);
    EXPECT_GE(ListPosition(CTypedObject::GetStaticType()), 0);
    // A later definition lies nearer to the head, so CTestPlain comes before CTestLife and that
    // before CTestComponent.
    EXPECT_LT(iLife, iComponent);
    EXPECT_LT(iPlain, iLife);
    // A second startup registration of a listed record neither moves it nor loops the list.
    RegisterTypeAtStartup(CTestLife::GetStaticType());
    EXPECT_EQ(ListPosition(CTestLife::GetStaticType()), iLife);
}

// Runs without the fixture because it looks at the records as startup leaves them: name, parent
// and factory are in place, the two tables are not.
TEST(TypeListTest, RecordsAreConstantDataWithTablesNoneUntilInitialised) {
    const CType* pLife = CTestLife::GetStaticType();
    EXPECT_STREQ(pLife->GetName(), "CTestLife");
    EXPECT_EQ(pLife->GetParent(), CTestComponent::GetStaticType());
    EXPECT_EQ(CTypedObject::GetStaticType()->GetParent(), nullptr);
    EXPECT_NE(pLife->GetFactory(), nullptr);
    // DEFINE_TYPE_NO_FACTORY leaves this null; an abstract class could not be constructed by a
    // factory anyway.
    EXPECT_EQ(CTestAbstract::GetStaticType()->GetFactory(), nullptr);
    EXPECT_EQ(pLife->GetVariables(), nullptr);
    EXPECT_EQ(pLife->GetFunctions(), nullptr);
}

TEST_F(TypeRegistryTest, TablesHoldOwnMembersFirstThenInheritedOnesOwnDefinitionWinning) {
    const CType* pLife = CTestLife::GetStaticType();
    // Own members follow the order of the DEFINE_TYPE body. The base's m_bEnabled adds no eighth
    // entry, and the one that is kept stands second, where CTestLife lists it.
    EXPECT_EQ(VariableNames(pLife),
              (std::vector<std::string>{"m_fCurrentLife", "m_bEnabled", "m_iBurstNumRounds", "m_fShakeIterations",
                                        "m_sDefaultSpawnAction", "m_vLocalDimensions", "m_bCanAttackByAir"}));
    // "m_bEnabled" is registered by both the class and its base: one variable, the class's own default.
    const SVariable* pEnabled = pLife->FindVariable("m_bEnabled");
    ASSERT_NE(pEnabled, nullptr);
    EXPECT_EQ(pEnabled->m_default.b, 1);
    EXPECT_EQ(CTestComponent::GetStaticType()->FindVariable("m_bEnabled")->m_default.b, 0);
    // The letter, not the Hungarian prefix, decides.
    EXPECT_EQ(pLife->FindVariable("m_fShakeIterations")->m_iType, 'i');
    ASSERT_EQ(pLife->GetFunctions()->GetCount(), 1);
    EXPECT_STREQ(pLife->GetFunctions()->GetHead()->GetValue()->m_sFormat.CStr(), "s");
    // Root and memberless records get empty tables.
    EXPECT_EQ(CTypedObject::GetStaticType()->GetVariables()->GetCount(), 0);
    EXPECT_EQ(CTypedObject::GetStaticType()->GetVariables()->GetBucketCount(), 19u);
}

// AddVariable takes the new record over even when it returns false, so the test keeps no pointer
// to it and deletes nothing. The first definition stays: the default is still 1.0 and not 9.0.
TEST_F(TypeRegistryTest, RegisteringAPresentNameOrWithoutTableDropsTheNewRecord) {
    CType* pLife = CTestLife::GetStaticType();
    const int32_t iCount = pLife->GetVariables()->GetCount();
    EXPECT_FALSE(pLife->AddVariable(SVariable::CreateFloat("m_fCurrentLife", 0, 9.0f)));
    EXPECT_EQ(pLife->GetVariables()->GetCount(), iCount);
    EXPECT_FLOAT_EQ(pLife->FindVariable("m_fCurrentLife")->m_default.f, 1.0f);

    // Initialise is never called on this record, so it has no table to put the variable in.
    // AddVariable must refuse and must not create a table on the way.
    CType loose("CLoose", nullptr, nullptr, nullptr);
    EXPECT_FALSE(loose.AddVariable(SVariable::CreateInt("m_iX", 0, 1)));
    EXPECT_EQ(loose.GetVariables(), nullptr);
}

TEST_F(TypeRegistryTest, InitialiseAgainAndASecondWalkKeepTheTablesAndListNamesTwice) {
    CType* pLife = CTestLife::GetStaticType();
    auto* pVariables = pLife->GetVariables();
    const int32_t iCount = pVariables->GetCount();
    const int32_t iNames = GetTypeRegistry()->GetCount();
    // Neither this call nor the second walk may rebuild or refill a table, hence the comparison
    // with the pointer and count taken before.
    pLife->Initialise();
    RegisterAllTypes();
    EXPECT_EQ(pLife->GetVariables(), pVariables);
    EXPECT_EQ(pVariables->GetCount(), iCount);
    // The registry accepts a name it already holds, so the second walk doubles its count, while a
    // lookup still ends at the same record.
    EXPECT_EQ(GetTypeRegistry()->GetCount(), 2 * iNames);
    EXPECT_EQ(FindType(CRntString("CTestLife")), pLife);
}

// The relation holds for the type itself and for its ancestors. It fails for a descendant, for a
// type on another branch and for null.
TEST_F(TypeRegistryTest, IsAWalksToTheRoot) {
    const CType* pRoot = CTypedObject::GetStaticType();
    const CType* pComponent = CTestComponent::GetStaticType();
    const CType* pLife = CTestLife::GetStaticType();
    struct SCase {
        const CType* pType;
        const CType* pOther;
        bool bExpected;
    } cases[] = {
        {pLife, pLife, true},       {pComponent, pRoot, true},  {pLife, pRoot, true},
        {pRoot, pComponent, false}, {pComponent, pLife, false}, {pLife, CTestPlain::GetStaticType(), false},
        {pLife, nullptr, false},
    };
    // The last case has a null pOther, so the message must not ask it for a name.
    for (const SCase& c : cases) {
        EXPECT_EQ(c.pType->IsA(c.pOther), c.bExpected)
            << c.pType->GetName() << " / " << (c.pOther ? c.pOther->GetName() : "null");
    }
}

TEST_F(TypeRegistryTest, CreateByNameAppliesDefaultsAndChecksTheClass) {
    // The constructor sets m_fCurrentLife to -7.0 and m_bEnabled starts as false, so the 1.0 and
    // true found below can only come from the registered defaults.
    CTestLife* pLife = CreateTypedObjectByName<CTestLife>(CRntString("CTestLife"), base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(pLife, nullptr);
    // The factory's defaults override what the constructor set.
    EXPECT_FLOAT_EQ(pLife->m_fCurrentLife, 1.0f);
    EXPECT_TRUE(pLife->m_bEnabled);
    EXPECT_STREQ(pLife->m_sDefaultSpawnAction.CStr(), "relax");
    EXPECT_EQ(pLife->GetType(), CTestLife::GetStaticType());
    base::mem::Delete(pLife);

    // Asking for the base class accepts a derived object.
    CTestComponent* pAsBase = CreateComponent<CTestComponent>(FindType(CRntString("CTestLife")));
    ASSERT_NE(pAsBase, nullptr);
    EXPECT_TRUE(pAsBase->IsA(CTestLife::GetStaticType()));
    // The static form takes the object as an argument and can therefore answer for a null object
    // too, which is false even for the root type.
    EXPECT_TRUE(CTypedObject::IsA(pAsBase, CTypedObject::GetStaticType()));
    EXPECT_FALSE(CTypedObject::IsA(pAsBase, CTestPlain::GetStaticType()));
    EXPECT_FALSE(CTypedObject::IsA(nullptr, CTypedObject::GetStaticType()));
    base::mem::Delete(pAsBase);
}

TEST_F(TypeRegistryTest, NoObjectForUnknownNamesMissingFactoriesOrAWrongClass) {
    base::mem::IAllocator* pAllocator = base::mem::GetGlobalAllocator();
    // Taken before the loop and compared after it: an object left behind by a refused creation
    // would show up as an extra block or a higher live count.
    const size_t uLogicBlocks = pAllocator->GetTagCount(base::mem::E_ALLOC_LOGIC);
    const int iLiveComponents = CTestComponent::ms_iLive;
    // The names fail for different reasons: wrong case, one letter short, empty, no factory
    // (CTestAbstract), and a class that is not a CTestComponent (CTypedObject and CTestPlain).
    const char* names[] = {"ctestlife", "CTestLif", "", "CTestAbstract", "CTypedObject", "CTestPlain"};
    for (const char* pName : names) {
        EXPECT_EQ(CreateTypedObjectByName<CTestComponent>(CRntString(pName), base::mem::E_ALLOC_LOGIC), nullptr)
            << pName;
    }
    EXPECT_EQ(CTestPlain::ms_iLive, 0);  // the wrong-class object was built and destroyed again
    EXPECT_EQ(CTestComponent::ms_iLive, iLiveComponents);
    EXPECT_EQ(pAllocator->GetTagCount(base::mem::E_ALLOC_LOGIC), uLogicBlocks);
    EXPECT_EQ(CreateComponent<CTestComponent>(nullptr), nullptr);
}

// Works without the fixture, since it shuts the registry down itself in the middle of the test and
// again at its end.
TEST(TypeTeardownTest, ShutdownThenExitTeardownFreeNothingTwice) {
    GetTypeRegistry();
    RegisterAllTypes();
    CType* pLife = CTestLife::GetStaticType();
    ASSERT_NE(pLife->GetVariables(), nullptr);
    ShutdownTypeRegistry();
    EXPECT_EQ(pLife->GetVariables(), nullptr);
    EXPECT_EQ(pLife->GetFunctions(), nullptr);
    pLife->Clear();  // as the record's destructor will do again at exit
    EXPECT_EQ(pLife->GetVariables(), nullptr);
    // A new registry can be built afterwards.
    EXPECT_EQ(GetTypeRegistry()->GetCount(), 0);
    RegisterAllTypes();
    EXPECT_EQ(FindType(CRntString("CTestLife")), pLife);
    EXPECT_NE(pLife->GetVariables(), nullptr);
    ShutdownTypeRegistry();
}

}  // namespace
