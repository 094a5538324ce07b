// Procedural node moves, look-at tracks from the character class, and the
// model updater's script methods.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/LookAtTargetTrack.h"
#include "game/components/movement/model/ModelUpdaterScriptMethods.h"
#include "game/components/movement/model/ProceduralMoveNode.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/movement/model/ModelTestWorld.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::items::model::CSkeletalModel;

namespace {

// ---- Procedural move weights

TEST(ProceduralMoveNode, WeightOverTheThreePhases) {
    // The phases take 0.5 s, 1 s and 0.5 s, so the pull-in ends at 0.5 s, the hold at 1.5 s and
    // the release at 2.0 s. At 0.25 s the weight is 0.25 / 0.5 = 0.5; at 1.75 s it is (2.0 - 1.75)
    // / 0.5 = 0.5.
    SProceduralMoveNode move;
    move.m_fInitTime = 0.5f;
    move.m_fTime = 1.0f;
    move.m_fEndTime = 0.5f;
    const struct {
        float fPrevious;
        float fElapsed;
        float fWeight;
    } aCases[] = {
        {0.2f, 0.25f, 0.5f},
        {0.4f, 0.5f, 1.0f},
        {0.9f, 1.0f, 1.0f},
        {1.4f, 1.5f, 1.0f},
        {1.7f, 1.75f, 0.5f},
        {1.9f, 2.0f, 0.0f},
        // A frame that jumps from the pull-in into the release keeps full weight.
        {0.4f, 1.75f, 1.0f},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.fElapsed);
        move.m_fElapsed = c.fElapsed;
        // Two rows share the elapsed time of 1.75 s and differ only in the previous time: 1.7
        // already lies in the release and gives 0.5, while 0.4 still lies in the pull-in and gives
        // 1.
        EXPECT_NEAR(move.GetWeight(c.fPrevious), c.fWeight, 1e-5f);
    }
    // A pull-in of 0 s is at full weight at once.
    SProceduralMoveNode instant;
    instant.m_fTime = 1.0f;
    EXPECT_EQ(instant.GetWeight(0.0f), 1.0f);
}

// A property held with the wrong type is neither converted nor reported: the integer 7 under PosY
// does not become 7.0.
TEST(ProceduralMoveNode, ReaderTakesOnlyValuesOfTheirLetter) {
    CProps block;
    block.SetFloat(CRntString("PosX"), 4.0f);
    block.SetInt(CRntString("PosY"), 7);  // not a float: stays 0
    block.SetFloat(CRntString("EndTime"), 0.25f);
    block.SetString(CRntString("Node"), "Head");
    SProceduralMoveNode move;
    move.ReadFromProps(block);
    EXPECT_EQ(move.m_fPosX, 4.0f);
    EXPECT_EQ(move.m_fPosY, 0.0f);
    EXPECT_EQ(move.m_fEndTime, 0.25f);
    EXPECT_EQ(move.m_idNode, CStrId("Head"));
}

// Equality covers what a track is told to do, not how far it has got: the state and the source
// block are left out and names compare without case, but a different blend-out time makes two
// tracks unequal.
TEST(LookAtTargetTrack, ReaderAndEquality) {
    CProps block;
    block.SetString(CRntString("Node"), "Head");
    block.SetString(CRntString("Target"), "Player");
    block.SetFloat(CRntString("Offset Y"), 3.0f);
    block.SetFloat(CRntString("Blend In Time"), 0.5f);
    block.SetInt(CRntString("Angle Up"), 2);
    block.SetFloat(CRntString("Angle Front"), 4.0f);  // not an int: 0
    SLookAtTargetTrack track;
    track.ReadFromProps(block);
    // The track keeps the address of the block it was read from, so this pointer is good only
    // while the block lives.
    EXPECT_EQ(track.m_pSource, &block);
    EXPECT_EQ(track.m_fOffsetY, 3.0f);
    EXPECT_EQ(track.m_iAngleUp, 2);
    EXPECT_EQ(track.m_iAngleFront, 0);
    SLookAtTargetTrack other = track;
    other.m_sNode = "HEAD";
    other.m_sTarget = "player";
    other.m_iState = SLookAtTargetTrack::E_STATE_FULL;
    other.m_pSource = nullptr;
    EXPECT_TRUE(other == track);
    other.m_fBlendOutTime = 1.0f;
    EXPECT_FALSE(other == track);
}

