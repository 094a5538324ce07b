// The particle-system factory and render effect: what the factory answers for
// missing, damaged and good files; the named switches read at load ("Preload"
// steps, "BlockRotate", the bounding sphere); placement, auto orient, the
// velocity cap and the transform composed only when it changed; and an effect
// left without a particle system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EffectsFixture.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "engine/render/effects/ParticleSystemFactory.h"
#include "engine/render/effects/RenderEffectParticleSystem.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/spatial/Sphere.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"

using base::math::CVector3D;
using effects_test::CEffectsTest;
using engine::render::CRenderEffectParticleSystem;
using qvapi::particle::CParticleSystem;

namespace {

// One effect per test lives in m_pEffect, and TearDown frees whatever is there. Load overwrites
// the pointer without freeing the old effect, so a test that loads again must first release the
// gfx item, delete the effect and set the pointer to null. The Flush that follows in those tests
// lets the manager finish with the released system before the next load.
class ParticleEffectTest : public CEffectsTest {
protected:
    // The gfx item goes back before the effect is deleted, because the effect holds the pointer to
    // it. Both steps come before the base fixture's own teardown. The null check covers tests that
    // made no effect or have already deleted theirs.
    void TearDown() override {
        if (m_pEffect != nullptr) {
            m_pEffect->ReleaseGfxItem();
            base::mem::Delete(m_pEffect);
        }
        CEffectsTest::TearDown();
    }
    // An effect loaded from the steady source with the extra lines.
    // Each load writes a file of its own: the resource manager keeps loaded names.
    CRenderEffectParticleSystem& Load(const std::string& extra) {
        const std::string name = "RoomA/steady" + std::to_string(m_iFiles++) + ".bcptl";
        PutParticles(name, std::string(effects_test::kSteadySource) + extra);
        m_pEffect = base::mem::New<CRenderEffectParticleSystem>(base::mem::E_ALLOC_GRX);
        m_pEffect->LoadResource(Descriptor(name));
        return *m_pEffect;
    }
    // Counts the live particles of the first set and gives 0 when there is no system or no set. It
    // reads through m_pEffect, so an effect must exist when it is called.
    uint32_t LiveCount() const {
        CParticleSystem* pSystem = m_pEffect->GetParticleSystem();
        return pSystem != nullptr && pSystem->GetSetCount() > 0 ? pSystem->GetSet(0)->GetLiveCount() : 0u;
    }

    // Null means that TearDown has nothing to free, so a test that deletes the effect itself must
    // also clear this.
    CRenderEffectParticleSystem* m_pEffect = nullptr;
    int m_iFiles = 0;
};

TEST_F(ParticleEffectTest, FactoryAnswersForMissingDamagedAndGoodFiles) {
    auto* pManager = qvapi::item::CGfxItemManager::GetInstance();
    // The later counts are compared with this starting value, so items registered before the test
    // do not matter.
    const int32_t iItems = pManager->GetItemCount();

    // No descriptor, or a name nobody can find: an empty, registered system.
    CParticleSystem* pNone = engine::render::CreateParticleSystem(pManager, nullptr);
    ASSERT_NE(pNone, nullptr);
    EXPECT_TRUE(pManager->IsRegistered(pNone));
    EXPECT_EQ(pNone->GetSetCount(), 0u);
    // This descriptor is made by hand and owned by the test, which is why it is deleted below.
    auto* pMissing =
        base::mem::New<base::res::CRes>(base::mem::E_ALLOC_GRX, nullptr, base::global::CStrId("RoomA/missing.bcptl"));
    CParticleSystem* pEmpty = engine::render::CreateParticleSystem(pManager, pMissing);
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pEmpty->GetSetCount(), 0u);
    // The empty system keeps no pointer to the descriptor, so the descriptor can be deleted while
    // the system lives on until Destroy.
    EXPECT_EQ(pEmpty->GetResource(), nullptr);
    base::mem::Delete(pMissing);

