// The past self's look over the model updater tests' world: the box model
// with its gem groups renamed to the sword trail, the sword and the claws; the
// trail follows the event track of the frame, the modes swap sword and claws,
// and a block in a mirror stance plays the mirror impact on the floor only.
#include <gtest/gtest.h>

#include <string>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/enemies/morvanepast/MorvanePastAIComponent.h"
#include "game/components/enemies/morvanepast/MorvanePastLifeComponent.h"
#include "game/components/enemies/morvanepast/MorvanePastModelUpdater.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "tests/game/components/movement/model/ModelTestWorld.h"

using base::global::CRntString;
using base::global::CStrId;

namespace {

// A reaction that is blocking.
class CBlockingReaction : public CReactionComponent {
public:
    void React(CEntity*, int32_t, bool, float, bool, bool, bool) override {}
    // The one answer the life component needs to treat a hit as blocked. The other overrides do
    // nothing or say no, so no real reaction can change the animation under test.
    bool IsBlocking() override { return true; }
    bool StartBlock() override { return false; }
    bool EndBlock() override { return false; }
    float GetTimeSinceBlockStart() override { return 0.0f; }
    float GetTimeSinceBlockEnd() override { return 0.0f; }
    bool IsDodging() override { return false; }
    bool CanDodge(bool) override { return false; }
    bool Dodge(bool, bool) override { return false; }
};

// The relax action carries the event track that the trail follows, on frames 10 to 19. The two
// loops serve the mode test, and the three block actions serve the mirror test.
const char* const kPastClass = R"(
class Hero
anim relax 90 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Show Morvane Sword Trail"
range 10 19
anim relaxvoid 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim blockmirror 60 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim blockmirrorimpact 30 "" 1 0 0 0 0.1 0 0 "" DEFAULT
anim blockhit 30 "" 1 0 0 0 0.1 0 0 "" DEFAULT
)";

// Holds the updater under its own type as well as in the base's m_pUpdater; both point to the same
// object, so the base's helpers work on it.
class MorvanePastModel : public ModelWorld {
protected:
    void SetUp() override {
        ModelWorld::SetUp();
        // The groups are renamed in the source text before the model is built. Each name must be
        // found first, since replacing at npos would throw instead of failing with the name.
        std::string sSource = BoxSource();
        for (const auto& [pFrom, pTo] :
             {std::pair{"group Gem1", "group FX_Trail"}, std::pair{"group Gem2", "group OB_MorvaneSword"},
              std::pair{"group Gem3", "group CH_MorvaneGarraFire"}}) {
            const size_t uAt = sSource.find(pFrom);
            ASSERT_NE(uAt, std::string::npos) << pFrom;
            sSource.replace(uAt, std::string(pFrom).size(), pTo);
        }
        m_Files.Put("RoomA/past.bcmdl", BuildDrawableModel(sSource));
        MakeHero(kPastClass);
        m_pTrail = static_cast<CMorvanePastModelUpdater*>(AddComponent("CMorvanePastModelUpdater", "MODELUPDATER"));
        ASSERT_NE(m_pTrail, nullptr);
        // Set before Rebind and LoadModel, so that the messages and checks that follow reach this
        // updater.
        m_pUpdater = m_pTrail;
        Rebind();
        ASSERT_EQ(Send("LoadModel", "ss", "RoomA/past.bcmdl", ""), E_MESSAGE_HANDLED);
        ASSERT_NE(m_pUpdater->GetModel(), nullptr);
    }
    bool Shown(const char* szGroup) const {
        bool bVisible = false;
        // A group that the model lacks fails the test here, so a misspelt name cannot pass as a
        // hidden group.
        EXPECT_TRUE(m_pUpdater->GetModel()->GetMeshGroupVisible(CStrId(szGroup), bVisible)) << szGroup;
        return bVisible;
    }
    void UpdateAtFrame(int iFrame) {
        // Frames run at 30 a second. The extra millisecond keeps the time inside the frame: frame
        // 10 becomes 0.3343 s, or 10.03 frames, where a bare 10 / 30 could round down to frame 9.
        // The update then runs with no time step and does not move it.
        m_pAnim->SetActionTime(float(iFrame) / 30.0f + 0.001f, false);
        m_pTrail->Update(0.0f);
    }

