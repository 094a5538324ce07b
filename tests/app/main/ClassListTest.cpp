// The program's class list: every reflected class of the game stands on the
// global type list with its parent, under its exact name, once. The list is
// the program's own (this test links what the game's executable links).
//
// The walk order is our registration order, which follows link order; the
// registry does not depend on it (parents are reached through the parent
// field, names are unique), so no order is checked here.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "app/main/GameMain.h"
#include "base/global/RntString.h"
#include "game/core/types/Type.h"
#include "game/core/types/TypeRegistry.h"
#include "game/core/types/TypedObject.h"

namespace {

using base::global::CRntString;

// The game's reflected classes.
constexpr const char* kClassNames[] = {
    "CQuickHangModelUpdater",
    "CDebugMenuEntryItemRenderer",
    "CDisplayObjectDef",
    "CMenuScoreBoard",
    "CScrollMenuEntryItemRenderer",
    "CScrollPane",
    "CStackLayout",
    "CLogicFXPreset",
    "CBaseState",
    "CInitialState",
    "CTypedObject",
    "CComponent",
    "CAbyssalTadpoleMovement",
    "CIlvaroMovement",
    "CAvoidanceComponent",
    "CAwkwardMorvanePastMovement",
    "CMorvaneMovement",
    "CDummyMovement",
    "CElevatorMovement",
    "CEnemyMovement",
    "CEntityCollisionComponent",
    "CFakePhysicsMovement",
    "CFriendlyKnightMovement",
    "CAurecCloakMovement",
    "CHunchbackMovement",
    "CKnightDummyMovement",
    "CMovementComponent",
    "CPlayerMovement",
    "CPushableMovement",
    "CReaverMovement",
    "CVarenMovement",
    "CSpiritMovement",
    "CStaticEnemyMovement",
    "CSteeringMovement",
    "CSuccubusMovement",
    "CDorwinMovement",
    "CWagonMinesMovement",
    "CZombieCrawlerEntityCollision",
    "CZombieCrawlerMovement",
    "CInputComponent",
    "CCameraComponent",
    "CAnimatedByAxisCameraCtrl",
    "CAnimatedCameraCtrl",
    "CCameraCtrl",
    "CCombatCameraCtrl",
    "CDynamicCameraCtrl",
    "CFreeCameraCtrl",
    "CLevelUpCameraCtrl",
    "CPureFollowCameraCtrl",
    "CRailCameraCtrl",
    "CSynchronizedBlockCameraCtrl",
    "CTopViewCameraCtrl",
    "CZoomCameraCtrl",
    "CCameraFX",
    "CCameraFX_CrossShake",
    "CCameraFX_MotionShake",
    "CCameraFX_RandShake",
    "CCameraFX_RotationShake",
    "CCameraFX_Shake",
    "CTriggerComponent",
    "CAIComponent",
    "CAINavigationComponent",
    "CAIBumpedState",
    "CAIChaseState",
    "CAICrazyState",
    "CAIDeadState",
    "CAIGoToState",
    "CAIIdleState",
    "CAIIgnoredState",
    "CAIOutsideCombatZoneState",
    "CAIPlayerDeadState",
    "CAIStandState",
    "CAISubstate",
    "CAIState",
    "CAIStaticState",
    "CAIWanderState",
    "CAIQuillaneState_Initial",
    "CAIQuillaneState_Underground",
    "CAIQuillaneState_Attack",
    "CAIQuillaneState_Stab",
    "CAIQuillaneState_Charge",
    "CAIQuillaneState_Grab",
    "CAIQuillaneState",
    "CAIGargoyleFireThrowerState",
    "CAIGargoylePuzzleLiftState",
    "CAIGargoyleRappelState",
    "CAIHunchbackChaseState",
    "CAIHunchbackBunchChaseState",
    "CAINecromancerChaseState",
    "CAINecromancerDeadFingerState",
    "CAINecromancerSealRingState",
    "CAIOssivarCallState",
    "CAIOssivarChaseState",
    "CAIOssivarDancingLightState",
    "CAIOssivarGrabState",
    "CAITrampArmState",
    "CAIZombieChaseState",
    "CAIReaverChaseState",
    "CAIFlyingBookChaseState",
    "CAIFlyingBookProtectiveChaseState",
    "CAIFlyingBookBerserkerChaseState",
    "CAIVarenChaseState",
    "CFriendlyKnightChaseState",
    "CAICreatureChaseState",
    "CEnemyDef_Boss",
    "CEnemyDef_Flyer",
    "CEnemyDefinition",
    "CEnemyPreset",
    "CEnemyDef_SkeletonLight",
    "CNonDeadAIComponent",
    "CEnemyDef_Armour",
    "CEnemyDef_Vampire",
    "CEnemyDef_ArmouredSkeleton",
    "CEnemyDef_Executioner",
    "CExecutionerAIComponent",
    "CEnemyDef_Quillane",
    "CQuillaneAIComponent",
    "CEnemyDef_TrampArm",
    "CEnemyDef_AbyssalCreature",
    "CEnemyDef_AbyssalCreatureElectric",
    "CEnemyDef_AbyssalCreaturePoison",
    "CEnemyDef_FlyingScaven",
    "CEnemyDef_Scaven",
    "CScavenAIComponent",
    "CEnemyDef_Zombie",
    "CZombieAIComponent",
    "CEnemyDef_Ossivar",
    "COssivarAIComponent",
    "COssivarTauntComponent",
    "CEnemyDef_Harpy",
    "CEnemyDef_Gargoyle",
    "CEnemyDef_GargoylePuzzleLift",
    "CEnemyDef_GargoyleFireThrower",
    "CEnemyDef_ZombieCrawler",
    "CEnemyDef_GargoyleRappel",
    "CEnemyDef_HarpyBoss",
    "CEnemyDef_MacabrePuppetA",
    "CEnemyDef_Succubus",
    "CEnemyDef_Necromancer",
    "CNecromancerAIComponent",
    "CNecromancerSealRingComponent",
    "CNecromancerTauntComponent",
    "CEnemyDef_HighVampire",
    "CEnemyDef_HunchbackBunch",
    "CEnemyDef_Reaver",
    "CReaverAIComponent",
    "CEnemyDef_Hunchback",
    "CEnemyDef_CorvalethResurrected",
    "CCorvalethResurrectedAIComponent",
    "CCorvalethResurrectedTauntComponent",
    "CEnemyDef_FlyingBook",
    "CEnemyDef_FlyingBookProtective",
    "CEnemyDef_FlyingBookBerserker",
    "CEnemyDef_MacabrePuppetB",
    "CEnemyDef_AIVaren",
    "CAIVarenAIComponent",
    "CEnemyDef_Morvane",
    "CMorvaneAIComponent",
    "CMorvaneLifeComponent",
    "CMorvaneReaction",
    "CMorvaneTauntComponent",
    "CEnemyDef_StaticSkeletonLight",
    "CEnemyDef_StaticHunchback",
    "CEnemyDef_StaticHarpy",
    "CEnemyDef_DarkVaren",
    "CDarkVarenAIComponent",
    "CDarkVarenAttackComponent",
    "CEnemyDef_Werewolf",
    "CEnemyDef_FriendlyKnight",
    "CEnemyDef_CorvalethBellfryChain",
    "CEnemyDef_AirVampire",
    "CEnemyDef_MorvanePast",
    "CMorvanePastAIComponent",
    "CMorvanePastAttackComponent",
    "CMorvanePastLifeComponent",
    "CMorvanePastModelUpdater",
    "CWagonHunchbackComponent",
    "CWagonHunchbackDriverComponent",
    "CWagonHunchbackLampMovement",
    "CEnemyDef_Creature",
    "CCreatureAIComponent",
    "CEnemyDef_RopeSkeletonLight",
    "CEnemyDef_MineHarpy",
    "CAttackDef_AnimSelectByMorvaneMagicMode",
    "CAttackDef_AnimSelectByPlayerState",
    "CAttackDef_Call",
    "CAttackDef_Charge",
    "CAttackDef_Deafening",
    "CAttackDef_MorvaneMagicMode",
    "CAttackDef_Invoke",
    "CAttackDef_Landing",
    "CAttackDef_Meteor",
    "CAttackDef_PlasmaRay",
    "CAttackDef_Scissor",
    "CAttackDef_SonicBlast",
    "CAttackDef_TakeOff",
    "CAttackDef_ThrowReaper",
    "CAttackDef_WillOTheWisp",
    "CAttackDefinition",
    "CAttackPreset_CreatureDodgeTuto",
    "CAttackPreset",
    "CAttackPreset_Quillane",
    "CAttackPreset_Default",
    "CAttackPreset_FlyingBookProtect",
    "CAttackPreset_Grab",
    "CAttackPreset_Reaver",
    "CAttackPreset_ReaverFurry",
    "CAttackPreset_ReaverRunGrab",
    "CAttackPreset_Succubus",
    "CAttackPreset_SuccubusBigSnake",
    "CAttackPreset_SuccubusElectrify",
    "CAttackPreset_ZombieThrowHead",
    "CSpawnGroupComponent",
    "CSpawnPointComponent",
    "CGripPointComponent",
    "CAIAttackComponent",
    "CAIVarenAttackComponent",
    "CAISuccubusAttack",
    "CIlvaroAttackComponent",
    "CIlvaroChainComponent",
    "CAttackComponent",
    "CChainComponent",
    "CCombatZoneComponent",
    "CMorvaneChainComponent",
    "CFactionComponent",
    "CFloorShockWaveComponent",
    "CAurecAttackComponent",
    "CPlayerAttackComponent",
    "CPlayerChainComponent",
    "CShockWaveComponent",
    "CVarenAttackComponent",
    "CVarenChainComponent",
    "CThrowerAttackComponent",
    "CThrowingWeaponLife",
    "CDorwinAttackComponent",
    "CDorwinChainComponent",
    "CCallbacksComponent",
    "CAIReaverScript",
    "CAIScriptComponent",
    "CAISuccubusScript",
    "CAwkwardMorvanePastScript",
    "CCameraScriptComponent",
    "CCarouselScriptComponent",
    "CCombatZoneScriptComponent",
    "CMorvanePastEarthquakeScriptComponent",
    "CElevatorScriptComponent",
    "CGripScriptComponent",
    "CMovingPlatformScriptComponent",
    "CPositionalSoundScript",
    "CScriptComponent",
    "CSlimeScriptComponent",
    "CSpawnGroupScriptComponent",
    "CSpawnPointScriptComponent",
    "CSpiritScriptComponent",
    "CStartPointScriptComponent",
    "CTriggerScriptComponent",
    "CWagonMinesScriptComponent",
    "CWalkingEntityScriptComponent",
    "CQuickHangComponent",
    "CIlvaroMagicComponent",
    "CEnergyComponent",
    "CEnergyMovement",
    "CMagicComponent",
    "CVarenMagicComponent",
    "CDorwinMagicComponent",
    "CGrabComponent",
    "CSmartObjectComponent",
    "CSmartObjectUserComponent",
    "CScenarioCollisionComponent",
    "CInventoryComponent",
    "CPositionalSoundComponent",
    "CQuillaneFXComponent",
    "CDarkVarenFXComponent",
    "CFXComponent",
    "CChickenPickableComponent",
    "CPickableComponent",
    "CIlvaroLifeComponent",
    "CCharacterLifeComponent",
    "CCreatureLifeComponent",
    "CEnemyLifeComponent",
    "CFakeSuccubusLife",
    "CFriendlyKnightLife",
    "CAurecLifeComponent",
    "CItemLifeComponent",
    "CLifeComponent",
    "CPlayerLifeComponent",
    "CReaverLife",
    "CSuccubusLife",
    "CZombieCrawlerLife",
    "CStartPointComponent",
    "CPushComponent",
    "CThrowingWeaponMovement",
    "CAxeMovement",
    "CBottleMovement",
    "CBoomerangMovement",
    "CFollowerProyectileMovement",
    "CProyectileMovement",
    "CElectricBombMovement",
    "CSlimeMovement",
    "CBatsMovement",
    "CClockMovement",
    "CIlvaroWingsMovement",
    "CHarpyArrowMovement",
    "CSuccubusSnakeProjectile",
    "CSuccubusBigSnakeMovement",
    "CSuccubusShieldMovement",
    "CReaverLarveMovement",
    "CHunchbackLampMovement",
    "CReaverHeadMovement",
    "CFurryScavenMovement",
    "CMorvaneBloodMovement",
    "CMorvaneTurdMovement",
    "CMorvanePastEarthquake",
    "CMorvanePastExplosion",
    "CSuccubusRay",
    "CThrowerTrapComponent",
    "CThrowerTrapGroupComponent",
    "CThrowerTrapProjectile",
    "CThrowerTrapStream",
    "CThrowerTrapWeapon",
    "CDefensiveSpiritComponent",
    "COfensiveSpiritComponent",
    "CBreathComponent",
    "CInterpolationComponent",
    "CPlayerInterpolation",
    "CProgressionDefinition",
    "CIlvaroModelUpdater",
    "CModelUpdaterComponent",
    "CSuccubusModelUpdater",
    "CDorwinModelUpdater",
    "CIlvaroAnimationComponent",
    "CAnimationComponent",
    "CAIReactionComponent",
    "CAISuccubusReaction",
    "CIlvaroReactionComponent",
    "CAurecReactionComponent",
    "CHighVampireReaction",
    "CHunchbackBunchReactionComponent",
    "CPlayerReactionComponent",
    "CReactionComponent",
    "CReaverReaction",
    "CCounterWeightMovement",
    "CMovingPlatform",
    "CAreaSoundComponent",
    "CPuzzleBoxComponent",
    "CPuzzleRayComponent",
    "CCarouselComponent",
    "CCarouselObstacleComponent",
    "CAIVarenTargetComponent",
    "CCreatureTargetComponent",
    "CMorvaneTargetComponent",
    "CFriendlyKnightTargetComponent",
    "CTargetComponent",
    "CWerewolfTargetComponent",
    "CKnightComponent",
    "CTimerComponent",
    "CTaunt",
    "CLifeTaunt",
    "CTauntComponent",
    "CPXDropComponent",
    "CPXDropMovement",
    "CCharClass",
    "CButton",
    "CDisplayObject",
    "CDisplayObjectContainer",
    "CHUD",
    "CLabel",
    "CModel3D",
    "CProgressBar",
    "CSandGlass",
    "CMinimap",
    "CMinimapMark",
    "CMinimapScenario",
    "CHorizontalLayout",
    "CLayout",
    "CVerticalLayout",
    "CSprite",
    "CSpriteGrid",
    "CItemRenderer",
    "CList",
    "CScrollBar",
    "CScroller",
};

// Registered bases of our own that the list does not hold: the horizontal and
// vertical layouts' slot layout, and the alternating target of three enemies.
constexpr const char* kSharedBases[] = {"CSlotLayout", "CAlternatingTargetComponent"};

// Takes the table by reference to an array, so its length stays known and one function serves both
// tables. The comparison goes through std::string and so looks at characters, not pointer values;
// letter case counts. The search is linear, which is enough for a few hundred names.
bool Contains(const auto& table, const std::string& sName) {
    for (const char* p : table) {
        if (sName == p) return true;
    }
    return false;
}

// The global type list as a set of names; false when a name stands twice.
bool CollectTypeList(std::set<std::string>& names) {
    // Starts true and can only turn false: the &= below keeps an earlier duplicate on record even
    // when later names are new.
    bool bUnique = true;
    // Walks the linked records from the head until a null next pointer. Inserting a name yields
    // false when the set already holds it. The walk does not stop there: for the names A, B, A the
    // result is false, yet the set holds both A and B, so the caller can still compare the names
    // after a duplicate. An empty list gives true and an empty set.
    for (const CType* p = GetTypeListHead(); p != nullptr; p = p->GetNext())
        bUnique &= names.insert(p->GetName()).second;
    // The set alone cannot show a duplicate, since it keeps one copy of each name. Callers that
    // rely on its size need this result too.
    return bUnique;
}

// Each test gets its own registration and shutdown, so none depends on the order in which the
// tests run. Type records are looked up anew in every test and kept only in local variables, so no
// pointer is carried past the shutdown.
class ClassListTest : public ::testing::Test {
protected:
    // Registration has to come before anything else here: the tests read the type list from its
    // head and look classes up by name, and both need the types to be registered.
    void SetUp() override { RegisterAllTypes(); }
    void TearDown() override { ShutdownTypeRegistry(); }
};

// Checks the two tables against themselves, without reading the registry. The last test compares
// sizes and depends on what is established here: a name repeated in a table would raise the
// expected total without adding a name to the set.
TEST_F(ClassListTest, TheTablesHoldEachNameOnce) {
    std::set<std::string> names;
    // A failed insert names the repeated entry. The loop goes on after it, so one run reports all
    // repeats.
    for (const char* p : kClassNames) EXPECT_TRUE(names.insert(p).second) << p;
    // The number is written out rather than taken from the table, so an entry dropped or added by
    // accident is noticed. Whoever changes the table on purpose must change this number too. A
    // repeated name also shows here, because the set then stays one short of the table.
    EXPECT_EQ(names.size(), 382u);
    // The tables must not overlap. The last test adds their lengths, and a name in both would be
    // counted twice there while the registered names hold it once.
    for (const char* p : kSharedBases) EXPECT_TRUE(names.count(p) == 0) << p << " is a listed class";
}

// Goes from the table to the registry: each name must lead to a type record, and that record must
// carry the same name. The opposite direction, from the registry to the tables, is left to the
// last test.
TEST_F(ClassListTest, EveryListedClassIsFoundByItsExactName) {
    for (const char* pName : kClassNames) {
        const CType* pType = FindType(CRntString(pName));
        // A missing class is reported without ending the test, so one run lists all that are
        // missing. The continue is needed because the next check reads the name through the
        // pointer.
        if (pType == nullptr) {
            ADD_FAILURE() << pName << " is not registered";
            continue;
        }
        // Compares the characters of both names. The lookup goes by a string key whose equality
        // rests on a hash, so a found record alone would not prove that the spelling matches.
        EXPECT_STREQ(pType->GetName(), pName);
        // Letter case counts: the name in small letters finds nothing, unless the
        // hashes of the raw bytes collide (names are equal then, as strings are).
        std::string sLower(pName);
        // std::tolower is defined only for EOF and values that fit an unsigned char, and a plain
        // char may be negative, hence the inner cast. "CHUD" becomes "chud". Every name in the
        // table begins with a capital C, so the small form always differs from the original.
        for (char& c : sLower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const CRntString sLowerKey(sLower.c_str());
        // With equal hashes the two keys would count as the same string, and finding the type
        // would then be correct. Such a name is passed over instead of being reported as a
        // failure. Otherwise the small form must find nothing, which also means that no other type
        // may be registered under it.
        if (sLowerKey.GetHash() != CRntString(pName).GetHash()) EXPECT_EQ(FindType(sLowerKey), nullptr) << sLower;
    }
}

// Checks the parent links of whatever is registered, including the shared bases, and does not
// consult the name tables. Together the checks say that the types form one tree with CTypedObject
// at its root.
TEST_F(ClassListTest, EveryParentIsRegisteredAndOnlyTheRootHasNone) {
    std::set<const CType*> records;
    // All records are gathered before any parent is checked, because the list has no promised
    // order and a class may stand ahead of its parent. The set holds addresses, so it tells
    // records apart even if two had the same name.
    for (const CType* p = GetTypeListHead(); p != nullptr; p = p->GetNext()) records.insert(p);
    for (const CType* p : records) {
        // The root is recognised by its name and must have a null parent. The continue keeps it
        // away from the checks below, which demand a parent.
        if (std::string(p->GetName()) == "CTypedObject") {
            EXPECT_EQ(p->GetParent(), nullptr);
            continue;
        }
        // This one is fatal, unlike the other checks in the loop, because the following check uses
        // the parent's name in its message and must not reach through a null pointer. The test
        // therefore ends at the first class without a parent.
        ASSERT_NE(p->GetParent(), nullptr) << p->GetName() << " has no parent";
        // The lookup is by address: the parent field must point at the very record on the list.
        // Another record with the same name would not do.
        EXPECT_EQ(records.count(p->GetParent()), 1u)
            << p->GetName() << "'s parent " << p->GetParent()->GetName() << " is not registered";
        // The checks above look one step up only. This one asks whether the class descends from
        // the root, however many parents lie between.
        EXPECT_TRUE(p->IsA(CTypedObject::GetStaticType())) << p->GetName();
    }
}

// Three checks together prove that the registry equals the two tables: no name stands twice on the
// list, each registered name is in a table, and the counts agree. The pointer to GameMain is never
// called; taking the address is enough to make this program refer to the function, and a linker
// takes an object from a static library only when something refers to it.
TEST_F(ClassListTest, TheProgramRegistersTheListedClassesAndItsSharedBasesOnly) {
    // The program links GameMain and with it every class the game creates.
    [[maybe_unused]] static int (*volatile s_pfnMain)(int, char**) = &GameMain;
    std::set<std::string> names;
    // A duplicate is reported here, but the set is filled to the end all the same, so the checks
    // below still run on the complete list of names.
    EXPECT_TRUE(CollectTypeList(names)) << "a class name stands twice on the type list";
    for (const std::string& sName : names) {
        // Catches a registered class that neither table knows, and the message gives its name. A
        // new reflected class fails here until it is added to a table.
        EXPECT_TRUE(Contains(kClassNames, sName) || Contains(kSharedBases, sName))
            << sName << " is registered but not a class of the game";
    }
    // Names a missing shared base directly, where the total below would only show a wrong number.
    for (const char* p : kSharedBases) EXPECT_EQ(names.count(p), 1u) << p;
    // With every registered name known to be in a table, equal counts leave no table entry
    // unregistered. The tables hold 382 and 2 names, so 384 are expected; one listed class left
    // out gives 383. The count cannot say which class is missing, but the lookup test by exact
    // name does.
    EXPECT_EQ(names.size(), std::size(kClassNames) + std::size(kSharedBases));
}

}  // namespace
