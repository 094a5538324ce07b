// The whips: the record and its texture folders, the scene slot and the hand's
// weapon groups, the "Draw Chain" range with its first hidden frame, the
// trail's rows back in time, and the four characters' choices of chain model
// and trail, the vampire player's tint and the vampire lord's particles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/res/ResManager.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/CurveParticlesEffect.h"
#include "engine/items/effects/TrailEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/effects/RenderEffectCurveModels.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/effects/SceneEffectCurveModels.h"
#include "engine/scene/effects/SceneEffectCurveParticles.h"
#include "engine/scene/effects/SceneEffectTrail.h"
#include "game/components/combat/chain/ChainStartup.h"
#include "game/components/combat/chain/DorwinChainComponent.h"
#include "game/components/combat/chain/IlvaroChainComponent.h"
#include "game/components/combat/chain/MorvaneChainComponent.h"
#include "game/components/combat/chain/VarenChainComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "graphics/models/Model.h"
#include "graphics/res/RenderRes.h"
#include "tests/engine/render/effects/EffectsFixture.h"
#include "tests/game/components/combat/chain/ChainTestWorld.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::items::effect::CTrailEffect;

// The magic with its power set by the test.
class CTestChainMagic : public CMagicComponent {
    // The type is registered because the magic trail test names the class as a string in Make's
    // extra list and then fetches the component back under "MAGIC".
    DECLARE_TYPE(CTestChainMagic, CMagicComponent)
public:
    // Writes the power field directly, so a test can step through the powers without going through
    // an activation; the chain sees the new value at the next update.
    void Force(int32_t iPower) { m_iActivePower = iPower; }
};
DEFINE_TYPE(CTestChainMagic) {}

namespace {

// The search folders on top when each resource was made, by name.
std::vector<std::pair<std::string, std::vector<std::string>>> g_Made;

// Stands in for the render factory: it notes the search folders in force at the moment of
// creation, then hands the same arguments to the real factory, so the resource is still usable.
// The note is taken before Create runs, which keeps g_Made in the order in which the resources
// were asked for.
base::res::CRes* RecordingFactory(base::file::IBuffer* pBuffer, const CStrId& name, uint32_t uTag) {
    std::vector<std::string> folders;
    // The folder names are copied as strings because the search list is a live one: the loads push
    // and pop on it, and a later look would find it changed.
    for (const CStrId& folder : base::res::CResManager::GetInstance()->GetSearchPaths())
        folders.emplace_back(folder.CStr());
    g_Made.emplace_back(name.CStr(), folders);
    return qvapi::res::CRenderRes::Create(pBuffer, name, uTag);
}

class ChainTest : public effects_test::CEffectsTest {
protected:
    void SetUp() override {
        CEffectsTest::SetUp();
        m_World.Start(m_root.string());
        PutParticles("RoomA/flow.bcptl", effects_test::kSteadySource);
    }
    void TearDown() override {
        // Teardown mirrors SetUp: the world started last, under the base fixture's folder, so it
        // stops before the base fixture is taken down.
        m_World.Stop();
        CEffectsTest::TearDown();
    }
    // The hero with the chain class, its record (two nodes) and, for the player chains, a trail.
    void Make(const char* szClass, const std::vector<std::pair<const char*, const char*>>& extra = {},
              const std::vector<const char*>& tail = {}) {
        m_World.MakeHero(szClass, extra);
        // The record is written with no trail, so the first entry of the tail takes the trail's
        // place. The component reads the fields in sequence, which means the tail must follow the
        // order the class expects.
        base::file::CRntFile record = chain_test::CChainWorld::Record("RoomA/link.bcmdl", {"Grip", "Tip"}, nullptr);
        for (const char* szField : tail) {
            // The first character picks the field's type: "#8" writes the integer 8, "~0.25"
            // writes the float 0.25, and anything else, the empty string included, goes in as a
            // string. A name that itself begins with # or ~ can therefore not be passed this way.
            if (szField[0] == '#') {
                record.WriteFormatUnchecked("i", std::atoi(szField + 1));
            } else if (szField[0] == '~') {
                record.WriteFormatUnchecked("f", static_cast<float>(std::atof(szField + 1)));
            } else {
                record.WriteFormatUnchecked("s", szField);
            }
        }
        m_World.SetParams(record);
    }
    // An unchecked cast: call it only after making a hero whose chain class derives from
    // CPlayerChainComponent. The result belongs to the current hero, so fetch it again after
    // another Make.
    CPlayerChainComponent* Player() const { return static_cast<CPlayerChainComponent*>(m_World.m_pChain); }
    // The trail's grid applied; the point of a chain column and row.
    static CVector3D TrailPoint(CTrailEffect* pTrail, int iColumn, int iRow) {
        pTrail->GetTrail()->Update(1.0f / 30.0f);
        CMatrix4x4 m;
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and so cannot
        // stand in a function that returns one. On a failed lookup the test is marked failed and
        // the caller still gets a point from the untouched matrix.
        EXPECT_TRUE(pTrail->GetTrail()->GetRenderModel()->GetNodeMatrix(
            CStrId(chain_test::TrailDummy(iColumn, iRow).c_str()), m));
        return m.GetTranslation();
    }
    // The tip in the swing at the time.
    CVector3D TipAt(float fTime) const {
        CMatrix4x4 m;
        CVector3D v;
        // The time is in seconds, so callers divide the frame by 30: frame 12 is 0.4. The sample
        // is independent of the frame the world was last moved to, which lets a test ask for
        // moments in the past.
        EXPECT_TRUE(m_World.m_pAnim->GetActionNodeTransform(CRntString("swing"), CStrId("Tip"), fTime, m, v));
        return m.GetTranslation();
    }