    CMorvanePastModelUpdater* m_pTrail = nullptr;
};

// Both ends of the range are tried from outside and inside: hidden at 5, shown at 10, hidden again
// at 20, the first frame after the range.
TEST_F(MorvanePastModel, TheTrailShowsOnlyOnFramesOfItsTrack) {
    m_pTrail->ApplyDefaults();
    EXPECT_FALSE(Shown("FX_Trail"));
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, false, false), nullptr);
    UpdateAtFrame(5);
    EXPECT_FALSE(m_pTrail->IsTrailShown());
    UpdateAtFrame(10);
    EXPECT_TRUE(m_pTrail->IsTrailShown());
    EXPECT_TRUE(Shown("FX_Trail"));
    // While the state stays the group is left alone.
    m_pUpdater->SetMeshVisible(CStrId("FX_Trail"), false);
    UpdateAtFrame(15);
    EXPECT_FALSE(Shown("FX_Trail"));
    m_pUpdater->SetMeshVisible(CStrId("FX_Trail"), true);
    UpdateAtFrame(20);
    EXPECT_FALSE(m_pTrail->IsTrailShown());
    EXPECT_FALSE(Shown("FX_Trail"));
}

// Chaos shows the claws and idles in relax; void shows the sword and idles in relaxvoid. Rebind
// comes after the AI is added, so that it finds the updater and the animation it has to switch.
TEST_F(MorvanePastModel, TheModesSwapTheSwordAndTheClawsAndTheIdleLoop) {
    auto* pAI = static_cast<CMorvanePastAIComponent*>(AddComponent("CMorvanePastAIComponent", "AI"));
    ASSERT_NE(pAI, nullptr);
    Rebind();
    pAI->ActivateChaos();
    EXPECT_FALSE(Shown("OB_MorvaneSword"));
    EXPECT_TRUE(Shown("CH_MorvaneGarraFire"));
    EXPECT_STREQ(m_pAnim->GetDefaultLoop().CStr(), "relax");
    pAI->ActivateVoid();
    EXPECT_TRUE(Shown("OB_MorvaneSword"));
    EXPECT_FALSE(Shown("CH_MorvaneGarraFire"));
    EXPECT_STREQ(m_pAnim->GetDefaultLoop().CStr(), "relaxvoid");
}

TEST_F(MorvanePastModel, AMirrorBlockOnTheFloorPlaysTheMirrorImpact) {
    auto* pLife = static_cast<CMorvanePastLifeComponent*>(AddComponent("CMorvanePastLifeComponent", "LIFE"));
    ASSERT_NE(pLife, nullptr);
    auto* pMovement = static_cast<CMovementComponent*>(AddComponent("CMovementComponent", "MOVEMENT"));
    ASSERT_NE(pMovement, nullptr);
    auto* pReaction = base::mem::New<CBlockingReaction>(base::mem::E_ALLOC_LOGIC);
    // The name is given before the component joins the hero, as the Rebind below looks for
    // siblings.
    pReaction->Setup(CRntString("REACTION"), 0, 0.0f);
    m_pHero->AddComponent(pReaction);
    Rebind();
    const struct {
        bool bAirborne;
        const char* szBlockAnimation;
        const char* szExpected;
    } cases[] = {
        {false, "", "blockmirrorimpact"},
        // In the air: the enemy life's block impact, which this class does not name.
        {true, "", "blockmirror"},
        // An impact named by the hit plays as for any enemy.
        {false, "blockhit", "blockhit"},
    };
    for (const auto& c : cases) {
        // Brings the stance back when the case before has left it. The first case ends in
        // blockmirrorimpact, so the second sets blockmirror again; the second ends in blockmirror,
        // so the third finds it running.
        if (!m_pAnim->IsCurrentActionName("blockmirror"))
            ASSERT_NE(m_pAnim->SetAction(CRntString("blockmirror"), true, false, false), nullptr);
        pMovement->SetAirborne(c.bAirborne);
        CLifeComponent::SDamageInfo info;
        info.m_sBlockAnimation = c.szBlockAnimation;
        pLife->PlayBlockedImpact(info, false);
        // In the air nothing new is played, so the stance itself is still the current action.
        EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), c.szExpected) << c.bAirborne << c.szBlockAnimation;
    }
}

}  // namespace