    // A file that does not load: null, nothing left registered, the reference given back.
    PutBytes("RoomA/broken.bcptl", {'Q', 'P', 'S', 'Y', 0, 0, 0, 0, 1, 2, 3});
    base::res::CRes* pBroken = Descriptor("RoomA/broken.bcptl");
    ASSERT_NE(pBroken, nullptr);
    // Taken after Descriptor has done its own counting, so a difference can only come from the
    // factory call.
    const int32_t iRefs = pBroken->GetRefCount();
    EXPECT_EQ(engine::render::CreateParticleSystem(pManager, pBroken), nullptr);
    EXPECT_EQ(pBroken->GetRefCount(), iRefs);
    // The two are pNone and pEmpty, which are still registered; the failed load added none.
    EXPECT_EQ(pManager->GetItemCount(), iItems + 2);

    // A good file: built, holding one reference that the flush gives back.
    PutParticles("RoomA/steady.bcptl", effects_test::kSteadySource);
    base::res::CRes* pGood = Descriptor("RoomA/steady.bcptl");
    const int32_t iGoodRefs = pGood->GetRefCount();
    CParticleSystem* pSystem = engine::render::CreateParticleSystem(pManager, pGood);
    ASSERT_NE(pSystem, nullptr);
    EXPECT_EQ(pSystem->GetSetCount(), 1u);
    EXPECT_EQ(pGood->GetRefCount(), iGoodRefs + 1);
    // Destroying an item only queues it with the manager. The reference count and the item count
    // are therefore checked after Flush, not straight after this loop.
    for (CParticleSystem* p : {pNone, pEmpty, pSystem}) pManager->Destroy(p);
    Flush();
    EXPECT_EQ(pGood->GetRefCount(), iGoodRefs);
    EXPECT_EQ(pManager->GetItemCount(), iItems);
}

// The live count serves as a step counter here: the steady source emits one particle per step, and
// none may die within the four steps of the longest case.
TEST_F(ParticleEffectTest, PreloadAdvancesTheQuotientsWholeSteps) {
    struct SCase {
        // The dividend comes first and the step length second, as they stand in the property line.
        const char* szValues;
        uint32_t uSteps;
    };
    // 1.0 / 0.3 runs three steps; a quotient below 1, below 0 or not finite none.
    const SCase aCases[] = {{"1.0 0.3", 3},  {"0.2 0.3", 0}, {"2.0 0.5", 4},
                            {"-1.0 0.3", 0}, {"1.0 0.0", 0}, {"0.0 0.0", 0}};
    // The quotients are 1.0 / 0.3 = 3.33, cut to 3, then 0.2 / 0.3 = 0.67, cut to 0, and 2.0 / 0.5
    // = 4 exactly. The last three give -3.33, infinity and not a number, which must not reach the
    // step loop as a count.
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szValues);
        CRenderEffectParticleSystem& effect = Load(std::string("property Preload ") + c.szValues + "\n");
        EXPECT_EQ(LiveCount(), c.uSteps);
        effect.ReleaseGfxItem();
        base::mem::Delete(m_pEffect);
        m_pEffect = nullptr;
        Flush();
    }
}

