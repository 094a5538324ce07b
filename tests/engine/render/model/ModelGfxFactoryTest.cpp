// The model gfx factory: a loaded model gives a registered item holding one
// reference; no descriptor or a missing file an empty item; a file without
// model data null, with no live item left behind.
#include <gtest/gtest.h>

#include "RenderModelFixture.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "engine/render/model/ModelGfxFactory.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"

using engine::render::CreateModelGfxItem;
using qvapi::item::CGfxItemManager;

namespace rmodel_test {
namespace {

TEST(ModelGfxFactoryTest, LoadedModelIsRegisteredAndHoldsAReference) {
    CLoaderScope loaders;
    CHeldResource model(BuildModelFile(kRigSource), "RoomA/hero.bcmdl");
    const int32_t iItems = CGfxItemManager::GetInstance()->GetItemCount();
    const auto iRefs = model.Get()->GetRefCount();
    qvapi::geom::CModel* pModel = CreateModelGfxItem(model.Get());
    ASSERT_NE(pModel, nullptr);
    EXPECT_TRUE(CGfxItemManager::GetInstance()->IsRegistered(pModel));
    EXPECT_EQ(CGfxItemManager::GetInstance()->GetItemCount(), iItems + 1);
    EXPECT_EQ(model.Get()->GetRefCount(), iRefs + 1);
    EXPECT_TRUE(pModel->IsBuilt());
    EXPECT_EQ(pModel->GetMeshCount(), 2u);
    EXPECT_EQ(pModel->GetSkeleton().uBoneCount, 4u);
    EXPECT_TRUE(CGfxItemManager::GetInstance()->Destroy(pModel));
}

TEST(ModelGfxFactoryTest, ResourceWithoutModelDataGivesNullAndNoLiveItem) {
    CLoaderScope loaders;
    // An animation file is a render resource, but no model.
    CHeldResource animation(BuildRenderFile(kWalkSource), "RoomA/hero.bcskla");
    const int32_t iItems = CGfxItemManager::GetInstance()->GetItemCount();
    const uint32_t uPending = CGfxItemManager::GetInstance()->GetPendingCount();
    EXPECT_EQ(CreateModelGfxItem(animation.Get()), nullptr);
    EXPECT_EQ(CGfxItemManager::GetInstance()->GetItemCount(), iItems);
    EXPECT_EQ(CGfxItemManager::GetInstance()->GetPendingCount(), uPending + 1);
}

// No descriptor, or a name the resource manager cannot find: a registered
// model without meshes or resource, which draws nothing.
TEST(ModelGfxFactoryTest, NoDescriptorOrAMissingFileGivesAnEmptyModel) {
    CLoaderScope loaders;
    CFileScope files;
    auto* pMissing =
        base::mem::New<base::res::CRes>(base::mem::E_ALLOC_GRX, nullptr, base::global::CStrId("RoomA/missing.bcmdl"));
    for (base::res::CRes* pDescriptor : {static_cast<base::res::CRes*>(nullptr), pMissing}) {
        const int32_t iItems = CGfxItemManager::GetInstance()->GetItemCount();
        qvapi::geom::CModel* pModel = CreateModelGfxItem(pDescriptor);
        ASSERT_NE(pModel, nullptr);
        EXPECT_TRUE(CGfxItemManager::GetInstance()->IsRegistered(pModel));
        EXPECT_EQ(CGfxItemManager::GetInstance()->GetItemCount(), iItems + 1);
        EXPECT_EQ(pModel->GetResource(), nullptr);
        EXPECT_EQ(pModel->GetMeshCount(), 0u);
        EXPECT_EQ(pModel->GetDrawEntryCount(), 0u);
        EXPECT_TRUE(CGfxItemManager::GetInstance()->Destroy(pModel));
    }
    EXPECT_EQ(pMissing->GetRefCount(), 0) << "nothing taken on the descriptor";
    base::mem::Delete(pMissing);
}

// A descriptor without a file of its own is looked up by its name.
TEST(ModelGfxFactoryTest, ADescriptorWithoutAFileFindsItThroughTheResourceManager) {
    CLoaderScope loaders;
    CFileScope files;
    files.Put("RoomA/hero.bcmdl", BuildModelFile(kRigSource));
    auto* pName =
        base::mem::New<base::res::CRes>(base::mem::E_ALLOC_GRX, nullptr, base::global::CStrId("RoomA/hero.bcmdl"));
    qvapi::geom::CModel* pModel = CreateModelGfxItem(pName);
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->GetMeshCount(), 2u);
    EXPECT_NE(pModel->GetResource(), pName);
    EXPECT_TRUE(CGfxItemManager::GetInstance()->Destroy(pModel));
    base::mem::Delete(pName);
}

}  // namespace
}  // namespace rmodel_test
