// The model gfx factory: a loaded model gives a registered item holding one
// reference; anything else gives null and leaves no live item behind.
#include <gtest/gtest.h>

#include "RenderModelFixture.h"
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
    EXPECT_EQ(CreateModelGfxItem(nullptr), nullptr);
    // An animation file is a render resource, but no model.
    CHeldResource animation(BuildRenderFile(kWalkSource), "RoomA/hero.bcskla");
    const int32_t iItems = CGfxItemManager::GetInstance()->GetItemCount();
    const uint32_t uPending = CGfxItemManager::GetInstance()->GetPendingCount();
    EXPECT_EQ(CreateModelGfxItem(animation.Get()), nullptr);
    EXPECT_EQ(CGfxItemManager::GetInstance()->GetItemCount(), iItems);
    EXPECT_EQ(CGfxItemManager::GetInstance()->GetPendingCount(), uPending + 1);
}

}  // namespace
}  // namespace rmodel_test
