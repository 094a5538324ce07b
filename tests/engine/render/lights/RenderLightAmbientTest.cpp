// The ambient light: codes, graphics kind, the lit test on its second colour
// and its factory.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "engine/render/lights/RenderLightAmbient.h"
#include "engine/render/lights/RenderLightFactory.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/lights/Light.h"

using base::global::CStrId;
using engine::render::CRenderLight;
using engine::render::CRenderLightAmbient;
using engine::render::IRenderItem;
using engine::spatial::CColor;

namespace {

// Checks the ambient light item: its codes, the graphics light it makes, what counts as lit, and
// its factory. The tests declare the flush object first; locals are destroyed in reverse order, so
// the light goes before the manager's Flush runs. The lit test pushes a table of intensities and
// colours through one light, and the factory test reaches the light again through its item
// interface.
struct SFlushAtEnd {
    ~SFlushAtEnd() { qvapi::item::CGfxItemManager::GetInstance()->Flush(); }
};

}  // namespace

TEST(RenderLightAmbientTest, AnswersItsCodesAndMakesAnAmbientGraphicsLight) {
    SFlushAtEnd flush;
    CRenderLightAmbient light(CStrId("Fill"));
    EXPECT_EQ(light.GetCategory(), 16);
    EXPECT_EQ(light.GetKind(), 32);
    EXPECT_EQ(light.GetInterface("CRenderLightAmbient"), &light);
    EXPECT_NE(light.GetInterface("CRenderLight"), nullptr);
    ASSERT_NE(light.GetGfxLight(), nullptr);
    EXPECT_EQ(light.GetGfxLight()->GetKind(), qvapi::light::LIGHT_AMBIENT);
}

TEST(RenderLightAmbientTest, LitBySecondColourWhateverTheIntensityOrFirstColour) {
    SFlushAtEnd flush;
    struct SCase {
        float fIntensity;
        CColor second;
        CColor first;
        bool bLit;
    };
    // The first case has a white first colour and is still unlit, while intensities of 0 and -2 do
    // not stop the next two. In (-1, 0.5, 0) the green lights it; (-1, -1, -1) clamps to black.
    const SCase cases[] = {
        {1.0f, CColor(0, 0, 0, 1), CColor(1, 1, 1, 1), false},
        {0.0f, CColor(0.1f, 0, 0, 1), CColor(0, 0, 0, 1), true},
        {-2.0f, CColor(0, 0, 0.25f, 0), CColor(0, 0, 0, 0), true},
        // Only red, green and blue count, each read clamped to 0..1.
        {1.0f, CColor(0, 0, 0, 1), CColor(0, 0, 0, 1), false},
        {1.0f, CColor(-1, 0.5f, 0, 1), CColor(0, 0, 0, 1), true},
        {1.0f, CColor(-1, -1, -1, 1), CColor(1, 1, 1, 1), false},
    };
    // One light serves the whole table, so each case sets all three values, or the previous case's
    // would remain.
    CRenderLightAmbient light(CStrId("Fill"));
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fIntensity << " " << c.second.r << " " << c.second.g << " " << c.second.b);
        light.SetIntensity(c.fIntensity);
        light.SetSecondColor(c.second);
        light.SetColor(c.first);
        EXPECT_EQ(light.IsLit(), c.bLit);
    }
}

TEST(RenderLightAmbientTest, FactoryMakesTheNamedLightBehindItsItemView) {
    SFlushAtEnd flush;
    IRenderItem* pItem = engine::render::CreateRenderLightAmbient(CStrId("Made"));
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetKind(), 32);
    // The lookup returns void*, so the cast must name the same class as the string.
    auto* pLight = static_cast<CRenderLight*>(pItem->GetInterface("CRenderLight"));
    ASSERT_NE(pLight, nullptr);
    EXPECT_STREQ(pLight->GetName().CStr(), "Made");
    // The caller owns what the factory made and deletes it through the interface pointer.
    base::mem::Delete(pItem);
}
