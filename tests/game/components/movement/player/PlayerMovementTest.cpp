// The player movement's data model and life cycle: defaults, sibling binding,
// the whip override, resets and re-anchoring, the state queries.
#include "tests/game/components/movement/player/PlayerTestWorld.h"

#include <string>
#include <utility>
#include <vector>

#include "base/file/RntFile.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/GameEntityMotion.h"
#include "game/components/movement/player/PlayerMovementStartup.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Animation classes for the hero: tests pick a clip by name with Play, and the movement's queries
// read the properties on its tracks. "swing" and "sprint" carry their flag as 1 over frames 0 to
// 59. "crouch" carries "Is Ducking" as 0 on purpose, so that a key that says no can be told from a
// clip without the key. "relax" is the clip the resets are expected to come back to.
const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim swing 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim sprint 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Sprinting" b 1
anim crouch 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Ducking" b 0
anim stompdown 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Mark As Stomp Animation"
range 0 59
)";

using PlayerMovementData = PlayerMovementWorld;

// The tuning numbers are compared as literals, so a changed default in the component fails here
// and has to be changed in both places.
TEST_F(PlayerMovementData, StartsWithTheTuningDefaultsAndTheInputActionList) {
    MakePlayer(kHeroClass);
    const CPlayerMovement& m = *m_pMovement;
    EXPECT_FLOAT_EQ(m.m_fJumpImpulseXRunning, 550.0f);
    EXPECT_FLOAT_EQ(m.m_fJumpImpulseXWalking, 400.0f);
    EXPECT_FLOAT_EQ(m.m_fJumpImpulseY, 14.0f);
    EXPECT_FLOAT_EQ(m.m_fJumpImpulseXSprinting, 2200.0f);
    EXPECT_FLOAT_EQ(m.m_fDoubleJumpMultiplier, 1.6f);
    EXPECT_FLOAT_EQ(m.m_fDistToDieInFall, 2500.0f);
    EXPECT_FLOAT_EQ(m.m_fDistNotToAutoHang, 1000.0f);
    // -1 stands for "no swing timed"; it is also the value a reset and a change of the swing flag
    // put back.
    EXPECT_FLOAT_EQ(m.m_fSwingingTime, -1.0f);
    EXPECT_FLOAT_EQ(m.m_fFallSpeedCap, 5000.0f);
    EXPECT_TRUE(m.m_bRunAllowed);
    EXPECT_TRUE(m.m_bAllowStartSwimAnimation);
    EXPECT_FLOAT_EQ(m.m_fJumpImpulseScale, 1.0f);
    // Copying the actions into a vector makes the comparison cover count and order too: the same
    // six actions in another order would fail.
    std::vector<EInputAction> actions;
    for (EInputAction e : m.GetInputActions()) actions.push_back(e);
    EXPECT_EQ(actions, (std::vector<EInputAction>{E_INPUT_ALTERNATIVE_ATTACK, E_INPUT_JUMP, E_INPUT_WIDE_ATTACK,
                                                  E_INPUT_DIRECT_ATTACK, E_INPUT_USE, E_INPUT_BLOCK}));
}

// Here the component comes straight from the factory, without an entity, siblings or an update, so
// what is read are the values left after creation and variable registration.
TEST_F(PlayerMovementData, RegisteredVariablesKeepTheirDefaultsAfterTheFactory) {
    auto* p = CreateTypedObjectByName<CPlayerMovement>(CRntString("CPlayerMovement"), base::mem::E_ALLOC_LOGIC);
    // An assertion and not an expectation, because the lines below dereference the pointer.
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->m_fMinDistToDamageInFall, 1500.0f);
    EXPECT_FLOAT_EQ(p->m_fChangeDirectionOnAirBrakeFactor, 0.35f);
    EXPECT_FLOAT_EQ(p->m_fFrictionInJumpAfterSecWeap, 0.05f);
    EXPECT_FALSE(p->m_bAllowTweakGravityOverride);
    // No entity has taken the component, so the test owns it and must free it itself.
    base::mem::Delete(p);
}

