// The facade's factories: the draw service of each scene slot and the render
// items behind scene items.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/loading/LoadScreenStereoRenderDrawService.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/services/BasicRenderDrawService.h"
#include "engine/render/services/PostprocessStd2DRenderDrawService.h"
#include "engine/render/services/PostprocessStd3DRenderDrawService.h"
#include "graphics/d3d9/Buffers.h"

using namespace engine::render;
using services::CBasicRenderDrawService;

// Runs the static factories of CRenderSystem through tables of inputs and checks the concrete kind
// of object that comes back. The two service tests tell the class by dynamic_cast, since the
// factory returns a plain IRenderService pointer. The item test asks for a category and for an
// interface by its name. The caller owns whatever a factory returns, so every pass of a loop ends
// by handing the object to base::mem::Delete.
TEST(RenderFacadeTest, EachSlotGetsTheServiceOfItsBranch) {
    // Stands for the expected class in the table, as a type cannot be stored in a row. The loop
    // turns it back into the matching dynamic_cast.
    enum EService { E_3D, E_2D };
    struct SCase {
        bool b3D;
        uint32_t uOption;
        bool bLoadScreen;
        EService eService;
        // The option expected when it is read back from the service: from the service itself for
        // 3D, from the wrapped inner service for 2D.
        uint32_t uOptionKept;
    };
    // The loading flag is false in these rows, so the first two inputs decide. For example {false,
    // 1, false} must give a 2D service whose inner service reports option 1.
    const SCase aCases[] = {
        {true, 0, false, E_3D, 0},   // slots 0 and 3
        {false, 1, false, E_2D, 1},  // slot 1
        {false, 0, false, E_2D, 0},  // slots 2, 6, 7
    };
    for (const SCase& c : aCases) {
        // Names the inputs in a failure message, as the assertions below do not show which row was
        // running.
        SCOPED_TRACE(testing::Message() << c.b3D << " " << c.uOption << " " << c.bLoadScreen);
        services::IRenderService* pService = CRenderSystem::CreateDrawService(c.b3D, c.uOption, c.bLoadScreen);
        // Ends the test on null, because the calls after the branch go through this pointer.
        ASSERT_NE(pService, nullptr);
        if (c.eService == E_3D) {
            auto* p3D = dynamic_cast<services::CPostprocessStd3DRenderDrawService*>(pService);
            ASSERT_NE(p3D, nullptr);
            EXPECT_EQ(p3D->GetOption(), c.uOptionKept);
            EXPECT_TRUE(p3D->Is3D());
            EXPECT_NE(p3D->GetShadowLighting(), nullptr);
        } else {
            // The 2D service wraps another service that holds the option, so the inner pointer has
            // to be checked before it is used.
            auto* p2D = dynamic_cast<services::CPostprocessStd2DRenderDrawService*>(pService);
            ASSERT_NE(p2D, nullptr);
            ASSERT_NE(p2D->GetInnerService(), nullptr);
            EXPECT_EQ(p2D->GetInnerService()->GetOption(), c.uOptionKept);
            EXPECT_EQ(p2D->GetInnerService()->GetSecond(), 0);
        }
        // The pair runs with nothing drawn in between, so a service must cope with being started
        // and stopped without any work.
        pService->Init();
        pService->Shutdown();
        base::mem::Delete(pService);
    }
}

// The loading-screen flag wins over the other two.
TEST(RenderFacadeTest, TheLoadingSlotsGetTheLoadingScreenService) {
    // Read side by side with aOptions: pass 0 asks for 3D with option 5, pass 1 for non-3D with
    // option 1.
    const bool aFlags[][2] = {{true, false}, {false, true}};
    const uint32_t aOptions[] = {5, 1};
    for (int i = 0; i < 2; ++i) {
        // Pass 1 differs from the slot 1 row of the test above in the loading flag alone, and
        // there the result was the 2D service.
        services::IRenderService* pService = CRenderSystem::CreateDrawService(aFlags[i][0], aOptions[i], true);
        // The check does not stop the test, so the service is still deleted after a mismatch.
        EXPECT_NE(dynamic_cast<services::CLoadScreenStereoRenderDrawService*>(pService), nullptr) << i;
        base::mem::Delete(pService);
    }
}

