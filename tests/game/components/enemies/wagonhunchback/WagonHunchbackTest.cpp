// The mine wagon's hunchbacks: the attach transform made once and found again
// by its id, the seats in the wagon's movement, the thrower's brake, relax and
// throws (at least 1.5 s apart, only while the halted wagon is on screen), and
// the driver's brake and push.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/ItemRegistry.h"
#include "engine/items/models/AttachTransform.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/enemies/wagonhunchback/WagonHunchbackComponent.h"
#include "game/components/enemies/wagonhunchback/WagonHunchbackDriverComponent.h"
#include "game/components/enemies/wagonhunchback/WagonRiderSupport.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/movers/WagonMinesMovement.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// One action is enough for the wagon: the tests halt it by freezing this animation, not by
// changing it.
const char* const kWagonClass = R"(
class WagonA
anim trackloop 600 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// "brake" gives way to "relax" and "attackmolotov", never to "push".
const char* const kRiderClass = R"(
class RiderA
anim push 600 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim brake 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim relax 600 "" 2 1 0 0 0.1 0 0 "" DEFAULT
anim attackmolotov 600 "" 2 1 0 0 0.1 0 0 "" DEFAULT
)";

// Projects a point inside the screen while its X lies in [-1000, 1000].
class CScreenWorld : public CGameEntityWorld {
public:
    // Outside the range the outputs are not touched, so the caller's starting values stand. An x
    // of 500 gives the pixel 1500, within the width of 2000; an x of 1500 gives none.
    void WorldToScreen(const CVector3D& vPoint, int& iX, int& iY) override {
        if (vPoint.x < -1000.0f || vPoint.x > 1000.0f) return;
        iX = static_cast<int>(vPoint.x) + 1000;
        iY = 100;
    }
};

// Holds one wagon and the rider made last. A test makes the wagon first, then the rider, freezes
// or frees the wagon's animation, and reads the outcome from the rider's action and attack timer.
class WagonHunchback : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        // The engine is set up with a scene manager, because boarding creates an attach transform
        // as an engine item.
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        // Replaces the base world's projection with the simple one above until TearDown puts the
        // former back.
        IEntityWorld::Install(&m_Screen);
        // Hands over the addresses of two members, so the source has to be cleared before the
        // fixture is gone.
        SetScreenSizeSource(&m_iWidth, &m_iHeight);
        m_pWagonClass = test_support::LoadClassSource(kWagonClass);
        m_pRiderClass = test_support::LoadClassSource(kRiderClass);
        ASSERT_NE(m_pWagonClass, nullptr);
        ASSERT_NE(m_pRiderClass, nullptr);
    }
    void TearDown() override {
        SetScreenSizeSource(nullptr, nullptr);
        IEntityWorld::Install(&m_EntityWorld.Get());
        // The entities end while the engine is still up, because a rider's end destroys its attach
        // transform there. The classes, which the entities were given, are deleted last.
        AiWorld::TearDown();
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        base::mem::Delete(m_pWagonClass);
        base::mem::Delete(m_pRiderClass);
    }
    // Gives the entity its class before the animation fills in its DEFAULT actions, then forces
    // the starting action. szClass must be the name written in the class text.
    static CAnimationComponent* Animate(CEntity* pEntity, CCharClass* pClass, const char* szClass,
                                        const char* szAction) {
        pEntity->SetCharClass(pClass, CRntString(szClass));
        auto* pAnimation = Add<CAnimationComponent>(pEntity, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetAction(CRntString(szAction), true, false, false);
        return pAnimation;
    }
    // The riders find the wagon when their BeginPlay runs, so this has to come before Rider. The
    // entity's name is the riders' own constant, the one they know the wagon by.
    void MakeWagon(float fX) {
        CEntity* pWagon = Make(wagon_rider::kWagonName, fX);
        m_pWagonAnimation = Animate(pWagon, m_pWagonClass, "WagonA", "trackloop");
        m_pWagonMovement = Add<CWagonMinesMovement>(pWagon, "MOVEMENT");
        Add<CModelUpdaterComponent>(pWagon, "MODELUPDATER");
        m_pWagon = pWagon;
    }
    // Builds a rider in "relax" and boards it: siblings are bound first, then BeginPlay looks for
    // the wagon. m_pRiderAnimation afterwards belongs to this rider, so RiderAction no longer
    // tells about an earlier one.
    template <class T>
    T* Rider(const char* szName, const char* szKey) {
        CEntity* pRider = Make(szName, 0.0f);
        m_pRiderAnimation = Animate(pRider, m_pRiderClass, "RiderA", "relax");
        Add<CModelUpdaterComponent>(pRider, "MODELUPDATER");
        T* pComponent = Add<T>(pRider, szKey);
        pComponent->BindSiblings();
        pComponent->BeginPlay();
        return pComponent;
    }
    std::string RiderAction() const { return m_pRiderAnimation->GetCurrentActionName().CStr(); }
    // Updates the thrower for the frames; the number of throws ordered.
    int Run(CWagonHunchbackComponent* pHunchback, int iFrames, float fElapsed = 0.25f) {
        int iThrows = 0;
        for (int i = 0; i < iFrames; ++i) {
            pHunchback->Update(fElapsed);
            // A throw sets the timer back to exactly 0, while an update without one leaves the
            // elapsed time added. Reading 0 after an update therefore marks a throw, provided that
            // fElapsed is above 0.
            if (pHunchback->GetAttackTimer() == 0.0f) {
                ++iThrows;
                EXPECT_EQ(RiderAction(), "attackmolotov");
            }
        }
        return iThrows;
    }

    CScreenWorld m_Screen;
    // Matches the projection: x from -1000 to 1000 covers the pixels 0 to 2000, and the fixed y of
    // 100 lies halfway down.
    int32_t m_iWidth = 2000;
    int32_t m_iHeight = 200;
    CCharClass* m_pWagonClass = nullptr;
    CCharClass* m_pRiderClass = nullptr;
    CEntity* m_pWagon = nullptr;
    CAnimationComponent* m_pWagonAnimation = nullptr;
    CWagonMinesMovement* m_pWagonMovement = nullptr;
    CAnimationComponent* m_pRiderAnimation = nullptr;
};