    chain_test::CChainWorld m_World;
};

// Walks one chain through three ranges and the gaps between them, in rising frame order, so each
// case starts from the state the case before it left. The trail may show on a frame where the
// links are still hidden: at frame 10 it is drawn alone, and at 11 the two are drawn together.
TEST_F(ChainTest, ARangeHidesItsFirstFrameAndTheTrailFollowsDrawTrail) {
    Make("CPlayerChainComponent", {}, {"RoomA/trail.bcmdl"});
    CPlayerChainComponent* pChain = Player();
    ASSERT_NE(pChain->GetChainModel(), nullptr);
    ASSERT_NE(pChain->GetTrail(), nullptr);
    struct SCase {
        int iFrame;
        bool bChain;
        bool bTrail;
    };
    // 10 to 20 with a trail, 24 to 26 without, 54 to 56 with an empty block (no trail).
    const SCase aCases[] = {{9, false, false},  {10, false, true},  {11, true, true},  {20, true, true},
                            {21, false, false}, {24, false, false}, {25, true, false}, {26, true, false},
                            {27, false, false}, {54, false, false}, {55, true, false}};
    for (const SCase& c : aCases) {
        m_World.UpdateAt(c.iFrame);
        EXPECT_EQ(pChain->GetChainModel()->IsVisible(), c.bChain) << c.iFrame;
        EXPECT_EQ(pChain->GetTrail()->IsVisible(), c.bTrail) << c.iFrame;
    }
    // The curve follows the animation's nodes.
    m_World.UpdateAt(12);
    CMatrix4x4 m;
    // Curve points follow the record's node order, so point 1 is "Tip" and point 0 is "Grip". The
    // tip is compared exactly because both sides come from the same animation at 12 / 30 = 0.4 s;
    // the literal heights and offsets get a small tolerance.
    pChain->GetChainModel()->GetCurveNodeMatrix(1, m);
    EXPECT_EQ(m.GetTranslation(), TipAt(12.0f / 30.0f));
    EXPECT_NEAR(m.GetTranslation().y, 0.2f, 1e-4f);
    pChain->GetChainModel()->GetCurveNodeMatrix(0, m);
    EXPECT_NEAR(m.GetTranslation().x, -3.0f, 1e-4f);
    // Switching off hides both at once; switching on shows nothing until the next update.
    pChain->SetEnabled(false);
    EXPECT_FALSE(pChain->GetChainModel()->IsVisible());
    EXPECT_FALSE(pChain->GetTrail()->IsVisible());
    pChain->SetEnabled(true);
    EXPECT_FALSE(pChain->GetChainModel()->IsVisible());
    pChain->SetVisible(false);
    EXPECT_FALSE(pChain->GetChainModel()->IsRenderable());
    EXPECT_FALSE(pChain->GetTrail()->IsRenderable());
}

// Rows 1 to 4 sample the animation calc / 4 apart, calc being 0.1 s (a float
// "Trail Calculation Time" replaces it, an integer does not) and at most the
// time since the range began.
TEST_F(ChainTest, TrailRowsGoBackInTimeOverTheCalculationTime) {
    Make("CPlayerChainComponent", {}, {"RoomA/trail.bcmdl"});
    CTrailEffect* pTrail = Player()->GetTrail();
    struct SCase {
        int iFrame;
        float fCalc;
    };
    // Each expected time is the smaller of the calculation time and the time since the range
    // began. Frame 10 opens its range, giving 0; frame 12 is two frames in, giving 2 / 30 = 0.067;
    // frame 16 is 0.2 s in and is held to 0.1. In the range with the longer time, frame 35 is
    // still at 5 / 30 = 0.167, while frame 38 would reach 0.267 and is held to 0.2. Frame 45 is
    // back at 0.1.
    const SCase aCases[] = {{10, 0.0f}, {12, 2.0f / 30.0f}, {16, 0.1f}, {35, 5.0f / 30.0f}, {38, 0.2f}, {45, 0.1f}};
    for (const SCase& c : aCases) {
        m_World.UpdateAt(c.iFrame);
        const float t = static_cast<float>(c.iFrame) / 30.0f;
        for (int r = 1; r < 5; ++r) {
            const CVector3D p = TrailPoint(pTrail, 1, r);
            // Worked for frame 16, where t is 0.533 and the calculation time 0.1: row 1 lies 0.025
            // s back at 0.508, and row 4 lies the full 0.1 s back at 0.433. For frame 10 the four
            // rows collapse onto the present.
            EXPECT_NEAR(p.y, TipAt(t - static_cast<float>(r) * c.fCalc * 0.25f).y, 2e-3f) << c.iFrame << " " << r;
        }
        // Row 0 is the live skeleton now.
        CVector3D vNow;
        // Read from the model updater and compared exactly, since row 0 is copied from the
        // skeleton as it stands and not sampled from the animation like the rows behind it.
        ASSERT_TRUE(m_World.m_pUpdater->GetNodePosition(vNow, CStrId("Tip")));
        EXPECT_EQ(TrailPoint(pTrail, 1, 0), vNow);
    }
}

// Two nodes: columns 2 and 3 ask for the empty name, keeping column 1's point in row 0 and
// the identity's in the rows behind; the curve has its two points only.
TEST_F(ChainTest, ColumnsPastTheNodesKeepThePointBeforeOrTheOrigin) {
    Make("CPlayerChainComponent", {}, {"RoomA/trail.bcmdl"});
    CTrailEffect* pTrail = Player()->GetTrail();
    EXPECT_EQ(Player()->GetChainModel()->GetPointCount(), 2);
    // Frame 10 opens the range and frame 14 is 4 / 30 = 0.133 s into it, past the 0.1 s
    // calculation time, so the rows behind row 0 are spread over their full span when the spare
    // columns are checked.
    m_World.UpdateAt(10);
    m_World.UpdateAt(14);
    const CVector3D vTip = TrailPoint(pTrail, 1, 0);
    for (int c = 2; c < 4; ++c) {
        EXPECT_EQ(TrailPoint(pTrail, c, 0), vTip) << c;
        for (int r = 1; r < 5; ++r) EXPECT_EQ(TrailPoint(pTrail, c, r), CVector3D(0.0f, 0.0f, 0.0f)) << c << r;
    }
}

TEST_F(ChainTest, RecordsAccumulateNodesAndEndEarlyWithoutHarm) {
    Make("CPlayerChainComponent", {}, {"RoomA/trail.bcmdl"});
    CPlayerChainComponent* pChain = Player();
    EXPECT_EQ(pChain->GetModelFileName(), CRntString("RoomA/link.bcmdl"));
    // The cap of 16 and the spacing of 0.5 come from the Record helper, as Make passes neither.
    EXPECT_EQ(pChain->GetMaxLinks(), 16);
    EXPECT_EQ(pChain->GetLinkSpacing(), 0.5f);
    // A second record rebuilds the items; its names add to the first's.
    base::file::CRntFile again =
        chain_test::CChainWorld::Record("RoomA/link.bcmdl", {"Tip", "Grip"}, "RoomA/trail.bcmdl");
    // The nodes come in the opposite order to the first record, so appending can be told from
    // replacing: the list becomes Grip, Tip, Tip, Grip, and index 2 is "Tip". Repeated names are
    // kept, and the rebuilt curve has a point for each of the four.
    m_World.SetParams(again);
    ASSERT_EQ(pChain->GetControlNodes().GetCount(), 4u);
    EXPECT_EQ(pChain->GetControlNodes()[2], CStrId("Tip"));
    EXPECT_EQ(pChain->GetChainModel()->GetPointCount(), 4);
    EXPECT_FALSE(pChain->GetChainModel()->IsVisible());

    // A record of the link name only: no nodes, a trail of no name; the frame does no harm.
    base::file::CRntFile shortRecord;
    shortRecord.WriteFormatUnchecked("s", "RoomA/link.bcmdl");
    // A fresh hero is needed here, because names add up from record to record and the old
    // component would still hold its four.
    m_World.MakeHero("CPlayerChainComponent");
    CPlayerChainComponent* pShort = Player();
    m_World.SetParams(shortRecord);
    EXPECT_EQ(pShort->GetControlNodes().GetCount(), 0u);
    EXPECT_EQ(pShort->GetMaxLinks(), 0);
    // Two updates, so that both the range's hidden first frame and the frame that would draw the
    // links run with an empty node list.
    m_World.UpdateAt(10);
    m_World.UpdateAt(11);
    // A negative count reads no names.
    base::file::CRntFile negative;
    // The fields are the link name, the cap, the spacing, the node count and one node name. With a
    // count of -3 the loop over names does not run, so "Grip" stays unread and the list stays
    // empty.
    negative.WriteFormatUnchecked("sifis", "RoomA/link.bcmdl", 4, 1.0f, -3, "Grip");
    m_World.SetParams(negative);
    EXPECT_EQ(pShort->GetControlNodes().GetCount(), 0u);
}

TEST_F(ChainTest, SceneIndexPlacesTheItemsAndWeaponNodesStayUnique) {
    struct SCase {
        int32_t iIdx;
        int iSlot;
    };
    // A negative index is stored as given but places the items in slot 0: -5 reads back as -5
    // while both items sit in 0. An index of 3 is used unchanged.
    for (const SCase& c : {SCase{-5, 0}, SCase{3, 3}}) {
        m_World.MakeHero("CPlayerChainComponent");
        // The index goes in before the record, since the record is what builds the link model and
        // the trail that are then checked for their slot.
        m_World.SendSet("SetSceneIdx", "i", nullptr, c.iIdx);
        EXPECT_EQ(m_World.m_pChain->GetSceneIdx(), c.iIdx);
        base::file::CRntFile record =
            chain_test::CChainWorld::Record("RoomA/link.bcmdl", {"Grip", "Tip"}, "RoomA/trail.bcmdl");
        m_World.SetParams(record);
        EXPECT_EQ(Player()->GetChainModel()->GetSceneSlot(), c.iSlot) << c.iIdx;
        EXPECT_EQ(Player()->GetTrail()->GetSceneSlot(), c.iSlot) << c.iIdx;
    }
    // Adding the same name twice counts as handled both times, yet the list keeps one entry.
    // Callers therefore cannot tell a repeat from the return value.
    EXPECT_EQ(m_World.SendSet("AddPrimaryWeaponNode", "s", "Sword", 0), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_World.SendSet("AddPrimaryWeaponNode", "s", "Sword", 0), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_World.m_pChain->GetPrimaryWeaponNodes().GetCount(), 1);
    // Hiding works on the registered names alone: "Sword" goes, while the whip's own group on the
    // same model stays shown.
    m_World.m_pChain->HideNodes();
    EXPECT_FALSE(m_World.GroupShown("Sword"));
    EXPECT_TRUE(m_World.GroupShown("OB_Varen_whip"));
    m_World.m_pChain->ShowNodes();
    EXPECT_TRUE(m_World.GroupShown("Sword"));
    // The animation events 160 and 159 reach them through the callbacks component.
    auto* pCallbacks =
        CreateTypedObjectByName<CCallbacksComponent>(CRntString("CCallbacksComponent"), base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(pCallbacks, nullptr);
    pCallbacks->Setup(CRntString("CALLBACKS"), 0, 0.0f);
    m_World.m_pHero->AddComponent(pCallbacks);
    // The callbacks component joins a hero that is already built, so the component cache is
    // refreshed before the first event is sent.
    m_World.m_pHero->UpdateComponentCache();
    // Event 160 hides and 159 shows. The hiding event comes first because ShowNodes has just left
    // "Sword" visible, so each of the two events has a change to make.
    for (const auto& [iId, bShown] : {std::pair{160, false}, std::pair{159, true}}) {
        CProps event;
        event.SetInt(CRntString("ID"), iId);
        pCallbacks->OnCallback(event);
        EXPECT_EQ(m_World.GroupShown("Sword"), bShown) << iId;
    }
}

// A link name without "/" pushes no folder; a trail name without "/" pushes
// "textures/"; a name's folder is pushed with "textures/" after it; the
// vampire lord's particles search the engine's folders; all are popped.
TEST_F(ChainTest, TextureFoldersArePushedAroundEachLoad) {
    // This class is used because its record names a link model, a trail and particles, which puts
    // the three kinds of load into one SetParams.
    m_World.MakeHero("CMorvaneChainComponent");
    // Installed after the hero is made, and the list is cleared as well, so that the hero's own
    // resources do not appear among the recorded ones.
    base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER, &RecordingFactory);
    g_Made.clear();
    base::file::CRntFile first = chain_test::CChainWorld::Record("RoomA/link.bcmdl", {"Grip"}, "trail.bcmdl");
    first.WriteFormatUnchecked("s", "RoomA/flow.bcptl");
    m_World.SetParams(first);
    base::file::CRntFile second = chain_test::CChainWorld::Record("link.bcmdl", {"Grip"}, "RoomA/trail.bcmdl");
    second.WriteFormatUnchecked("s", "RoomA/flow.bcptl");
    m_World.SetParams(second);
    using TFolders = std::vector<std::string>;
    // Two records name six resources but five are made: "RoomA/flow.bcptl" is in both and is
    // created once. "RoomA/link.bcmdl" and "link.bcmdl" count as different resources, since the
    // full name is what identifies them. The order is part of the comparison.
    const std::vector<std::pair<std::string, TFolders>> expected = {
        {"RoomA/link.bcmdl", {"RoomA/textures/"}},
        {"trail.bcmdl", {"textures/"}},
        {"RoomA/flow.bcptl", {"system/engine/models/textures/", "system/fx/textures/"}},
        {"link.bcmdl", {}},
        {"RoomA/trail.bcmdl", {"RoomA/textures/"}},
    };
    EXPECT_EQ(g_Made, expected);
    EXPECT_TRUE(base::res::CResManager::GetInstance()->GetSearchPaths().IsEmpty());
}

// Adds the second link model and second trail to the fixture, and reads the look in two separate
// places: what is drawn in the scene, and which mesh groups the hand shows. The two can disagree
// for a frame, so the tests check them apart.
class VarenChainTest : public ChainTest {
protected:
    // The Varen record's tail: the second link model, its cap and spacing, the second trail.
    void MakeVaren(const std::vector<std::pair<const char*, const char*>>& extra) {
        Make("CVarenChainComponent", extra, {"RoomA/trail.bcmdl", "link.bcmdl", "#8", "~0.25", "trail.bcmdl"});
        m_pVaren = static_cast<CVarenChainComponent*>(m_World.m_pChain);
        // A fatal check in a helper leaves only the helper, not the test that called it;
        // PreBeginPlay is then skipped, though the test is already marked as failed.
        ASSERT_NE(m_pVaren->GetSecondChainModel(), nullptr);
        ASSERT_NE(m_pVaren->GetSecondTrail(), nullptr);
        m_pVaren->PreBeginPlay();
    }
    // Which pair is drawn: 1 the base, 2 the second, 0 none.
    int DrawnPair() const {
        // A pair counts as drawn when its links and its trail are both visible, so links without a
        // trail give 0. The check below forbids both link models at once; a leftover base trail
        // beside the second pair does not show in the result, so a test that cares must look at
        // that trail itself.
        const bool bBase = m_pVaren->GetChainModel()->IsVisible() && m_pVaren->GetTrail()->IsVisible();
        const bool bSecond = m_pVaren->GetSecondChainModel()->IsVisible() && m_pVaren->GetSecondTrail()->IsVisible();
        EXPECT_FALSE(m_pVaren->GetChainModel()->IsVisible() && m_pVaren->GetSecondChainModel()->IsVisible());
        return bBase ? 1 : (bSecond ? 2 : 0);
    }
    bool StandardGroupsShown() const {
        // True needs all three Varen groups, while a single Dorwin group is enough for the other
        // side, and exactly one side must hold. A half-finished swap thus fails: with one Varen
        // group hidden and no Dorwin group shown, both are false and EXPECT_NE reports it.
        const bool bVaren = m_World.GroupShown("OB_Varen_whip") && m_World.GroupShown("OB_Varen_whipfinal") &&
                            m_World.GroupShown("OB_Varen_whipxx01");
        const bool bDorwin = m_World.GroupShown("OB_Dorwin_whip") || m_World.GroupShown("OB_Dorwin_whipfinal");
        EXPECT_NE(bVaren, bDorwin);
        return bVaren;
    }
    // Set by MakeVaren; DrawnPair dereferences it, so it must not be called before.
    CVarenChainComponent* m_pVaren = nullptr;
};

TEST_F(VarenChainTest, TheChainItemSwapsTheLookFromTheNextFrame) {
    MakeVaren({{"CInventoryComponent", "INVENTORY"}, {"CVarenAttackComponent", "ATTACK"}});
    auto* pInventory = static_cast<CInventoryComponent*>(m_World.Get("INVENTORY"));
    pInventory->SetItemAmount(CRntString("ITEM_VAREN_CHAIN"), 0.0f, false);
    EXPECT_TRUE(StandardGroupsShown());
    m_World.UpdateAt(10);
    // Frame 10 opens the range with its links hidden, so DrawnPair would give 0 there; frame 11 is
    // the first that can show a pair.
    m_World.UpdateAt(11);
    EXPECT_EQ(DrawnPair(), 1);
    EXPECT_TRUE(StandardGroupsShown());
    // The item arrives: this frame still draws the base pair, the hand swaps at once.
    pInventory->SetItemAmount(CRntString("ITEM_VAREN_CHAIN"), 1.0f, false);
    m_World.UpdateAt(12);
    EXPECT_EQ(DrawnPair(), 1);
    EXPECT_FALSE(StandardGroupsShown());
    m_World.UpdateAt(13);
    EXPECT_EQ(DrawnPair(), 2);
    EXPECT_FALSE(m_pVaren->IsStandardWhip());
    EXPECT_FALSE(m_pVaren->GetTrail()->IsVisible());
}

// A hero with an attack but no inventory component is not treated like one whose item amount is 0:
// the amount of 0 in the test above keeps the base pair, whereas here the second pair is drawn.
TEST_F(VarenChainTest, AnAttackWithoutInventoryDrawsTheSecondPair) {
    MakeVaren({{"CVarenAttackComponent", "ATTACK"}});
    m_World.UpdateAt(10);
    m_World.UpdateAt(11);
    EXPECT_EQ(DrawnPair(), 2);
    EXPECT_FALSE(StandardGroupsShown());
}

// Without an attack the game blackboard's "PLAYER_INVENTORY" decides; without the section, the base pair.
TEST_F(VarenChainTest, WithoutAnAttackTheStoredInventoryDecides) {
    MakeVaren({});
    m_World.UpdateAt(10);
    m_World.UpdateAt(11);
    EXPECT_EQ(DrawnPair(), 1);
    CGameManager::Get().GetGameBlackboard().SetFloat(CRntString("PLAYER_INVENTORY"), CRntString("ITEM_VAREN_CHAIN"),
                                                     2.0f);
    // SetVisible chooses the look anew, so the flag and the hand's groups change here without an
    // update. The drawn pair follows at the next frame.
    m_pVaren->SetVisible(true);
    EXPECT_FALSE(m_pVaren->IsStandardWhip());
    EXPECT_FALSE(StandardGroupsShown());
    m_World.UpdateAt(12);
    EXPECT_EQ(DrawnPair(), 2);
}

TEST_F(VarenChainTest, HideVarenWhipHidesTheWhipTipForItsFrameOnly) {
    MakeVaren({{"CInventoryComponent", "INVENTORY"}, {"CVarenAttackComponent", "ATTACK"}});
    for (int iFrame : {14, 15, 16}) {
        m_World.UpdateAt(iFrame);
        // Checks the groups one by one, since StandardGroupsShown would fail at frame 15, where
        // one of the Varen groups is hidden on purpose.
        EXPECT_EQ(m_World.GroupShown("OB_Varen_whipxx01"), iFrame != 15) << iFrame;
        EXPECT_TRUE(m_World.GroupShown("OB_Varen_whip")) << iFrame;
    }
}

// Which trail the second hunter and the vampire player draw, by power, magnetic rails and the
// trails their record names.
TEST_F(ChainTest, MagicModeChoosesTheTrail) {
    // The values double as indexes into apTrails below, so the order of the two must stay the
    // same: 0 base, 1 light, 2 second.
    enum ETrail { BASE, LIGHT, SECOND };
    struct SCase {
        const char* szClass;
        int32_t iPower;
        float fRails;
        int iExtraTrails;
        ETrail eDrawn;
    };
    // For the second hunter the power alone decides, and the rails are left at 0. For the vampire
    // the rails matter: with them, light power draws the light trail and dark or no power draws
    // the second one. Where the chosen trail is missing from the record, the base trail is drawn,
    // as with dark power and one extra trail.
    const SCase aCases[] = {
        {"CDorwinChainComponent", E_MAGIC_POWER_NONE, 0.0f, 2, BASE},
        {"CDorwinChainComponent", E_MAGIC_POWER_LIGHT, 0.0f, 2, LIGHT},
        {"CDorwinChainComponent", E_MAGIC_POWER_DARK, 0.0f, 2, SECOND},
        {"CDorwinChainComponent", E_MAGIC_POWER_LIGHT, 0.0f, 1, LIGHT},
        {"CDorwinChainComponent", E_MAGIC_POWER_DARK, 0.0f, 1, BASE},
        {"CDorwinChainComponent", E_MAGIC_POWER_DARK, 0.0f, 0, BASE},
        {"CIlvaroChainComponent", E_MAGIC_POWER_LIGHT, 1.0f, 2, LIGHT},
        {"CIlvaroChainComponent", E_MAGIC_POWER_DARK, 0.0f, 2, BASE},
        {"CIlvaroChainComponent", E_MAGIC_POWER_DARK, 1.0f, 2, SECOND},
        {"CIlvaroChainComponent", E_MAGIC_POWER_NONE, 1.0f, 2, SECOND},
        {"CIlvaroChainComponent", E_MAGIC_POWER_NONE, 1.0f, 1, BASE},
        {"CIlvaroChainComponent", E_MAGIC_POWER_LIGHT, 0.0f, 0, BASE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(std::string(c.szClass) + " " + std::to_string(c.iPower) + " " + std::to_string(c.iExtraTrails));
        std::vector<const char*> tail = {"RoomA/trail.bcmdl", "trail.bcmdl", "RoomA/trail.bcmdl"};
        // The first name is the base trail, which stays in each row. Extra counts of 0, 1 and 2
        // leave one, two or three names.
        tail.resize(1 + static_cast<size_t>(c.iExtraTrails));
        Make(c.szClass, {{"CInventoryComponent", "INVENTORY"}, {"CTestChainMagic", "MAGIC"}}, tail);
        static_cast<CInventoryComponent*>(m_World.Get("INVENTORY"))
            ->SetItemAmount(CRntString("ITEM_MAGNETIC_RAILS"), c.fRails, false);
        static_cast<CTestChainMagic*>(m_World.Get("MAGIC"))->Force(c.iPower);
        const bool bDorwin = std::string(c.szClass) == "CDorwinChainComponent";
        // The two classes each have their own GetMagicTrails, so the cast has to follow the class
        // name. The trails belong to this row's hero and must not be used after the next Make.
        const CMagicChainTrails& trails = bDorwin
                                              ? static_cast<CDorwinChainComponent*>(m_World.m_pChain)->GetMagicTrails()
                                              : static_cast<CIlvaroChainComponent*>(m_World.m_pChain)->GetMagicTrails();
        EXPECT_EQ(trails.GetLightTrail() != nullptr, c.iExtraTrails >= 1);
        EXPECT_EQ(trails.GetSecondTrail() != nullptr, c.iExtraTrails >= 2);
        // The range's first frame is enough here, because trails show on it even though the links
        // do not.
        m_World.UpdateAt(10);
        CTrailEffect* apTrails[] = {Player()->GetTrail(), trails.GetLightTrail(), trails.GetSecondTrail()};
        for (int i = 0; i < 3; ++i) {
            if (apTrails[i] != nullptr) {
                EXPECT_EQ(apTrails[i]->IsVisible(), i == c.eDrawn) << i;
            }
        }
        // Switching the power off switches the ribbon at once.
        static_cast<CTestChainMagic*>(m_World.Get("MAGIC"))->Force(E_MAGIC_POWER_NONE);
        m_World.UpdateAt(11);
        // Just the light trail is checked, since with no power it must be off for both characters,
        // while the vampire with rails still draws the second trail.
        if (trails.GetLightTrail() != nullptr) {
            EXPECT_FALSE(trails.GetLightTrail()->IsVisible());
        }
    }
}

TEST_F(ChainTest, TheVampireTintsItsChainAndShowsTheWeaponOnEveryForm) {
    Make("CIlvaroChainComponent", {}, {"RoomA/trail.bcmdl"});
    auto* pChain = static_cast<CIlvaroChainComponent*>(m_World.m_pChain);
    // The tint is a constant colour on the link model's material, so it is read from the model
    // that the render effect draws.
    qvapi::geom::CModel* pLinks = pChain->GetChainModel()->GetCurveModels()->GetRenderEffect()->GetModel();
    ASSERT_NE(pLinks, nullptr);
    struct SCase {
        bool bClear;
        bool bFlag;
        float afColour[4];
    };
    // The two inputs act on different channels. The flag sets red, 0.075 when true and 0.4 when
    // false, with green and blue fixed at 0.075; the clear variant sets alpha to 0 where the plain
    // one sets 0.5.
    const SCase aCases[] = {{false, true, {0.075f, 0.075f, 0.075f, 0.5f}},
                            {true, false, {0.4f, 0.075f, 0.075f, 0.0f}},
                            {false, false, {0.4f, 0.075f, 0.075f, 0.5f}},
                            {true, true, {0.075f, 0.075f, 0.075f, 0.0f}}};
    for (const SCase& c : aCases) {
        if (c.bClear) {
            pChain->TintChainClear(c.bFlag);
        } else {
            pChain->TintChain(c.bFlag);
        }
        float afColour[4] = {};
        ASSERT_TRUE(pLinks->GetConstantColor(0, CStrId("Constant0Color"), afColour));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(afColour[i], c.afColour[i]) << c.bClear << c.bFlag << i;
    }
    // The walking entities' "IlvaroUpdateChainToBlack" (no arguments) tints it dark.
    pChain->TintChainClear(false);
    StartChain();
    auto* pWalker = CreateTypedObjectByName<CWalkingEntityScriptComponent>(CRntString("CWalkingEntityScriptComponent"),
                                                                           base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(pWalker, nullptr);
    pWalker->Setup(CRntString("SCRIPT"), 0, 0.0f);
    m_World.m_pHero->AddComponent(pWalker);
    SScriptCallArgs args;
    EXPECT_NE(GetWalkingEntityScriptMethodTable().Dispatch(*pWalker, "IlvaroUpdateChainToBlack", &args, nullptr),
              TScriptMethodTable<CWalkingEntityScriptComponent>::kNotHandled);
    StopChain();
    float afBlack[4] = {};
    ASSERT_TRUE(pLinks->GetConstantColor(0, CStrId("Constant0Color"), afBlack));
    EXPECT_EQ(afBlack[0], 0.075f);
    EXPECT_EQ(afBlack[3], 0.5f);
    // Not the vampire's model updater: the weapon groups are left alone.
    m_World.SendSet("AddPrimaryWeaponNode", "s", "Sword", 0);
    // Make leaves the updater class at its default, so the vampire's override finds no forms to
    // work on. The base chain component hides "Sword" in the same setup, so this difference is the
    // vampire's own.
    pChain->HideNodes();
    EXPECT_TRUE(m_World.GroupShown("Sword"));
}

// The vampire's weapon groups go on every form's model.
TEST_F(ChainTest, TheVampireShowsItsWeaponOnEveryForm) {
    m_World.MakeHero("CIlvaroChainComponent", {}, "CIlvaroModelUpdater");
    auto* pForms = static_cast<CIlvaroModelUpdater*>(m_World.m_pUpdater);
    ASSERT_TRUE(pForms->LoadMainModel(CRntString("RoomA/hero.bcmdl")));
    // Both forms load the same file but must count as two models, because visibility is kept per
    // model and each is asked for its own "Sword" group.
    ASSERT_TRUE(pForms->LoadAlternativeModel(CRntString("RoomA/hero.bcmdl")));
    ASSERT_EQ(pForms->GetModels().GetCount(), 2);
    m_World.SendSet("AddPrimaryWeaponNode", "s", "Sword", 0);
    auto shown = [&](int32_t iForm) {
        bool bVisible = false;
        EXPECT_TRUE(pForms->GetModelAt(iForm)->GetMeshGroupVisible(CStrId("Sword"), bVisible));
        return bVisible;
    };
    m_World.m_pChain->HideNodes();
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(1));
    m_World.m_pChain->ShowNodes();
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1));
}