// The scale goes 1.0, still 1.0 after a disabled frame, 60.0024 after the same frame enabled, and
// 1.0 again after ResetState.
TEST_F(PlayerMovementData, TheImpulseScaleIsSetByAnEnabledUpdateAndResetByResetState) {
    MakeScenario(kPlayerFloor);
    MakePlayer(kHeroClass);
    m_pHero->StorePosition(CVector3D(0.0f, 20.0f, 0.0f));
    // The disabled frame has to come first: once an enabled update has written the scale, a value
    // of 1.0 could no longer show that the update was skipped.
    m_pMovement->SetEnabled(false);
    Frame(kPlayerFrame);
    EXPECT_FLOAT_EQ(m_pMovement->m_fJumpImpulseScale, 1.0f);
    m_pMovement->SetEnabled(true);
    Frame(kPlayerFrame);
    EXPECT_FLOAT_EQ(m_pMovement->m_fJumpImpulseScale, 60.0024f);
    // Passing false leaves out the restart part, so the scale's reset does not depend on a full
    // restart.
    m_pMovement->ResetState(false);
    EXPECT_FLOAT_EQ(m_pMovement->m_fJumpImpulseScale, 1.0f);
}

// BindSiblings reports failure as a whole, yet the siblings it did find stay usable. Callers
// therefore can't read a false result as "nothing is bound".
TEST_F(PlayerMovementData, BindingWithoutInputFailsButKeepsTheOtherReferences) {
    SParts parts;
    parts.m_bInput = false;
    MakePlayer(kHeroClass, parts);
    EXPECT_FALSE(m_pMovement->BindSiblings());
    EXPECT_EQ(m_pMovement->GetInput(), nullptr);
    EXPECT_EQ(m_pMovement->GetPlayerSibling(CPlayerMovement::E_PLAYER_SIBLING_ATTACK), m_pAttack);
    EXPECT_NE(m_pMovement->GetAnimation(), nullptr);

    // Binding may be repeated: a component added later is picked up by a second call, which then
    // succeeds.
    AddComponent(m_pHero, "CInputComponent", "INPUT");
    EXPECT_TRUE(m_pMovement->BindSiblings());
    EXPECT_NE(m_pMovement->GetInput(), nullptr);
}

// The first pass leaves out the attack and the second the model updater, so neither can be absent
// without failing the binding.
TEST_F(PlayerMovementData, BindingNeedsTheAttackAndTheModelUpdater) {
    for (int i = 0; i < 2; ++i) {
        // A fresh SParts on each pass restores the part left out before; with a shared one the
        // second pass would lack both and prove nothing about the model alone.
        SParts parts;
        (i == 0 ? parts.m_bAttack : parts.m_bModel) = false;
        MakePlayer(kHeroClass, parts);
        EXPECT_FALSE(m_pMovement->BindSiblings()) << i;
    }
}

// The model double records its calls as pairs of node name and flag: false takes a whip node away
// from the animation, true gives it back. Both lists are compared in order.
TEST_F(PlayerMovementData, DisablingHandsTheWhipNodesBackToTheAnimation) {
    MakePlayer(kHeroClass);
    // Calls recorded while the player was built are dropped, so that the list holds just what
    // SetEnabled causes.
    m_pModel->m_Animated.clear();
    m_pMovement->SetEnabled(true);
    // Enabling without an override in force must not touch the nodes.
    EXPECT_TRUE(m_pModel->m_Animated.empty());

    m_pMovement->SetWhipOverride(true, false);
    using TCalls = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(m_pModel->m_Animated, (TCalls{{"DC_WHIP_02", false}, {"DC_WHIP_03", false}, {"DC_WHIP_04b", false}}));
    m_pModel->m_Animated.clear();
    m_pMovement->SetWhipOverride(true, false);  // no change, no force: nothing
    EXPECT_TRUE(m_pModel->m_Animated.empty());

    // Disabling does the release itself, without a call to SetWhipOverride; otherwise the three
    // nodes would stay frozen out of the animation while the component is off.
    m_pMovement->SetEnabled(false);
    EXPECT_EQ(m_pModel->m_Animated, (TCalls{{"DC_WHIP_02", true}, {"DC_WHIP_03", true}, {"DC_WHIP_04b", true}}));
    EXPECT_FALSE(m_pMovement->IsWhipOverridden());
    EXPECT_FALSE(m_pMovement->IsEnabled());
}

