// Render item bases: codes, default answers and the interface registry.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "engine/render/renderItems/NormalizeItemMode.h"
#include "engine/render/renderItems/RenderAnimation.h"
#include "engine/render/renderItems/RenderEffect.h"
#include "engine/render/renderItems/RenderEffectCurve.h"
#include "engine/render/renderItems/RenderItem.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/spatial/Sphere.h"
#include "engine/spatial/VertexCloud.h"

using base::math::CVector3D;
using namespace engine::render;
using engine::spatial::CSphere;
using engine::spatial::CVertexCloud;

namespace {

// Puts the smallest concrete classes on the render item bases and checks what the bases answer by
// themselves: codes, visibility, bounds and lookup of a class by name. The stubs override methods
// with empty bodies or a null graphics item, so the answers under test come from the base classes.
// Several tests ask through an IRenderItem pointer to check that the interface view gives the same
// result. The last tests destroy an item with and without freeing its memory, and check which item
// modes are accepted.
class CPlainItem : public CRenderItem {
public:
    qvapi::item::IGfxItem* GetGfxItem() override { return nullptr; }
    void Refresh() override {}
    void ReleaseGfxItem() override {}
    void Update(float) override {}
    void LoadResource(base::res::CRes*) override {}
    // Lets a test fill the protected sphere that GetBoundingSphere copies out.
    void PlaceSphere(const CVector3D& c, float r) {
        m_sphere.SetCenter(c);
        m_sphere.SetRadius(r);
    }
};

// Leaves category, kind and GetInterface alone, so these come from CRenderEffect.
class CPlainEffect : public CRenderEffect {
public:
    qvapi::item::IGfxItem* GetGfxItem() override { return nullptr; }
    void Refresh() override {}
    void ReleaseGfxItem() override {}
    void Update(float) override {}
    void LoadResource(base::res::CRes*) override {}
};

// Needs fewer overrides than the effect stub: Refresh, ReleaseGfxItem and Update are inherited.
class CPlainCurve : public CRenderEffectCurve {
public:
    qvapi::item::IGfxItem* GetGfxItem() override { return nullptr; }
    void LoadResource(base::res::CRes*) override {}
};

}  // namespace

// The draw services compare these with equality: the numbers are the interface.
TEST(RenderItemCodes, FamilyAndKindValuesAreFixed) {
    // Category and kind are separate numberings that share values: 32 is the effect category and
    // also the ambient light kind, 1024 the font category and the particle kind. A kind therefore
    // means something only together with its category.
    const struct {
        int iCode;
        int iExpected;
    } cases[] = {
        {E_RENDER_CATEGORY_NONE, 0},
        {E_RENDER_CATEGORY_MODEL, 2},
        {E_RENDER_CATEGORY_ANIMATION, 4},
        {E_RENDER_CATEGORY_CAMERA, 8},
        {E_RENDER_CATEGORY_LIGHT, 16},
        {E_RENDER_CATEGORY_EFFECT, 32},
        {E_RENDER_CATEGORY_SPRITE, 128},
        {E_RENDER_CATEGORY_SPRITE_GRID, 256},
        {E_RENDER_CATEGORY_TEXT, 512},
        {E_RENDER_CATEGORY_FONT, 1024},
        {E_RENDER_KIND_DEFAULT, 1},
        {E_RENDER_KIND_MODEL_SKELETAL, 4},
        {E_RENDER_KIND_LIGHT_AMBIENT, 32},
        {E_RENDER_KIND_LIGHT_DIRECTIONAL, 128},
        {E_RENDER_KIND_LIGHT_SPOT, 256},
        {E_RENDER_KIND_LIGHT_OMNI, 512},
        {E_RENDER_KIND_EFFECT_PARTICLES, 1024},
        {E_RENDER_KIND_EFFECT_CURVE_MODELS, 2048},
        {E_RENDER_KIND_EFFECT_CURVE_PARTICLES, 4096},
        {E_RENDER_KIND_EFFECT_CUSTOM_MATERIAL, 8192},
        {E_RENDER_KIND_EFFECT_LIGHTNING, 16384},
    };
    for (const auto& c : cases) EXPECT_EQ(c.iCode, c.iExpected);
}

TEST(RenderItemCodes, EachBaseAnswersItsFamily) {
    CPlainItem plain;
    CPlainEffect effect;
    CPlainCurve curve;
    CRenderAnimation animation;
    // The curve answers 32 like the effect it derives from, and none of the four replaces the
    // default kind of 1.
    const struct {
        IRenderItem* pItem;
        int iCategory;
    } cases[] = {{&plain, 0}, {&effect, 32}, {&curve, 32}, {&animation, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.pItem->GetCategory(), c.iCategory);
        EXPECT_EQ(c.pItem->GetKind(), 1);
    }
}