// ---- Over the world

// "relax" (no animation file) keeps looking at ranges of the track. A block
// leaves the values it does not hold as the track had them, so each sets its own.
const char* const kLookClass = R"(
class Hero
anim relax 90 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Look At Target"
range 10 19
prop Node s Head
prop Target s Player
prop "Offset Y" f 1
prop "Blend In Time" f 0.5
prop "Blend Out Time" f 0.2
prop "Angle Front" i 2
range 30 39
prop Node s Head
prop Target s Player
prop "Offset Y" f 1
prop "Blend In Time" f 0.5
prop "Blend Out Time" f 0.2
prop "Angle Front" i 2
range 50 59
prop Node s Eye
prop Target s Point1
prop "Offset Y" f 0
prop "Blend In Time" f 0
range 60 69
prop Node s Ear
prop Target s Ally
prop "Offset Y" f 0
prop "Blend In Time" f 0
range 70 79
prop Node s Nose
prop Target s Nobody
prop "Offset Y" f 0
prop "Blend In Time" f 0
range 80 84
prop Node s DC_Floor
prop Target s Beacon
prop "Offset Y" f 0
prop "Blend In Time" f 0
prop "Blend Out Time" f 0
prop "Angle Front" i 0
prop "Angle Up" i 1
)";

// Drives the updater by hand: a test sets the action's frame, runs one update and looks at the
// tracks or node matrices that result.
class ModelTracksTest : public ModelWorld {
protected:
    void TearDown() override {
        // The entities go while the base fixture's world is still up. The registry only points at
        // them and deletes nothing itself.
        for (CEntity* pEntity : m_Owned) base::mem::Delete(pEntity);
        ModelWorld::TearDown();
    }
    // The name is also the registry key. A second entity of the same name would take over the
    // registry entry, while m_Owned would still hold both for deletion.
    CEntity* MakeEntity(const char* szName, const CVector3D& vPosition) {
        CEntity* pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
        pEntity->StorePosition(vPosition);
        m_Owned.push_back(pEntity);
        m_Registry.m_Entities[szName] = pEntity;
        return pEntity;
    }
    // One update at the frame of the current action.
    void UpdateAtFrame(int iFrame, float fStep) {
        // Frames run at 30 per second, and the extra 0.001 s puts the time just inside the frame
        // so that rounding cannot drop it into the one before. Frame 12 becomes 0.401 s, which is
        // 12.03 frames.
        m_pAnim->SetActionTime(float(iFrame) / 30.0f + 0.001f, false);
        // The step feeds the blend timers and need not match the distance between frames, so a
        // test can jump from frame 22 to frame 31 in a step of 0.1 s.
        m_pUpdater->Update(fStep);
    }
    // Searches by node name alone and gives the first match. Ask again after an update, since an
    // update can take the track off the list.
    const SLookAtTargetTrack* Listed(const char* szNode) const {
        for (const SLookAtTargetTrack& track : m_pUpdater->GetLookAtTracks()) {
            if (track.m_sNode.Equals(szNode)) return &track;
        }
        return nullptr;
    }
    // Call this only once a model is loaded, since every step goes through the result of the one
    // before.
    engine::render::CRenderModel* RenderModel() const {
        return static_cast<engine::render::CRenderModel*>(
            m_pUpdater->GetModel()->GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
    }

    // Emptied of its entities by TearDown, so a test must not delete one of these itself.
    std::vector<CEntity*> m_Owned;
};

TEST_F(ModelTracksTest, CharacterClassLookAtBlendsInHoldsAndBlendsOut) {
    MakeHeroWithUpdater(kLookClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    // The entity is registered as "Player1", so the track's target "Player" can only be met
    // through the registry's player, not by a search for the name.
    m_Registry.m_pPlayer = MakeEntity("Player1", CVector3D(1.0f, 2.0f, 3.0f));
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);

    UpdateAtFrame(12, 0.25f);
    ASSERT_EQ(m_pUpdater->GetLookAtTracks().GetCount(), 1);
    const SLookAtTargetTrack* pHead = Listed("Head");
    ASSERT_NE(pHead, nullptr);
    EXPECT_EQ(pHead->m_iState, SLookAtTargetTrack::E_STATE_BLENDING_IN);
    EXPECT_FLOAT_EQ(pHead->m_fBlendInTimer, 0.25f);  // half of its 0.5 s
    EXPECT_EQ(pHead->m_iAngleFront, 2);
    EXPECT_FLOAT_EQ(m_pUpdater->GetLookAtTarget(*pHead).y, 3.0f);  // "Player" is the player, plus the offset
    UpdateAtFrame(13, 0.5f);
    // The timer has run 0.25 + 0.5 = 0.75 s, past the blend-in time of 0.5 s.
    EXPECT_EQ(Listed("Head")->m_iState, SLookAtTargetTrack::E_STATE_FULL);

    // The range ends: blending out.
    UpdateAtFrame(22, 0.1f);
    EXPECT_EQ(Listed("Head")->m_iState, SLookAtTargetTrack::E_STATE_BLENDING_OUT);
    // Frame 22 is past the range's last frame, 19. The step covers half of the 0.2 s blend-out, so
    // the track is still listed.
    EXPECT_NEAR(Listed("Head")->m_fBlendOutTimer, 0.1f, 1e-5f);
    // An equal range starts while it blends out: back to blending in, no second track.
    UpdateAtFrame(31, 0.1f);
    ASSERT_EQ(m_pUpdater->GetLookAtTracks().GetCount(), 1);
    EXPECT_EQ(Listed("Head")->m_iState, SLookAtTargetTrack::E_STATE_BLENDING_IN);
    // The blend-in timer starts again from zero and holds just this step of 0.1 s; nothing is
    // carried over from the half-finished blend-out.
    EXPECT_NEAR(Listed("Head")->m_fBlendInTimer, 0.1f, 1e-5f);

    // Ended after its blend-out: the track leaves the list.
    UpdateAtFrame(42, 0.1f);
    // The two steps after the range add up to 0.25 s, more than the blend-out time of 0.2 s.
    UpdateAtFrame(43, 0.15f);
    EXPECT_EQ(m_pUpdater->GetLookAtTracks().GetCount(), 0);

    // The same range again (the action came round): the look-at starts again.
    UpdateAtFrame(32, 0.1f);
    ASSERT_EQ(m_pUpdater->GetLookAtTracks().GetCount(), 1);
    EXPECT_EQ(Listed("Head")->m_iState, SLookAtTargetTrack::E_STATE_BLENDING_IN);
}

TEST_F(ModelTracksTest, TargetsArePlayerPointEntityOrOrigin) {
    MakeHeroWithUpdater(kLookClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    MakeEntity("Ally", CVector3D(7.0f, 8.0f, 9.0f));
    CScenario scenario(CRntString("LevelA"), CRntString("RoomA"));
    auto* pPoint = base::mem::New<SLandmark>(base::mem::E_ALLOC_LOGIC);
    pPoint->m_sName = "Point1";
    pPoint->m_vPosition = CVector3D(4.0f, 5.0f, 6.0f);
    ASSERT_TRUE(scenario.AddLandmark(pPoint));
    m_Registry.m_pScenario = &scenario;
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    // Each frame lies in a different range, so each row takes another way to a target: the player,
    // a landmark of the scenario, a registered entity, and a name nothing bears, which falls back
    // to the origin.
    const struct {
        int iFrame;
        const char* szNode;
        CVector3D vTarget;
    } aCases[] = {
        {12, "Head", CVector3D(0.0f, 1.0f, 0.0f)},  // no player: the origin, plus the offset
        {52, "Eye", CVector3D(4.0f, 5.0f, 6.0f)},
        {62, "Ear", CVector3D(7.0f, 8.0f, 9.0f)},
        {72, "Nose", CVector3D(0.0f, 0.0f, 0.0f)},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szNode);
        UpdateAtFrame(c.iFrame, 0.1f);
        const SLookAtTargetTrack* pTrack = Listed(c.szNode);
        ASSERT_NE(pTrack, nullptr);
        const CVector3D vTarget = m_pUpdater->GetLookAtTarget(*pTrack);
        EXPECT_FLOAT_EQ(vTarget.x, c.vTarget.x);
        EXPECT_FLOAT_EQ(vTarget.y, c.vTarget.y);
        EXPECT_FLOAT_EQ(vTarget.z, c.vTarget.z);
        // Blend times of 0: the new track is at full weight at once.
        if (std::string(c.szNode) != "Head") {
            // "Head" is left out because its blend-in takes 0.5 s and the step of 0.1 s leaves it
            // partway.
            EXPECT_EQ(pTrack->m_iState, SLookAtTargetTrack::E_STATE_FULL);
        }
    }
    // The registry outlives the local scenario, so the pointer is cleared before the scenario is
    // destroyed.
    m_Registry.m_pScenario = nullptr;
}

TEST_F(ModelTracksTest, LookAtTurnsTheModelNodeTowardItsTargetAndGivesItBack) {
    MakeHeroWithUpdater(kLookClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    const CStrId node("DC_Floor");
    engine::render::CRenderModel* pRender = RenderModel();
    ASSERT_NE(pRender, nullptr);
    // The node's world position, then a target straight along +z from it.
    UpdateAtFrame(0, 0.1f);
    CMatrix4x4 m;
    // Frame 0 lies before the first range, so this is the node's place with no look-at acting on
    // it.
    ASSERT_TRUE(m_pUpdater->GetNodeMatrix(node, m));
    const CVector3D vNode = m.GetTranslation();
    // An offset along z alone makes the wanted direction exactly (0, 0, 1), wherever the node
    // itself stands.
    MakeEntity("Beacon", vNode + CVector3D(0.0f, 0.0f, 100.0f));

    // Range 80 to 84: the node's x axis (code 0) at the beacon, y (code 1) up.
    UpdateAtFrame(82, 0.1f);
    ASSERT_NE(Listed("DC_Floor"), nullptr);
    // Starts as the opposite of the expected answer, so a call that left it unwritten would fail
    // the check below.
    bool bAnimated = true;
    ASSERT_TRUE(pRender->IsNodeAnimated(node, bAnimated));
    EXPECT_FALSE(bAnimated);
    // In the world the node's x row points along +z and its y row stays up.
    ASSERT_TRUE(m_pUpdater->GetNodeMatrix(node, m));
    // Elements 0 to 2 are the x row, and element 5 is the y part of the y row. With a blend-in of
    // 0 s a single update already gives the full turn; a longer blend would leave these values
    // partway.
    EXPECT_NEAR(m.m_af[0], 0.0f, 1e-4f);
    EXPECT_NEAR(m.m_af[1], 0.0f, 1e-4f);
    EXPECT_NEAR(m.m_af[2], 1.0f, 1e-4f);
    EXPECT_NEAR(m.m_af[5], 1.0f, 1e-4f);
    // Posed, it keeps its place under the root.
    pRender->ForceUpdate(0.0f);
    const CMatrix4x4* pPosed = pRender->GetPose().Find(node);
    ASSERT_NE(pPosed, nullptr);
    // The look-at may change the node's rotation but not its offset, so the -50 in y must still be
    // there.
    EXPECT_NEAR(pPosed->GetTranslation().y, -50.0f, 1e-4f);

    // The range is over and its blend-out of 0 s ends at once: the node follows its animation again.
    UpdateAtFrame(86, 0.1f);
    EXPECT_EQ(Listed("DC_Floor"), nullptr);
    ASSERT_TRUE(pRender->IsNodeAnimated(node, bAnimated));
    EXPECT_TRUE(bAnimated);
}

TEST_F(ModelTracksTest, ProceduralMovePullsTheNodeAndGivesItBack) {
    MakeHeroWithUpdater(kLookClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    CProps block;
    block.SetFloat(CRntString("PosX"), 40.0f);
    block.SetFloat(CRntString("PosY"), 20.0f);
    block.SetFloat(CRntString("InitTime"), 0.5f);
    block.SetFloat(CRntString("Time"), 1.0f);
    block.SetFloat(CRntString("EndTime"), 0.5f);
    block.SetString(CRntString("Node"), "DC_Floor");
    // The call is static and finds the updater through the entity's registered name. An unknown
    // name gives false, and the count of 1 below shows that only the second call added a move.
    EXPECT_FALSE(CModelUpdaterComponent::ProceduralNodeMove(CRntString("Nobody"), block));
    ASSERT_TRUE(CModelUpdaterComponent::ProceduralNodeMove(CRntString("Hero"), block));
    ASSERT_EQ(m_pUpdater->GetProceduralMoveNodes().GetCount(), 1);

    auto* pRender = static_cast<engine::render::CRenderModel*>(
        m_pUpdater->GetModel()->GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
    ASSERT_NE(pRender, nullptr);
    const CStrId node("DC_Floor");
    // The action has no animation file: the node's animated transform is the identity.
    const struct {
        float fStep;
        float fWeight;
    } aSteps[] = {{0.25f, 0.5f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 0.5f}};
    // The elapsed times come to 0.25, 0.75, 1.25 and 1.75 s: one in the pull-in, two in the hold
    // and one in the release. At weight 0.5 the node stands at (20, 10), half of PosX and PosY.
    // The release step comes from a previous time inside the hold, so it does not keep full weight
    // as a jump from the pull-in would.
    for (const auto& s : aSteps) {
        m_pUpdater->Update(s.fStep);
        // Reading the list's head relies on the move still being there, which holds because these
        // steps stay below the total of 2.0 s.
        SCOPED_TRACE(m_pUpdater->GetProceduralMoveNodes().GetHead()->m_value.m_fElapsed);
        CMatrix4x4 m;
        ASSERT_TRUE(m_pUpdater->GetNodeMatrix(node, m));
        EXPECT_NEAR(m.GetTranslation().x, 40.0f * s.fWeight, 1e-4f);
        EXPECT_NEAR(m.GetTranslation().y, 20.0f * s.fWeight, 1e-4f);
        bool bAnimated = true;
        ASSERT_TRUE(pRender->IsNodeAnimated(node, bAnimated));
        EXPECT_FALSE(bAnimated);
    }
    // 1.75 + 0.3 = 2.05 s is past the total of 2.0 s, so this one update both removes the move and
    // hands the node back to its animation.
    m_pUpdater->Update(0.3f);
    EXPECT_EQ(m_pUpdater->GetProceduralMoveNodes().GetCount(), 0);
    bool bAnimated = false;
    ASSERT_TRUE(pRender->IsNodeAnimated(node, bAnimated));
    EXPECT_TRUE(bAnimated);

    // An EndTime of 0 ends the move once the hold is over; a node the model lacks runs its phases.
    block.SetFloat(CRntString("EndTime"), 0.0f);
    // The block keeps its other values, so InitTime and Time still make 0.5 + 1.0 = 1.5 s.
    block.SetString(CRntString("Node"), "Wing");
    m_pUpdater->AddProceduralMoveNode(block);
    m_pUpdater->Update(1.5f);
    // The elapsed time now equals the end of the hold, and the move is still listed. It leaves
    // only once the time is past that point, as the next 0.01 s shows.
    EXPECT_EQ(m_pUpdater->GetProceduralMoveNodes().GetCount(), 1);
    m_pUpdater->Update(0.01f);
    EXPECT_EQ(m_pUpdater->GetProceduralMoveNodes().GetCount(), 0);
}

// ---- Script methods

class ModelScriptTest : public ModelWorld {
protected:
    void SetUp() override {
        ModelWorld::SetUp();
        // The rows must be in the table before a test can dispatch to them. TearDown takes them
        // out again, so the next test's registration starts from the same state.
        ASSERT_TRUE(RegisterScriptMethodRows(GetModelUpdaterScriptMethodRows(), GetModelUpdaterScriptMethodRowCount()));
    }
    void TearDown() override {
        UnregisterScriptMethodRows(GetModelUpdaterScriptMethodRows());
        ModelWorld::TearDown();
    }
    // The class source holds no actions or tracks, so what the updater does in these tests comes
    // from the script calls.
    void MakeScripted() {
        MakeHeroWithUpdater(kPlainClass);
        m_pScript = static_cast<CScriptComponent*>(AddComponent("CScriptComponent", "SCRIPT"));
        ASSERT_NE(m_pScript, nullptr);
        // MakeHeroWithUpdater has already rebound once, but the script component was added after
        // that.
        Rebind();
    }
    // Runs a script method the way a script would: the values are packed by their letters and the
    // row is chosen by name and letters. Pass values that fit the letters, as the calls below do:
    // a double for "f", an int for "b" and a string for "s".
    template <class... Args>
    int Call(const char* szName, const char* szLetters, Args... values) {
        SScriptCallArgs args;
        std::snprintf(args.m_szLetters, sizeof(args.m_szLetters), "%s", szLetters);
        if (sizeof...(Args) > 0) args.m_values.WriteFormatUnchecked(szLetters, values...);
        // Writing leaves the position behind the last value, so it goes back to the start for the
        // method to read from the first one.
        args.m_values.Seek(0, 0);
        return GetScriptMethodTable().Dispatch(*m_pScript, szName, &args, nullptr);
    }
    static constexpr const char* kPlainClass = "class Hero\n";
    CScriptComponent* m_pScript = nullptr;
};

TEST_F(ModelScriptTest, MethodsReachTheModelUpdater) {
    MakeScripted();
    // Without a model the methods do nothing.
    EXPECT_EQ(Call("GetLightGroup", ""), 0);
    Call("SetLightGroup", "f", 3.7);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    // Taken only after LoadModel has succeeded, since the updater has no model to give before
    // that.
    CSkeletalModel* pModel = m_pUpdater->GetModel();
    // The group is cut to an integer; a negative one is ignored.
    Call("SetLightGroup", "f", 3.7);
    // 3.7 loses its fraction rather than being rounded to 4.
    EXPECT_EQ(m_pUpdater->GetLightGroup(), 3);
    Call("SetLightGroup", "f", -2.0);
    EXPECT_EQ(m_pUpdater->GetLightGroup(), 3);
    // HideNode and SetMeshVisible reach the same mesh group, so the second call undoes the first.
    // Both results are read from the model itself.
    Call("HideNode", "s", "Gem1");
    bool bVisible = true;
    ASSERT_TRUE(pModel->GetMeshGroupVisible(CStrId("Gem1"), bVisible));
    EXPECT_FALSE(bVisible);
    Call("SetMeshVisible", "sb", "Gem1", 1);
    ASSERT_TRUE(pModel->GetMeshGroupVisible(CStrId("Gem1"), bVisible));
    EXPECT_TRUE(bVisible);
    // Other letters match no row.
    Call("SetMeshVisible", "s", "Gem1");
    ASSERT_TRUE(pModel->GetMeshGroupVisible(CStrId("Gem1"), bVisible));
    // The group was visible before the call, so a method that ran anyway and took the missing flag
    // as 0 would show here.
    EXPECT_TRUE(bVisible);
    Call("EnableCulling", "b", 0);
    EXPECT_FALSE(pModel->IsCullingEnabled());

    // "LinkModelTo": entity, node, a flag, position, keep-rotation flag, rotation.
    CEntity* pHost = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Host"));
    // The host is built by hand because the world's helpers serve only the hero. Its updater gets
    // the same component name as the hero's and is attached before the cache is refreshed.
    auto* pHostUpdater =
        CreateTypedObjectByName<CModelUpdaterComponent>(CRntString("CModelUpdaterComponent"), base::mem::E_ALLOC_LOGIC);
    pHostUpdater->Setup(CRntString("MODELUPDATER"), 0, 0.0f);
    pHost->AddComponent(pHostUpdater);
    pHost->UpdateComponentCache();
    ASSERT_TRUE(pHostUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    // LinkModelTo is given a name, not a pointer, so the host has to be registered before the link
    // can be made.
    m_Registry.m_Entities["Host"] = pHost;
    Call("LinkModelTo", "ssbfffbfff", "Nobody", "DC_Floor", 0, 0.0, 0.0, 0.0, 1, 0.0, 0.0, 0.0);
    // An entity name that is not registered leaves the model unlinked.
    EXPECT_EQ(m_pUpdater->GetLinkParent(), nullptr);
    Call("LinkModelTo", "ssbfffbfff", "Host", "DC_Floor", 0, 1.0, 2.0, 3.0, 1, 0.0, 0.0, 0.0);
    EXPECT_EQ(m_pUpdater->GetLinkParent(), pHostUpdater);
    Call("UnlinkModel", "");
    EXPECT_EQ(m_pUpdater->GetLinkParent(), nullptr);
    // The link is already undone; with the registry entry gone too, neither still points at the
    // host when it is deleted.
    m_Registry.m_Entities.erase("Host");
    base::mem::Delete(pHost);

    // "UpdateModelComp" places the model at once.
    m_pHero->StorePosition(CVector3D(9.0f, 0.0f, 0.0f));
    // No update runs between the two steps: StorePosition is called on the entity, and this call
    // carries the new position to the scene item, where x is read back as 9.
    Call("UpdateModelComp", "");
    CVector3D v;
    pModel->GetSceneItem()->GetPosition(v);
    EXPECT_EQ(v.x, 9.0f);
}

}  // namespace