// Before the reset, the fields are given values that differ from the ones expected afterwards, so
// a field that ResetMotion skips shows up as a failure.
TEST_F(PlayerMovementData, ResetMotionStopsThePlayerButKeepsTheImpulse) {
    MakePlayer(kHeroClass);
    CPlayerMovement& m = *m_pMovement;
    // A clip other than "relax" has to run, or the return to "relax" at the end would prove
    // nothing.
    Play(m_pHero, "walk");
    m.SetSpeed(1.0f);
    // Impulse and velocity are kept apart: the reset clears the frame velocity but must leave
    // (100, 50, 0) in the impulse.
    m.SetImpulseVelocity(CVector3D(100.0f, 50.0f, 0.0f));
    m.SetVelocity(CVector3D(3.0f, 0.0f, 0.0f));
    m.m_fJumpBoost = 0.5f;
    m.m_bDoubleJumpSpent = true;
    m.m_fHangTimer = 1.0f;
    m.m_bFromWallJump = true;
    m.m_fSwingingTime = 2.0f;
    m.m_fJumpImpulseScale = 60.0024f;
    m.m_bRunAllowed = false;
    m.m_fAnalogInputValueX = 0.7f;
    m.ResetMotion();
    EXPECT_FLOAT_EQ(m.GetSpeed(), 0.0f);
    EXPECT_EQ(m.GetFrameVelocity(), CVector3D());
    EXPECT_EQ(m.GetImpulseVelocity(), CVector3D(100.0f, 50.0f, 0.0f));
    EXPECT_FLOAT_EQ(m.m_fJumpBoost, 0.0f);
    EXPECT_FALSE(m.m_bDoubleJumpSpent);
    EXPECT_FLOAT_EQ(m.m_fHangTimer, 0.0f);
    EXPECT_FALSE(m.m_bFromWallJump);
    EXPECT_FLOAT_EQ(m.m_fSwingingTime, -1.0f);
    EXPECT_FLOAT_EQ(m.m_fJumpImpulseScale, 1.0f);
    EXPECT_TRUE(m.m_bRunAllowed);
    EXPECT_FLOAT_EQ(m.m_fAnalogInputValueX, 0.0f);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("relax"));
}

// ResetState has two depths. With false it restores the speed factor from 3 to 1 and keeps the
// prefix; with true it also empties the prefix and puts the default loop back from "walk" to
// "relax".
TEST_F(PlayerMovementData, ResetStateWithRestartClearsThePrefixAndTheDefaultLoop) {
    MakePlayer(kHeroClass);
    m_pAnim->m_sPrefix = CRntString("swim");
    m_pAnim->SetDefaultLoop(CRntString("walk"));
    m_pAnim->m_fSpeedFactor = 3.0f;
    // The shallow reset runs first, since the full one would clear the prefix whose survival is
    // checked here.
    m_pMovement->ResetState(false);
    EXPECT_EQ(m_pAnim->m_sPrefix, CRntString("swim"));
    EXPECT_FLOAT_EQ(m_pAnim->m_fSpeedFactor, 1.0f);
    EXPECT_TRUE(m_pAnim->m_bResetSpeedFactorAtStart);
    m_pMovement->ResetState(true);
    EXPECT_STREQ(m_pAnim->m_sPrefix.CStr(), "");
    EXPECT_EQ(m_pAnim->GetDefaultLoop(), CRntString("relax"));
}