TEST_F(WagonHunchback, BoardingMakesTheAttachTransformOnceAndTakesTheSeats) {
    CEngine* pEngine = CEngine::GetInstance();
    // Another's attach transform made before: the riders never take it for theirs (and the
    // engine's ids start at 0, so a rider's starts as none).
    engine::items::transform::CAttachTransform* pOther = pEngine->CreateAttachTransform();
    ASSERT_NE(pOther, nullptr);
    // Kept to show two things: the thrower's id differs from this one, and this item outlives the
    // thrower.
    const uint32_t uOther = pOther->GetId();
    MakeWagon(0.0f);
    auto* pHunchback = Rider<CWagonHunchbackComponent>("Hunch01", "WAGONHUNCHBACK");
    const uint32_t uId = pHunchback->GetAttachTransformId();
    EXPECT_NE(uId, uOther);
    EXPECT_NE(uId, wagon_rider::kNoAttachTransform);
    engine::items::IItem* pItem = pEngine->FindItem(uId);
    ASSERT_NE(pItem, nullptr);
    // An id alone could belong to an item of another kind, so the kind is checked as well.
    EXPECT_EQ(pItem->GetKind(), engine::items::transform::CAttachTransform::kKind);
    EXPECT_EQ(pItem->GetSceneSlot(), 0);
    EXPECT_EQ(pHunchback->GetWagon(), m_pWagon);
    // Seat 0 is the thrower's; the driver takes seat 1 below.
    EXPECT_EQ(m_pWagonMovement->GetRider(0), pHunchback->GetOwner());

    // A second BeginPlay finds it again.
    const uint32_t uNext = pEngine->GetItemRegistry()->GetNextId();
    pHunchback->BeginPlay();
    EXPECT_EQ(pHunchback->GetAttachTransformId(), uId);
    // An unchanged next id shows that no item was created at all, not even one that was dropped
    // again.
    EXPECT_EQ(pEngine->GetItemRegistry()->GetNextId(), uNext);

    auto* pDriver = Rider<CWagonHunchbackDriverComponent>("Driver01", "WAGONHUNCHBACKDRIVER");
    EXPECT_NE(pDriver->GetAttachTransformId(), uId);
    EXPECT_NE(pEngine->FindItem(pDriver->GetAttachTransformId()), nullptr);
    EXPECT_EQ(m_pWagonMovement->GetRider(1), pDriver->GetOwner());

    // The rider's end destroys its attach transform, and no other.
    m_pManager->DestroyEntity(pHunchback->GetOwner());
    // DestroyEntity only queues the rider; its attach transform goes when the pending entities are
    // destroyed.
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(pEngine->FindItem(uId), nullptr);
    EXPECT_EQ(pEngine->FindItem(uOther), pOther);
}