TEST(RenderItemDefaults, PlainItemAnswersEveryQuery) {
    CPlainItem item;
    IRenderItem& r = item;
    // An item starts hidden, so whoever makes one has to show it.
    EXPECT_FALSE(r.IsVisible());
    r.SetVisible(true);
    EXPECT_TRUE(r.IsVisible());
    r.SetVisible(false);
    EXPECT_FALSE(r.IsVisible());
    EXPECT_TRUE(r.IsDrawable());
    EXPECT_EQ(r.GetLightGroup(), 0);
    EXPECT_FALSE(r.CastsShadows());
    EXPECT_FALSE(r.ReceivesShadows());

    // The radius of 4 makes an untouched output visible: the answer is false and the sphere must
    // stay as it was.
    CSphere extra(CVector3D(1, 2, 3), 4);
    EXPECT_FALSE(r.GetExtraBoundingSphere(extra));
    EXPECT_EQ(extra.GetRadius(), 4.0f);

    // One point goes in beforehand, so a count of 1 shows that the default neither adds points nor
    // clears the cloud.
    CVertexCloud cloud;
    cloud.AddPoint(CVector3D(1, 1, 1));
    r.GetBoundingVertices(cloud);
    EXPECT_EQ(cloud.GetCount(), 1u);
}

TEST(RenderItemDefaults, BoundingSphereIsCopiedOut) {
    CPlainItem item;
    // Starts away from the origin with a radius, so the zeros of a new item must really be
    // written.
    CSphere out(CVector3D(9, 9, 9), 9);
    item.GetBoundingSphere(out);
    EXPECT_EQ(out.GetCenter(), CVector3D(0, 0, 0));
    EXPECT_EQ(out.GetRadius(), 0.0f);

    item.PlaceSphere(CVector3D(1, -2, 3), 5);
    item.GetBoundingSphere(out);
    EXPECT_EQ(out.GetCenter(), CVector3D(1, -2, 3));
    EXPECT_EQ(out.GetRadius(), 5.0f);
}

// Callers reach classes only by name; each answer must be the object seen as
// that class, which differs from the registry's own address under virtual bases.
TEST(RenderItemRegistry, ClassesAnswerTheirNamesOnly) {
    CPlainItem plain;
    // A plain item answers null even to the name of its own base: CRenderItem is not a name the
    // registry knows here.
    EXPECT_EQ(plain.GetInterface("CRenderItem"), nullptr);
    EXPECT_EQ(plain.GetInterface("CRenderEffect"), nullptr);

    CPlainEffect effect;
    // The cast to CRenderEffect comes before the one to void*, because the address of that part
    // can differ from the address of the whole object.
    EXPECT_EQ(effect.GetInterface("CRenderEffect"), static_cast<void*>(static_cast<CRenderEffect*>(&effect)));
    EXPECT_EQ(effect.GetInterface("CRenderEffectCurve"), nullptr);
    EXPECT_EQ(effect.GetInterface("CRenderLight"), nullptr);
    // Names are compared with their case, so a lower-case spelling finds nothing.
    EXPECT_EQ(effect.GetInterface("crendereffect"), nullptr);

    CPlainCurve curve;
    // A static_cast from void* adjusts nothing, so it is correct only if the registry returns the
    // address of exactly this class.
    auto* pCurve = static_cast<CRenderEffectCurve*>(curve.GetInterface("CRenderEffectCurve"));
    ASSERT_EQ(pCurve, static_cast<CRenderEffectCurve*>(&curve));
    // A derived class also answers to the name of the effect it is built on.
    EXPECT_EQ(curve.GetInterface("CRenderEffect"), static_cast<void*>(static_cast<CRenderEffect*>(&curve)));

    // Through the interface view the same single table answers.
    IRenderItem* pItem = &curve;
    EXPECT_EQ(pItem->GetInterface("CRenderEffectCurve"), static_cast<void*>(pCurve));
    EXPECT_EQ(pItem->GetCategory(), 32);
}

TEST(RenderItemDestroy, FlagSaysWhetherToFree) {
    // The block is allocated by hand so that two objects can be built in it one after the other.
    void* pBlock =
        base::mem::MemAlloc(sizeof(CPlainEffect), base::mem::AlignFor<CPlainEffect>(), base::mem::E_ALLOC_GRX);
    // Placement new constructs in the given block and allocates nothing.
    auto* p = ::new (pBlock) CPlainEffect();
    IRenderItem* pItem = p;
    // Without the free bit the memory stays the owner's.
    base::mem::Destroy(pItem, false);
    // Building here again is valid only because the first Destroy ran the destructor and left the
    // block allocated.
    auto* q = ::new (pBlock) CPlainEffect();
    EXPECT_NE(q->GetInterface("CRenderEffect"), nullptr);
    pItem = q;
    // This call also frees the block, so no separate free may follow.
    base::mem::Destroy(pItem, true);
}

TEST(NormalizeItemMode, OnlyOneAndTwoPass) {
    const struct {
        int iIn;
        int iOut;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {-2, 0}, {1024, 0}};
    // A value outside the two is not clamped to the nearest: 3 gives 0 and not 2, and negative
    // values give 0 as well.
    for (const auto& c : cases) EXPECT_EQ(NormalizeItemMode(c.iIn), c.iOut) << c.iIn;
}