// Both OnLevelLoaded and Reinitialize take the entity's current position as the new fall reference
// and restart the placement time, so a fall is not measured from a place the hero has left.
TEST_F(PlayerMovementData, LevelLoadReanchorsAndEnablesTheComponent) {
    MakePlayer(kHeroClass);
    CPlayerMovement& m = *m_pMovement;
    m_pHero->StorePosition(CVector3D(300.0f, 40.0f, 0.0f));
    m.m_fTimeSincePlacement = 5.0f;
    m.m_bSpecialControl = true;
    m.EnableNarrowControlInCollisions(true);
    m_pAnim->m_bActionLocked = true;
    // Switched off beforehand, so that being enabled afterwards must be the work of the level
    // load.
    m.SetEnabled(false);
    m.OnLevelLoaded();
    EXPECT_TRUE(m.IsEnabled());
    EXPECT_FLOAT_EQ(m.m_fTimeSincePlacement, 0.0f);
    EXPECT_FALSE(m.m_bSpecialControl);
    EXPECT_FALSE(m.m_bNarrowControlInCollisions);
    EXPECT_FALSE(m_pAnim->m_bActionLocked);
    EXPECT_FLOAT_EQ(m.m_vFallReference.x, 300.0f);
    EXPECT_FLOAT_EQ(m.m_vFallReference.y, 40.0f);
    EXPECT_FLOAT_EQ(m.m_vPlacementAnchor.x, 300.0f);

    m.m_fTimeSincePlacement = 5.0f;
    // A second, different position tells a new anchor from the one the level load left at x 300.
    m_pHero->StorePosition(CVector3D(-50.0f, 10.0f, 0.0f));
    m.Reinitialize();
    EXPECT_FLOAT_EQ(m.m_fTimeSincePlacement, 0.0f);
    EXPECT_FLOAT_EQ(m.m_vFallReference.x, -50.0f);
}

// A point passed in wins over the entity's position; a null pointer is a valid argument and means
// "where the entity stands". With the entity at x 10 and the point at x 70, the anchor goes 70,
// then 10.
TEST_F(PlayerMovementData, PlacementAnchorTakesThePointOrTheEntityPosition) {
    MakePlayer(kHeroClass);
    m_pHero->StorePosition(CVector3D(10.0f, 20.0f, 0.0f));
    const CVector3D vPoint(70.0f, 5.0f, 0.0f);
    m_pMovement->SetPlacementAnchor(&vPoint);
    EXPECT_FLOAT_EQ(m_pMovement->m_vPlacementAnchor.x, 70.0f);
    m_pMovement->SetPlacementAnchor(nullptr);
    EXPECT_FLOAT_EQ(m_pMovement->m_vPlacementAnchor.x, 10.0f);
    m_pHero->StorePosition(CVector3D(-30.0f, 20.0f, 0.0f));
    // SnapshotPosition sets the fall reference and the placement anchor together, so after the
    // move to x -30 both must read -30.
    m_pMovement->SnapshotPosition();
    EXPECT_FLOAT_EQ(m_pMovement->m_vFallReference.x, -30.0f);
    EXPECT_FLOAT_EQ(m_pMovement->m_vPlacementAnchor.x, -30.0f);
}

// IsAnimSwinging is a query with a side effect: it compares its answer with the last one and sets
// the swinging time to -1 when they differ. Traced: false again keeps 3.0, "swing" gives true and
// -1, true again keeps 0.5, "relax" gives false and -1.
TEST_F(PlayerMovementData, SwingFlagChangesResetTheSwingingTime) {
    MakePlayer(kHeroClass);
    CPlayerMovement& m = *m_pMovement;
    m.m_fSwingingTime = 3.0f;
    EXPECT_FALSE(m.IsAnimSwinging());  // no change from "not swinging"
    EXPECT_FLOAT_EQ(m.m_fSwingingTime, 3.0f);
    Play(m_pHero, "swing");
    EXPECT_TRUE(m.IsAnimSwinging());
    EXPECT_FLOAT_EQ(m.m_fSwingingTime, -1.0f);
    // The time is set after the first true answer, because that answer has just reset it.
    m.m_fSwingingTime = 0.5f;
    EXPECT_TRUE(m.IsAnimSwinging());
    EXPECT_FLOAT_EQ(m.m_fSwingingTime, 0.5f);
    Play(m_pHero, "relax");
    EXPECT_FALSE(m.IsAnimSwinging());
    EXPECT_FLOAT_EQ(m.m_fSwingingTime, -1.0f);
}

