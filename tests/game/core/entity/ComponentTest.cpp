// The component base: construction values, Setup, the default operations,
// the factory and the frame clock reading.
#include "game/core/entity/Component.h"

#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "base/global/WeakPtr.h"
#include "base/mem/Memory.h"
#include "game/core/types/TypeRegistry.h"
#include "platform/win32/Clock.h"
#include "tests/game/core/entity/EntityTestTypes.h"
#include "window/FrameTimer.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

// The frame timer and the test clock are global, so they are reset after each test. Otherwise a
// timer running on a test clock would leak its time into the next component built.
class ComponentBase : public ::testing::Test {
protected:
    void TearDown() override {
        CFrameTimer::DestroyInstance();
        win32::UseRealClock();
    }
};

// These values hold before Setup has run. Period and accumulator are both zero, and the update
// pass is -1 so that it differs from pass 0.
TEST_F(ComponentBase, NewComponentHasTheConstructionValues) {
    CComponent component;
    EXPECT_TRUE(component.IsEnabled());
    EXPECT_FALSE(component.IsUpdated());
    EXPECT_EQ(component.GetPriority(), 0);
    EXPECT_EQ(component.GetUpdatePeriod(), 0.0f);
    EXPECT_EQ(component.GetUpdateAccumulator(), 0.0f);
    EXPECT_EQ(component.GetLastElapsedTime(), 0.0f);
    EXPECT_EQ(component.GetUpdatePass(), -1);
    EXPECT_FALSE(component.IsEnabledManually());
    EXPECT_FALSE(component.IsDrawDebug());
    EXPECT_EQ(component.GetOwner(), nullptr);
    // The empty text, not a key without text.
    EXPECT_TRUE(component.GetKey().HasText());
    EXPECT_EQ(component.GetKey().GetLength(), 0);
}

TEST_F(ComponentBase, ClockStartsAtTheFrameClocksGameTime) {
    win32::SetTestClock(1000);
    // Drops an instance left from earlier, so the new timer is created while the test clock is
    // already in place.
    CFrameTimer::DestroyInstance();
    CFrameTimer* pTimer = CFrameTimer::GetInstance();
    ASSERT_NE(pTimer, nullptr);
    pTimer->InitTicks();
    // 50 clock milliseconds after InitTicks become 0.05 seconds of game time. A value other than
    // zero is needed to tell a copied time from a zeroed member.
    win32::AdvanceTestClock(50);
    pTimer->Tick(1.0f);
    ASSERT_FLOAT_EQ(pTimer->GetGameTime(), 0.05f);

    CComponent component;
    // Exact comparison is right here: the constructor takes the timer's value over without
    // computing on it.
    EXPECT_EQ(component.GetLastUpdateTime(), pTimer->GetGameTime());
}

TEST_F(ComponentBase, SetupSetsPeriodAndAccumulatorAndClearsTheOwner) {
    CComponent component;
    // Any non-null address serves, since the test just compares the pointer. Setup resets the
    // owner, so an owner has to be set after Setup, not before.
    component.SetOwner(reinterpret_cast<CEntity*>(&component));
    EXPECT_TRUE(component.Setup(CRntString("LIFE"), 7, 0.1f));
    EXPECT_STREQ(component.GetKey().GetText(), "LIFE");
    EXPECT_EQ(component.GetPriority(), 7);
    EXPECT_EQ(component.GetUpdatePeriod(), 0.1f);
    // The accumulator starts at the full period, 0.1, and not at zero as in a component without
    // Setup.
    EXPECT_EQ(component.GetUpdateAccumulator(), 0.1f);
    EXPECT_EQ(component.GetOwner(), nullptr);
}

// The base versions of Initialize and BindSiblings report success, so a derived class need not
// override them. Update does no more here than can be seen in the updated flag and the elapsed
// time.
TEST_F(ComponentBase, DefaultOperations) {
    CComponent component;
    EXPECT_TRUE(component.Initialize());
    EXPECT_TRUE(component.BindSiblings());

    component.Update(0.016f);
    EXPECT_TRUE(component.IsUpdated());
    EXPECT_EQ(component.GetLastElapsedTime(), 0.016f);

    component.SetEnabled(false);
    EXPECT_FALSE(component.IsEnabled());
    component.SetEnabled(true);
    EXPECT_TRUE(component.IsEnabled());
}

TEST_F(ComponentBase, ParameterOperationsRewindAndReadNothing) {
    CComponent component;
    CRntFile params;
    params.WriteFormat("sf", "path", 2.0);
    const uint32_t uSize = params.GetSize();
    // Writing leaves the cursor at the end. Were it at 0 already, the rewind check below would
    // prove nothing.
    ASSERT_EQ(params.GetCursor(), uSize);

    component.SetParams(params);
    EXPECT_EQ(params.GetCursor(), 0u);
    EXPECT_EQ(params.GetSize(), uSize);

    // Moves the cursor back to the end, so the second operation has something to rewind as well.
    params.Seek(0, 2);
    component.SetScenarioParams(params);
    EXPECT_EQ(params.GetCursor(), 0u);

    // An empty stream stays as it is.
    CRntFile empty;
    component.SetParams(empty);
    EXPECT_EQ(empty.GetCursor(), 0u);
    EXPECT_EQ(empty.GetSize(), 0u);
}

// IsA runs from child to parent: a component is a typed object, but not the other way round.
TEST_F(ComponentBase, TypeRecordAndFactory) {
    const CType* pType = CComponent::GetStaticType();
    EXPECT_STREQ(pType->GetName(), "CComponent");
    EXPECT_EQ(pType->GetParent(), CTypedObject::GetStaticType());
    EXPECT_NE(pType->GetFactory(), nullptr);
    EXPECT_TRUE(pType->IsA(CTypedObject::GetStaticType()));
    EXPECT_FALSE(CTypedObject::GetStaticType()->IsA(pType));

    CComponent* pComponent = CreateComponent<CComponent>(pType);
    ASSERT_NE(pComponent, nullptr);
    EXPECT_EQ(pComponent->GetType(), pType);
    EXPECT_TRUE(pComponent->IsEnabled());

    // Weak holders read null once the component is gone.
    base::global::CWeakPtr<CTypedObject> holder(pComponent->GetWeakRefTarget());
    // The holder is taken while the component lives. After Destroy, pComponent itself dangles and
    // only the holder may be asked.
    ASSERT_EQ(holder.Get(), pComponent);
    base::mem::Destroy(pComponent, true);
    EXPECT_EQ(holder.Get(), nullptr);

    // A plain typed object is no component.
    EXPECT_EQ(CreateComponent<CComponent>(CTypedObject::GetStaticType()), nullptr);
}

// Creates by registered name and checks that the defaults are already in the members, without
// Setup or parameters. The cast keeps a null result null, so the assertion still catches a failed
// creation.
TEST_F(ComponentBase, DerivedFactoryAppliesTheRegisteredDefaults) {
    auto* pProbe = static_cast<entity_test::CProbeComponent*>(
        CreateTypedObjectByName<CComponent>(CRntString("CProbeComponent"), 6));
    ASSERT_NE(pProbe, nullptr);
    EXPECT_EQ(pProbe->m_fCurrentLife, 1.0f);
    EXPECT_EQ(pProbe->m_iCount, 3);
    EXPECT_STREQ(pProbe->m_sAction.CStr(), "relax");
    EXPECT_EQ(pProbe->m_vDims.z, 3.0f);
    // Destroyed as CComponent, the same type the creating call returned.
    base::mem::Destroy(static_cast<CComponent*>(pProbe), true);
}

}  // namespace
