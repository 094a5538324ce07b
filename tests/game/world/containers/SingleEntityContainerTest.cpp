// The single-entity container: registration on the held entity, the entity's
// death, the container's destruction and Release.
#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/world/containers/SingleEntityContainer.h"

using base::global::CRntString;

namespace {

class SingleEntityContainerTest : public ::testing::Test {
protected:
    SingleEntityContainerTest() { base::mem::InstallGlobalAllocator(); }
    static CEntity* Make(const char* pName) {
        return base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString(pName));
    }
};

}  // namespace

TEST_F(SingleEntityContainerTest, SecondEntityIsKeptWhenTheFirstDies) {
    CEntity* pFirst = Make("Hero");
    CEntity* pSecond = Make("Boss01");
    CSingleEntityContainer container(pFirst);
    EXPECT_EQ(pFirst->GetContainerCount(), 1);
    container.Set(pSecond);
    EXPECT_EQ(pFirst->GetContainerCount(), 0);
    EXPECT_EQ(pSecond->GetContainerCount(), 1);
    base::mem::Delete(pFirst);
    EXPECT_EQ(container.Get(), pSecond);
    base::mem::Delete(pSecond);
    EXPECT_EQ(container.Get(), nullptr);
}

TEST_F(SingleEntityContainerTest, DeathEmptiesEveryContainerAndDestructionUnregisters) {
    CEntity* pEntity = Make("Hero");
    CSingleEntityContainer a(pEntity);
    CSingleEntityContainer b(pEntity);
    {
        CSingleEntityContainer shortLived(pEntity);
        EXPECT_EQ(pEntity->GetContainerCount(), 3);
    }
    EXPECT_EQ(pEntity->GetContainerCount(), 2);
    base::mem::Delete(pEntity);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
}

// Release unregisters and holds nothing, so neither the entity's death nor a later
// Release or the container's destruction reaches the entity again.
TEST_F(SingleEntityContainerTest, ReleaseLeavesNothingBehind) {
    CEntity* pEntity = Make("Hero");
    auto* pContainer = base::mem::New<CSingleEntityContainer>(base::mem::E_ALLOC_LOGIC, pEntity);
    pContainer->Release();
    EXPECT_EQ(pContainer->Get(), nullptr);
    EXPECT_EQ(pEntity->GetContainerCount(), 0);
    base::mem::Delete(pEntity);
    pContainer->Release();
    base::mem::Delete(pContainer);

    // Forget drops the entity without telling it: the entity still lists the container
    // and empties it at its death.
    CEntity* pOther = Make("Boss01");
    CSingleEntityContainer forgetting(pOther);
    forgetting.Forget(pOther);
    EXPECT_EQ(forgetting.Get(), nullptr);
    EXPECT_EQ(pOther->GetContainerCount(), 1);
    base::mem::Delete(pOther);
    EXPECT_EQ(forgetting.Get(), nullptr);
}