// Ducking is looked up in two places: the action's "Is Ducking" key decides if it is there,
// otherwise the animation prefix does. Swimming and diving follow the prefix, here once in
// capitals and once in small letters.
TEST_F(PlayerMovementData, FlagQueriesReadTheCurrentAction) {
    MakePlayer(kHeroClass);
    CPlayerMovement& m = *m_pMovement;
    Play(m_pHero, "relax");
    EXPECT_FALSE(m.IsAnimDucking());
    m_pAnim->m_sPrefix = CRntString("Duck");
    EXPECT_TRUE(m.IsAnimDucking());  // no "Is Ducking" key: the prefix decides
    // The prefix is still "Duck" here, so the false answer shows that the key overrules it.
    Play(m_pHero, "crouch");
    EXPECT_FALSE(m.IsAnimDucking());  // the key says no
    m_pAnim->m_sPrefix = CRntString("SWIM");
    EXPECT_TRUE(m.IsSwimming());
    EXPECT_FALSE(m.IsDiving());
    m_pAnim->m_sPrefix = CRntString("dive");
    EXPECT_TRUE(m.IsDiving());

    Play(m_pHero, "stompdown");
    EXPECT_TRUE(m.IsStomping());
    // The stomp clip goes on playing; the upward impulse of 10 alone turns the answer to false.
    m.SetImpulseVelocity(CVector3D(0.0f, 10.0f, 0.0f));
    EXPECT_FALSE(m.IsStomping());  // rising
}