TEST_F(ParticleEffectTest, BlockRotateStopsBothRotationsAndOtherwiseTheyApply) {
    struct SCase {
        const char* szLines;
        bool bAllowed;
    };
    // AutoOrient is on in each case, so BlockRotate alone decides the outcome. A value of 0.0 must
    // behave like a missing property.
    const SCase aCases[] = {{"property BlockRotate 1.0\nproperty AutoOrient 1.0\n", false},
                            {"property BlockRotate 0.0\nproperty AutoOrient 1.0\n", true},
                            {"property AutoOrient 1.0\n", true}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szLines);
        CRenderEffectParticleSystem& effect = Load(c.szLines);
        EXPECT_TRUE(effect.GetAutoOrient());
        EXPECT_EQ(effect.IsRotationAllowed(), c.bAllowed);
        // When rotation is blocked the setter drops the value, so the rotation stays at zero
        // instead of being stored and ignored later.
        effect.SetRotation(CVector3D(0.5f, 0.0f, 0.0f));
        EXPECT_EQ(effect.GetRotation(), c.bAllowed ? CVector3D(0.5f, 0.0f, 0.0f) : CVector3D());
        // Moving along +x orients the effect: yaw pi/2 and 1.57 on the first angle.
        effect.SetPosition(CVector3D(2.0f, 0.0f, 0.0f));
        EXPECT_EQ(effect.GetPosition(), CVector3D(2.0f, 0.0f, 0.0f));
        if (c.bAllowed) {
            // The move from (0, 0, 0) to (2, 0, 0) replaces the 0.5 set above. The first angle is
            // the literal 1.57, not pi/2 = 1.5708, and the float comparison is tight enough to
            // tell them apart.
            EXPECT_FLOAT_EQ(effect.GetRotation().x, 1.57f);
            EXPECT_FLOAT_EQ(effect.GetRotation().y, 1.5707964f);
        } else {
            EXPECT_EQ(effect.GetRotation(), CVector3D());
        }
        // The same position again changes nothing, not even the rotation.
        effect.SetRotation(CVector3D(0.25f, 0.0f, 0.0f));
        // Where rotation is allowed this is 0.25 on x, so a second orientation by the repeated
        // SetPosition would show up as 1.57.
        const CVector3D kept = effect.GetRotation();
        effect.SetPosition(CVector3D(2.0f, 0.0f, 0.0f));
        EXPECT_EQ(effect.GetRotation(), kept);
        effect.ReleaseGfxItem();
        base::mem::Delete(m_pEffect);
        m_pEffect = nullptr;
        Flush();
    }
}

TEST_F(ParticleEffectTest, SwitchesAndTheBoundingSphereOverTheEmitters) {
    // A second emitter at x = 4 with extents (1, 0, 0): the spheres (0, 0) and
    // (4, 1) make one of centre (2.5, 0, 0) and radius 2.5.
    CRenderEffectParticleSystem& effect = Load(
        "emitter 0 1.0 0.0 1.0 0.0 0.0 0.0 0 0.0  4.0 0.0 0.0  0.0 0.0 0.0  1.0 0.0 0.0\n"
        "property LerpPosition 0.5\n");
    EXPECT_EQ(effect.GetCategory(), engine::render::E_RENDER_CATEGORY_EFFECT);
    EXPECT_EQ(effect.GetKind(), engine::render::E_RENDER_KIND_EFFECT_PARTICLES);
    EXPECT_EQ(effect.GetInterface("CRenderEffectParticleSystem"), static_cast<void*>(&effect));
    // The property is 0.5, so a value other than 1 also turns the switch on.
    EXPECT_TRUE(effect.GetLerpPosition());
    EXPECT_FALSE(effect.GetAutoOrient());
    // The added emitter has a duration of 1.0, yet one endless emitter is enough to make the whole
    // system endless.
    EXPECT_FALSE(effect.IsFinite());  // the first emitter runs forever
    EXPECT_TRUE(effect.IsAlive());
    engine::spatial::CSphere sphere;
    effect.GetBoundingSphere(sphere);
    // Along x the two spheres reach from 0 to 4 + 1 = 5. The middle is 2.5, and so is half the
    // span.
    EXPECT_FLOAT_EQ(sphere.GetCenter().x, 2.5f);
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 2.5f);
    EXPECT_FALSE(effect.GetExtraBoundingSphere(sphere));
    effect.ReleaseGfxItem();
    base::mem::Delete(m_pEffect);
    m_pEffect = nullptr;
    Flush();

    // "BSphereRadius" replaces the radius and keeps the centre.
    CRenderEffectParticleSystem& sized = Load("property BSphereRadius 7.5\n");
    sized.GetBoundingSphere(sphere);
    EXPECT_EQ(sphere.GetCenter(), CVector3D());
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 7.5f);
}