TEST_F(WagonHunchback, WithoutAWagonRidersMakeNothing) {
    auto* pHunchback = Rider<CWagonHunchbackComponent>("Hunch01", "WAGONHUNCHBACK");
    EXPECT_EQ(pHunchback->GetWagon(), nullptr);
    EXPECT_EQ(pHunchback->GetAttachTransformId(), wagon_rider::kNoAttachTransform);
    // Boarding again without a wagon makes no item either.
    const uint32_t uNext = CEngine::GetInstance()->GetItemRegistry()->GetNextId();
    pHunchback->BeginPlay();
    EXPECT_EQ(pHunchback->GetAttachTransformId(), wagon_rider::kNoAttachTransform);
    EXPECT_EQ(CEngine::GetInstance()->GetItemRegistry()->GetNextId(), uNext);
    // Starts from "push" so that the "relax" seen at the end is the hunchback's own doing.
    m_pRiderAnimation->SetAction(CRntString("push"), true, false, false);
    // Eight frames of 0.25 s make 2 s, more than the 1.5 s between throws, so it is not the timer
    // that holds the throw back.
    EXPECT_EQ(Run(pHunchback, 8), 0);
    EXPECT_EQ(RiderAction(), "relax");
}

TEST_F(WagonHunchback, AWagonThatNeverHaltsGetsRelaxAndNoThrow) {
    MakeWagon(0.0f);
    auto* pHunchback = Rider<CWagonHunchbackComponent>("Hunch01", "WAGONHUNCHBACK");
    m_pRiderAnimation->SetAction(CRntString("push"), true, false, false);
    // The wagon stands at x 0, on screen, so the halt is the only condition missing.
    EXPECT_EQ(Run(pHunchback, 40), 0);
    EXPECT_EQ(RiderAction(), "relax");
    // 40 frames of 0.25 s add up to 10 s: without a throw the timer runs on and is not capped at
    // 1.5.
    EXPECT_FLOAT_EQ(pHunchback->GetAttackTimer(), 10.0f);
}

TEST_F(WagonHunchback, ThrowsAtLeast15sApartOnlyWhileTheHaltedWagonIsOnScreen) {
    MakeWagon(0.0f);
    auto* pHunchback = Rider<CWagonHunchbackComponent>("Hunch01", "WAGONHUNCHBACK");
    // A frozen animation is what counts as a halted wagon.
    m_pWagonAnimation->SetFrozen(true);
    // From "push" the brake starts, and a braking hunchback throws nothing.
    m_pRiderAnimation->SetAction(CRntString("push"), true, false, false);
    // After 2 s the timer would allow a throw, and the class would let "brake" give way to
    // "attackmolotov", so it is the hunchback that holds back while braking.
    EXPECT_EQ(Run(pHunchback, 8), 0);
    EXPECT_EQ(RiderAction(), "brake");
    // A halt by freeze time counts too; throws every 1.5 s.
    m_pWagonAnimation->SetFrozen(false);
    // The freeze time of 100 is far above the 10 s that the 40 frames below take, so the wagon
    // stays halted to the end of the test.
    m_pWagonAnimation->m_fFreezeTime = 100.0f;
    m_pRiderAnimation->SetAction(CRntString("relax"), true, false, false);
    // The timer already stood at 2 s from the braking, so the first frame throws.
    EXPECT_EQ(Run(pHunchback, 1), 1);
    // These five frames bring the timer to 1.25 s. The next one reaches 1.5 s and throws, so the
    // limit itself is enough.
    EXPECT_EQ(Run(pHunchback, 5), 0);
    EXPECT_EQ(Run(pHunchback, 1), 1);
    // Twelve frames are 3 s, room for two throws.
    EXPECT_EQ(Run(pHunchback, 12), 2);
    // Off screen nothing is thrown; back on screen the throw comes at once.
    m_pWagon->StorePosition(CVector3D(1500.0f, 0.0f, 0.0f));
    // At x 1500 the projection gives no point. The timer still gains 5 s, which is why the first
    // frame back on screen throws.
    EXPECT_EQ(Run(pHunchback, 20), 0);
    m_pWagon->StorePosition(CVector3D(500.0f, 0.0f, 0.0f));
    EXPECT_EQ(Run(pHunchback, 1), 1);
}

TEST_F(WagonHunchback, TheDriverBrakesWhileTheWagonHaltsAndPushesOtherwise) {
    MakeWagon(0.0f);
    auto* pDriver = Rider<CWagonHunchbackDriverComponent>("Driver01", "WAGONHUNCHBACKDRIVER");
    m_pRiderAnimation->SetAction(CRntString("push"), true, false, false);
    // The driver starts in "push", so the "brake" read after one update comes from the halt.
    m_pWagonAnimation->SetFrozen(true);
    pDriver->Update(0.1f);
    EXPECT_EQ(RiderAction(), "brake");
    m_pWagonAnimation->SetFrozen(false);
    pDriver->Update(0.1f);
    // In the class "brake" does not give way to "push", so an unforced change would leave the
    // driver braking.
    EXPECT_EQ(RiderAction(), "push");
}

}  // namespace