// The vampire lord's whip: never links; particles along the curve from a range's second frame.
TEST_F(ChainTest, TheVampireLordDrawsParticlesAlongTheCurve) {
    Make("CMorvaneChainComponent", {}, {"RoomA/trail.bcmdl", "RoomA/flow.bcptl"});
    auto* pChain = static_cast<CMorvaneChainComponent*>(m_World.m_pChain);
    engine::items::effect::CCurveParticlesEffect* pParticles = pChain->GetParticleCurve();
    ASSERT_NE(pParticles, nullptr);
    // Two nodes give one dummy, as the curve's first point gets none. Index 0 in the particle
    // effect is therefore point 1 of the curve, the tip.
    EXPECT_EQ(pParticles->GetCurveEffect()->GetDummyCount(), 1);
    m_World.UpdateAt(10);
    EXPECT_FALSE(pChain->GetChainModel()->IsVisible());
    EXPECT_FALSE(pParticles->IsVisible());
    for (int iFrame : {11, 12}) {
        m_World.UpdateAt(iFrame);
        EXPECT_FALSE(pChain->GetChainModel()->IsVisible()) << iFrame;
        EXPECT_TRUE(pParticles->IsVisible()) << iFrame;
        // The flag holds even though the link model was hidden a few lines up, so it follows the
        // range and cannot be replaced by asking the model whether it is visible.
        EXPECT_TRUE(pChain->WasChainShownLastFrame());
    }
    // The dummy of point 1 stands at the tip.
    CVector3D vDummy;
    pParticles->GetCurveEffect()->GetPoint(0)->GetPosition(vDummy);
    EXPECT_NEAR(vDummy.y, TipAt(12.0f / 30.0f).y, 1e-4f);
    // Frame 20 still belongs to the range, which makes 21 the first frame outside it.
    m_World.UpdateAt(21);
    EXPECT_FALSE(pParticles->IsVisible());
    pChain->SetEnabled(false);
    EXPECT_FALSE(pParticles->IsVisible());
}

}  // namespace