TEST(RenderFacadeTest, EveryFactoryMakesItsKind) {
    // Passed to every entry, though just the three light factories take a name.
    const base::global::CStrId name("LampA");
    struct SCase {
        const char* pszName;
        // One signature for all factories. Lambdas without captures convert to this pointer type,
        // and those whose factory needs no name ignore the argument.
        IRenderItem* (*pfnCreate)(const base::global::CStrId&);
        uint32_t uCategory;
        const char* pszInterface;
    };
    const SCase aCases[] = {
        {"camera", [](const base::global::CStrId&) { return CRenderSystem::CreateRenderCamera(); },
         E_RENDER_CATEGORY_CAMERA, "CRenderCamera"},
        {"camera animation", [](const base::global::CStrId&) { return CRenderSystem::CreateRenderAnimationCamera(); },
         E_RENDER_CATEGORY_ANIMATION, "CRenderAnimationCamera"},
        {"model", [](const base::global::CStrId&) { return CRenderSystem::CreateRenderModel(); },
         E_RENDER_CATEGORY_MODEL, "CRenderModel"},
        {"skeletal animation",
         [](const base::global::CStrId&) { return CRenderSystem::CreateRenderAnimationSkeletal(); },
         E_RENDER_CATEGORY_ANIMATION, "CRenderAnimationSkeletal"},
        {"particle effect",
         [](const base::global::CStrId&) { return CRenderSystem::CreateRenderEffectParticleSystem(); },
         E_RENDER_CATEGORY_EFFECT, "CRenderEffectParticleSystem"},
        {"ragdoll effect", [](const base::global::CStrId&) { return CRenderSystem::CreateRenderEffectRagdoll(); },
         E_RENDER_CATEGORY_EFFECT, "CRenderEffectRagdoll"},
        {"lightning effect", [](const base::global::CStrId&) { return CRenderSystem::CreateRenderEffectLightning(); },
         E_RENDER_CATEGORY_EFFECT, "CRenderEffectLightning"},
        {"custom-material effect",
         [](const base::global::CStrId&) { return CRenderSystem::CreateRenderEffectCustomMaterial(); },
         E_RENDER_CATEGORY_EFFECT, "CRenderEffectCustomMaterial"},
        {"omni light", [](const base::global::CStrId& n) { return CRenderSystem::CreateRenderLightOmni(n); },
         E_RENDER_CATEGORY_LIGHT, "CRenderLightOmni"},
        {"spot light", [](const base::global::CStrId& n) { return CRenderSystem::CreateRenderLightSpot(n); },
         E_RENDER_CATEGORY_LIGHT, "CRenderLightSpot"},
        {"ambient light", [](const base::global::CStrId& n) { return CRenderSystem::CreateRenderLightAmbient(n); },
         E_RENDER_CATEGORY_LIGHT, "CRenderLightAmbient"},
        {"sprite", [](const base::global::CStrId&) { return CRenderSystem::CreateRenderSprite(); },
         E_RENDER_CATEGORY_SPRITE, "CRenderSprite"},
        {"sprite grid", [](const base::global::CStrId&) { return CRenderSystem::CreateRenderSpriteGrid(); },
         E_RENDER_CATEGORY_SPRITE_GRID, "CRenderSpriteGrid"},
        {"text", [](const base::global::CStrId&) { return CRenderSystem::CreateRenderText(); }, E_RENDER_CATEGORY_TEXT,
         "CRenderText"},
        {"font", [](const base::global::CStrId&) { return CRenderSystem::CreateRenderFont(); }, E_RENDER_CATEGORY_FONT,
         "CRenderFont"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        IRenderItem* pItem = c.pfnCreate(name);
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetCategory(), c.uCategory);
        // The category cannot tell the four effects, the three lights or the two animations apart,
        // so the class is confirmed through its interface name.
        EXPECT_NE(pItem->GetInterface(c.pszInterface), nullptr);
        base::mem::Delete(pItem);
    }
    // Comes after the loop, when the last item is gone, so that releases queued by the deletions
    // do not stay pending past this test.
    qvapi::windx9::DrainReleaseQueues();
}