// One condition is changed at a time, with a return to "can jump" in between, so a refusal can be
// traced to its cause.
TEST_F(PlayerMovementData, JumpingNeedsTheAttacksPermissionAndNoSmartObject) {
    MakePlayer(kHeroClass);
    EXPECT_TRUE(m_pMovement->CanJump());
    // A running direct attack keeps the jump for its rising strike once that is unlocked.
    auto* pAttack = static_cast<CTestPlayerAttack*>(m_pAttack);
    pAttack->ForceState(true, false);
    pAttack->ForceLastAttackKind(CPlayerAttackComponent::E_INPUT_DIRECT);
    EXPECT_TRUE(m_pMovement->CanJump()) << "the rising strike is locked";
    pAttack->ForceUnlocked("ITEM_RISING_STRIKE", true);
    EXPECT_FALSE(m_pMovement->CanJump());
    // The strike stays unlocked while the attack ends, which shows that the unlock by itself does
    // not block the jump.
    pAttack->ForceState(false, false);
    EXPECT_TRUE(m_pMovement->CanJump()) << "no attack runs";
    auto* pUser =
        static_cast<CSmartObjectUserComponent*>(AddComponent(m_pHero, "CSmartObjectUserComponent", "SMARTOBJECTUSER"));
    // The user component was added after the player was built, so the siblings must be bound again
    // before the movement can see it.
    m_pMovement->BindSiblings();
    CTestPlayerEntity* pLever = MakeEntity("Lever01", "class Lever\nanim relax 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
    auto* pSmart = static_cast<CSmartObjectComponent*>(AddComponent(pLever, "CSmartObjectComponent", "SMARTOBJECT"));
    pUser->Hold(pLever);
    // Holding the lever and its start stage together make up the state that refuses the jump.
    pSmart->SetUseStageValue(E_USE_STAGE_START);
    EXPECT_FALSE(m_pMovement->CanJump());
}

TEST_F(PlayerMovementData, TheUseButtonStartsTheHeldSmartObject) {
    MakePlayer(kHeroClass);
    auto* pUser =
        static_cast<CSmartObjectUserComponent*>(AddComponent(m_pHero, "CSmartObjectUserComponent", "SMARTOBJECTUSER"));
    m_pMovement->BindSiblings();
    CTestPlayerEntity* pLever = MakeEntity("Lever01", "class Lever\nanim relax 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
    auto* pSmart = static_cast<CSmartObjectComponent*>(AddComponent(pLever, "CSmartObjectComponent", "SMARTOBJECT"));
    // Approach within 300, use radius 50, no power; a use stage (which waits for its progress), no
    // effects or height limit.
    base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
    // The letters must match the arguments in number, order and kind, and the fields must be
    // written in the order in which SetParams reads them.
    params.WriteFormat("ffsss", 300.0f, 50.0f, "", "", "none");
    params.WriteFormat("bbbfb", 0, 1, 0, -1.0f, 1);
    pSmart->SetParams(params);
    pUser->Hold(pLever);
    m_pMovement->m_fTimeSincePlacement = 1.0f;
    // The press is queued first and then handled by a direct call to ProcessInputEvents, so no
    // full frame can move the smart object on to another stage before it is checked.
    Queue(E_INPUT_USE, 1);
    m_pMovement->ProcessInputEvents();
    EXPECT_TRUE(pUser->IsUsingSmartObject());
    EXPECT_EQ(pSmart->GetUseStage(), E_USE_STAGE_USE);
    EXPECT_STREQ(pSmart->GetUserName().CStr(), "Hero");
}

// Away from sprinting the limit is the running impulse of 550, even in "walk", and not the walking
// one of 400. A jump begun from a sprint keeps 2200 although the clip no longer has the sprint
// flag.
TEST_F(PlayerMovementData, MaxSpeedIsTheSprintImpulseWhileSprinting) {
    MakePlayer(kHeroClass);
    CPlayerMovement& m = *m_pMovement;
    Play(m_pHero, "walk");
    EXPECT_FLOAT_EQ(m.GetMaxSpeed(), 550.0f);
    Play(m_pHero, "sprint");
    EXPECT_FLOAT_EQ(m.GetMaxSpeed(), 2200.0f);
    Play(m_pHero, "relax");
    m.m_bJumpFromSprint = true;
    EXPECT_FLOAT_EQ(m.GetMaxSpeed(), 2200.0f);
}

// Calls made through the general motion interface must reach the player movement between
// StartPlayerMovement and StopPlayerMovement.
TEST_F(PlayerMovementData, TheSeamsAnswerForThePlayerMovementOnly) {
    MakePlayer(kHeroClass);
    StartPlayerMovement();
    m_pMovement->SetSpeed(5.0f);
    CGameEntityMotion().ResetMotion(m_pMovement);
    EXPECT_FLOAT_EQ(m_pMovement->GetSpeed(), 0.0f);
    m_pAnim->m_sPrefix = CRntString("dive");
    EXPECT_TRUE(m_pMovement->IsDiving());
    // From hands back the same object for a player movement and null for another component, so its
    // result has to be checked before use.
    EXPECT_EQ(CPlayerMovement::From(m_pMovement), m_pMovement);
    EXPECT_EQ(CPlayerMovement::From(m_pAnim), nullptr);  // not a player movement
    m_pMovement->SetAnalogInput(0.5f, -0.75f);
    EXPECT_FLOAT_EQ(m_pMovement->m_fAnalogInputValueX, 0.5f);
    EXPECT_FLOAT_EQ(m_pMovement->m_fAnalogInputValueY, -0.75f);
    // Pairs with the start above, so that the hookup does not outlast this test.
    StopPlayerMovement();
}

}  // namespace