// The setters only store values and mark the transform; Update writes the matrix and clears the
// mark. Elements 3 and 11 hold the x and z of the position, and element 0 holds the x scale.
TEST_F(ParticleEffectTest, TransformIsComposedInUpdateOnlyWhenItChanged) {
    CRenderEffectParticleSystem& effect = Load("");
    CParticleSystem* pSystem = effect.GetParticleSystem();
    ASSERT_NE(pSystem, nullptr);
    effect.SetPosition(CVector3D(1.0f, 2.0f, 3.0f));
    effect.SetScale(CVector3D(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(pSystem->m_worldMatrix.m_af[3], 0.0f);  // nothing until Update
    effect.Update(0.1f);
    EXPECT_FALSE(effect.IsTransformDirty());
    EXPECT_EQ(pSystem->m_worldMatrix.m_af[3], 1.0f);
    EXPECT_EQ(pSystem->m_worldMatrix.m_af[11], 3.0f);
    EXPECT_EQ(pSystem->m_worldMatrix.m_af[0], 2.0f);
    // Unchanged values mark nothing: the owner's own edit survives an update.
    pSystem->m_worldMatrix.m_af[3] = 9.0f;
    effect.SetPosition(CVector3D(1.0f, 2.0f, 3.0f));
    effect.SetScale(CVector3D(2.0f, 2.0f, 2.0f));
    effect.SetRotation(CVector3D());
    // The velocity really changes here, unlike the three values above, but it is no part of the
    // matrix and so must not mark the transform either.
    effect.SetVelocity(CVector3D(1.0f, 0.0f, 0.0f));
    effect.Update(0.1f);
    // The 9 was written straight into the system, so any composing would have put back 1.
    EXPECT_EQ(pSystem->m_worldMatrix.m_af[3], 9.0f);
    // Restart rewinds the system and composes again.
    effect.Advance();
    EXPECT_EQ(LiveCount(), 1u);
    // The particles are gone at once, while the matrix has to wait for the next Update.
    effect.Restart();
    EXPECT_EQ(LiveCount(), 0u);
    effect.Update(0.1f);
    // No setter was called since the 9 was written, so only the mark left by Restart can bring
    // back the stored position.
    EXPECT_EQ(pSystem->m_worldMatrix.m_af[3], 1.0f);
}

TEST_F(ParticleEffectTest, VelocityIsCappedAtLength25AndFlagsReachTheSystem) {
    CRenderEffectParticleSystem& effect = Load("");
    effect.SetVelocity(CVector3D(30.0f, 40.0f, 0.0f));
    // The length of (30, 40, 0) is 50, so the vector is scaled by 25 / 50 = 0.5 and keeps its
    // direction. The next one has length 5 and passes unchanged.
    EXPECT_EQ(effect.GetVelocity(), CVector3D(15.0f, 20.0f, 0.0f));
    effect.SetVelocity(CVector3D(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(effect.GetVelocity(), CVector3D(3.0f, 4.0f, 0.0f));
    // Taken before the release because the effect forgets the pointer then. After that it is only
    // handed to the manager, not dereferenced here.
    CParticleSystem* pSystem = effect.GetParticleSystem();
    EXPECT_FLOAT_EQ(effect.GetStepTime(), 1.0f / 30.0f);
    effect.SetStepTime(0.0166f);
    EXPECT_EQ(pSystem->m_fPeriod, 0.0166f);
    effect.SetEmitting(false);
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_EQ(pSystem->m_bEmitting, 0);
    effect.SetLerpPosition(true);
    EXPECT_TRUE(effect.GetLerpPosition());
    // Released: the manager has it, the effect forgets it.
    auto* pManager = qvapi::item::CGfxItemManager::GetInstance();
    effect.ReleaseGfxItem();
    EXPECT_EQ(effect.GetGfxItem(), nullptr);
    EXPECT_FALSE(pManager->IsRegistered(pSystem));
    // The released system is no longer registered, but it waits in the pending list until a flush.
    EXPECT_EQ(pManager->GetPendingCount(), 1u);
}

TEST_F(ParticleEffectTest, MissingFileGivesAnEmptySystemAndInitialValues) {
    m_pEffect = base::mem::New<CRenderEffectParticleSystem>(base::mem::E_ALLOC_GRX);
    // The sphere of an effect that has loaded nothing, kept to show that loading an empty system
    // leaves it alone.
    engine::spatial::CSphere before;
    m_pEffect->GetBoundingSphere(before);
    auto* pMissing =
        base::mem::New<base::res::CRes>(base::mem::E_ALLOC_GRX, nullptr, base::global::CStrId("RoomA/missing.bcptl"));
    m_pEffect->LoadResource(pMissing);
    base::mem::Delete(pMissing);
    ASSERT_NE(m_pEffect->GetParticleSystem(), nullptr);
    EXPECT_EQ(m_pEffect->GetParticleSystem()->GetSetCount(), 0u);
    EXPECT_FALSE(m_pEffect->GetLerpPosition());
    EXPECT_FALSE(m_pEffect->GetAutoOrient());
    EXPECT_TRUE(m_pEffect->IsRotationAllowed());
    // With no emitter there is nothing endless, so an empty system counts as finite, and it is not
    // alive either.
    EXPECT_TRUE(m_pEffect->IsFinite());
    EXPECT_FALSE(m_pEffect->IsAlive());
    engine::spatial::CSphere after;
    m_pEffect->GetBoundingSphere(after);
    EXPECT_EQ(after.GetCenter(), before.GetCenter());
    EXPECT_EQ(after.GetRadius(), before.GetRadius());
    // A null descriptor does nothing.
    CParticleSystem* pSystem = m_pEffect->GetParticleSystem();
    m_pEffect->LoadResource(nullptr);
    EXPECT_EQ(m_pEffect->GetParticleSystem(), pSystem);
}

// A damaged file leaves the gfx item null, unlike a missing one, so each call below has to cope
// without a system.
TEST_F(ParticleEffectTest, WithoutAParticleSystemEveryOperationKeepsItsDefault) {
    PutBytes("RoomA/broken.bcptl", {'Q', 'P', 'S', 'Y', 0, 0, 0, 0, 1, 2, 3});
    m_pEffect = base::mem::New<CRenderEffectParticleSystem>(base::mem::E_ALLOC_GRX);
    m_pEffect->LoadResource(Descriptor("RoomA/broken.bcptl"));
    EXPECT_EQ(m_pEffect->GetGfxItem(), nullptr);
    m_pEffect->Advance();
    m_pEffect->SetEmitting(false);
    m_pEffect->SetStepTime(1.0f);
    m_pEffect->Restart();
    m_pEffect->SetPosition(CVector3D(1.0f, 0.0f, 0.0f));
    m_pEffect->Update(0.1f);
    m_pEffect->ReleaseGfxItem();
    EXPECT_FALSE(m_pEffect->IsAlive());
    EXPECT_TRUE(m_pEffect->IsEmitting());
    EXPECT_TRUE(m_pEffect->IsFinite());
    // The step time lives in the system, so the 1.0 set above is lost and the getter answers with
    // its default of 1/30.
    EXPECT_FLOAT_EQ(m_pEffect->GetStepTime(), 0.033333335f);
    // The effect has a matrix of its own, which Update composes even when there is no system to
    // copy it to.
    EXPECT_EQ(m_pEffect->GetWorldMatrix().m_af[3], 1.0f);
}

TEST(ParticleEffectFactoryTest, GivesTheItemsRenderItem) {
    engine::render::IRenderItem* pItem = engine::render::CreateRenderEffectParticleSystem();
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetKind(), engine::render::E_RENDER_KIND_EFFECT_PARTICLES);
    EXPECT_NE(pItem->GetInterface("CRenderEffectParticleSystem"), nullptr);
    // Nothing was loaded, so there is no gfx item to release before the delete.
    base::mem::Delete(pItem);
}

}  // namespace
