// The three characters' magic and the first hunter's spirits: block costs,
// the order of the power sounds, heals and costs of hits, the defensive
// spirit's fade and impacts, the offensive spirit's choice, its shot and refused shots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/combat/magic/DefensiveSpiritComponent.h"
#include "game/components/combat/magic/DorwinMagicComponent.h"
#include "game/components/combat/magic/IlvaroMagicComponent.h"
#include "game/components/combat/magic/OfensiveSpiritComponent.h"
#include "game/components/combat/magic/VarenMagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/GameEntityMotion.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapWeapon.h"
#include "game/components/objects/weapons/ProyectileMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/combat/magic/MagicTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using SDamageInfo = CLifeComponent::SDamageInfo;

// Runs the three characters' magic components, and the two spirits of the first hunter, on a small
// hero built in code, then reads back energy, life, spirit states, animations and recorded sounds.
// MakeCharacter builds the hero and its magic; MakeHunterWithSpirits first registers the spirit
// classes, since the spirits are made from them. Spirits change over time through the Update calls
// a test makes, so the steps add up to known times. OfensiveSpiritScreenTest adds a simple screen,
// which the choice of a target among the enemies depends on.
template <class T>
T* Add(CEntity* pEntity, const char* szKey) {
    T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
    p->Setup(CRntString(szKey), 0, 0.0f);
    pEntity->AddComponent(p);
    return p;
}

// A life whose current and maximum a test sets.
class CTestLife : public CLifeComponent {
    DECLARE_TYPE(CTestLife, CLifeComponent)
public:
    // Both hit entry points do nothing, so in these tests life moves through heals or through Set.
    int32_t ReceiveHit(SDamageInfo&) override { return 0; }
    void ApplyHit(SDamageInfo&, bool) override {}
    // Writes the fields directly; nothing checks that fCurrent stays within fMax.
    void Set(float fCurrent, float fMax) {
        m_fCurrentLife = fCurrent;
        m_fMaxLife = fMax;
    }
    float Current() const { return m_fCurrentLife; }
    // Changes the state alone: the current life keeps its value, so a test can have a dead entity
    // without landing a hit.
    void MarkDead() { m_iLifeState = E_LIFE_DEAD; }
};
DEFINE_TYPE(CTestLife) {}

// Action lines appended to the defensive spirit's class text. The names have to match those the
// spirit asks for: four impacts by side and height, and the chain impactupinit, impactup,
// impactupend for a stream from above.
const char* const kAnimations =
    "anim relax 30 \"\" 0 1 0 0 0 0 0 \"\" DEFAULT\n"
    "anim impactupinit 30 \"\" 0 0 0 0 0 0 0 \"\" DEFAULT\n"
    "anim impactup 30 \"\" 0 1 0 0 0 0 0 \"\" DEFAULT\n"
    "anim impactupend 30 \"\" 0 0 0 0 0 0 0 \"\" DEFAULT\n"
    "anim impactleft 30 \"\" 0 0 0 0 0 0 0 \"\" DEFAULT\n"
    "anim impactright 30 \"\" 0 0 0 0 0 0 0 \"\" DEFAULT\n"
    "anim impactleftup 30 \"\" 0 0 0 0 0 0 0 \"\" DEFAULT\n"
    "anim impactrightup 30 \"\" 0 0 0 0 0 0 0 \"\" DEFAULT\n"
    "anim initial 30 \"\" 0 0 0 0 0 0 0 \"\" DEFAULT\n";

// Adds a hero with one character's magic to the shared magic world. m_pHero, m_pInventory,
// m_pMovement and m_pMagic are filled by MakeCharacter, so a test calls it, or
// MakeHunterWithSpirits, before using them.
class CharacterMagicTest : public magic_test::MagicWorld {
protected:
    // The class manager is a singleton, so classes registered by one test would still be there in
    // the next if it were not destroyed.
    void TearDown() override {
        CCharClassManager::DestroyInstance();
        magic_test::MagicWorld::TearDown();
    }

    // "Hero" with inventory, movement, life and the character's magic (maximum 100, full, both
    // powers owned).
    template <class T>
    T* MakeCharacter() {
        CGameManager* pGame = CGameManager::GetInstance();
        m_pHero = pGame->CreateEntity("Hero", true);
        m_pInventory = Add<CInventoryComponent>(m_pHero, "INVENTORY");
        m_pMovement = Add<magic_test::CWaterMovement>(m_pHero, "MOVEMENT");
        m_pLife = Add<CTestLife>(m_pHero, "LIFE");
        T* pMagic = Add<T>(m_pHero, "MAGIC");
        m_pMagic = pMagic;
        pGame->MarkAsPlayer(m_pHero);
        // Follows the last Add, so the cache knows the full set of components before the magic
        // binds to its siblings.
        m_pHero->UpdateComponentCache();
        pMagic->BindSiblings();
        m_pInventory->SetItemAmount(pMagic->GetPowerItemName(1), 1.0f, false);
        m_pInventory->SetItemAmount(pMagic->GetPowerItemName(2), 1.0f, false);
        pMagic->SetMaxEnergy(100.0f);
        pMagic->SetEnergy(100.0f, false);
        // Needs the bound siblings, the owned items and the energy set above. Spirit classes have
        // to be registered by this point for the hunter to have spirits.
        pMagic->Initialize();
        // Setting up may have left sounds and log lines behind; emptying both means a test sees
        // just what it causes itself.
        m_Sounds.m_Played.clear();
        TakeLog();
        return pMagic;
    }

    // The two spirit classes, registered.
    void RegisterSpiritClasses() {
        CCharClassManager* pClasses = CCharClassManager::GetInstance();
        CCharClass* pDefensive =
            test_support::LoadClassSource(std::string("class defensivespirit\n"
                                                      "component MODELUPDATER CModelUpdaterComponent 0 0\n"
                                                      "component ANIMATION CAnimationComponent 0 0\n"
                                                      "component DEFENSIVESPIRIT CDefensiveSpiritComponent 0 0\n") +
                                          kAnimations);
        // An ASSERT leaves only this function, so a failure here does not end the test by itself.
        // MakeHunterWithSpirits therefore checks both spirits again.
        ASSERT_NE(pDefensive, nullptr);
        ASSERT_TRUE(pClasses->RegisterCharClass(CRntString("defensivespirit"), pDefensive));
        // The spirit's own component takes the MOVEMENT key, so it acts as the entity's movement
        // as well; its facing is checked through it later.
        CCharClass* pOfensive = test_support::LoadClassSource(
            "class ofensivespirit\n"
            "component MODELUPDATER CModelUpdaterComponent 0 0\n"
            "component MOVEMENT COfensiveSpiritComponent 0 0\n");
        ASSERT_NE(pOfensive, nullptr);
        ASSERT_TRUE(pClasses->RegisterCharClass(CRntString("ofensivespirit"), pOfensive));
    }

    // Registration must come before MakeCharacter, which initialises the magic. Tests that call
    // MakeCharacter directly get a hunter without spirits, and a block then costs nothing.
    CVarenMagicComponent* MakeHunterWithSpirits() {
        RegisterSpiritClasses();
        CVarenMagicComponent* pMagic = MakeCharacter<CVarenMagicComponent>();
        EXPECT_NE(pMagic->GetDefensiveSpirit(), nullptr);
        EXPECT_NE(pMagic->GetOfensiveSpirit(), nullptr);
        return pMagic;
    }

    // The shot's class: a projectile movement.
    static void RegisterShotClass() {
        // Tests in which a shot has to leave call this before Shoot, as the projectile entity is
        // made from this class.
        CCharClass* pShotClass =
            test_support::LoadClassSource("class ofensiveproyectile\ncomponent MOVEMENT CProyectileMovement 0 0\n");
        ASSERT_NE(pShotClass, nullptr);
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("ofensiveproyectile"), pShotClass));
    }

    // A scenario of the collision source, made current.
    static CScenario* MakeScenario(const std::string& sCollision) {
        // The text is parsed, written out as the bytes of a collision file and read back with
        // ReadCollisionData, so the polygons come through the game's own reader. Parse and write
        // errors are printed with the failed check.
        tools::level::SCollisionSource parsed;
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(tools::level::ParseCollisionSource(sCollision, &parsed, &error)) << error;
        EXPECT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
        CScenario* pScenario =
            base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
        file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
        // The write left the position at the end of the file; the reader starts from the current
        // position.
        file.Seek(0, 0);
        EXPECT_TRUE(ReadCollisionData(file, pScenario->GetPolygons(), pScenario));
        // Built from the polygons, so it has to follow the read.
        pScenario->BuildSpatialNodes();
        // Stays current after the test body ends; OfensiveSpiritScreenTest sets it back to null in
        // its TearDown.
        CGameManager::GetInstance()->SetScenario(pScenario);
        return pScenario;
    }

    // Null until MakeCharacter sets it.
    CTestLife* m_pLife = nullptr;
};

// The screen shows x from -1000 to 1000 of the world.
class CScreenWorld : public CGameEntityWorld {
public:
    // Outside the range it returns without touching iX and iY, so the caller's own starting values
    // stand. Inside, x -300 gives 700 and x 200 gives 1200, while y and z are ignored and iY is
    // fixed at 100, halfway down the 200 high screen.
    void WorldToScreen(const CVector3D& vPoint, int& iX, int& iY) override {
        if (vPoint.x < -1000.0f || vPoint.x > 1000.0f) return;
        iX = static_cast<int>(vPoint.x) + 1000;
        iY = 100;
    }
};

// Adds a screen of 2000 by 200 and a projection onto it, so whether an enemy is on screen depends
// on its x alone. In the plain fixture there is no such projection, and the spirit finds a target
// only through SetPriorityTarget.
class OfensiveSpiritScreenTest : public CharacterMagicTest {
protected:
    void SetUp() override {
        CharacterMagicTest::SetUp();
        // Hands over the addresses of the two members, not their values, so the fixture has to
        // outlive their use.
        SetScreenSizeSource(&m_iWidth, &m_iHeight);
    }
    void TearDown() override {
        // The size pointers lead into this fixture and must be cleared before it is destroyed.
        SetScreenSizeSource(nullptr, nullptr);
        CGameManager::GetInstance()->SetScenario(nullptr);
        CharacterMagicTest::TearDown();
    }
    // The order of the calls matters: enemies are scored by their place in the team list, so the
    // one made first starts with the highest score.
    CEntity* MakeEnemy(const char* pName, const CVector3D& vAt) {
        CEntity* pEnemy = CGameManager::GetInstance()->CreateEntity(pName, true);
        Add<CTestLife>(pEnemy, "LIFE");
        pEnemy->UpdateComponentCache();
        pEnemy->StorePosition(vAt);
        CTeamManager::GetInstance()->AddMember(pEnemy);
        return pEnemy;
    }

    // Puts CScreenWorld in place as the entity world, so projections go through WorldToScreen
    // above.
    test::CScopedInterface<IEntityWorld, CScreenWorld> m_Screen;
    // Matches the projection: x from -1000 to 1000 maps to 0 to 2000, with x 0 in the middle at
    // 1000.
    int32_t m_iWidth = 2000;
    int32_t m_iHeight = 200;
};

// ---- First hunter: blocks

TEST_F(CharacterMagicTest, BlockCostFollowsTheMembersUnlessTheHitNamesIt) {
    CVarenMagicComponent* pMagic = MakeCharacter<CVarenMagicComponent>();
    struct SCase {
        bool bLock, bUseDamage, bUnbreakable;
        // A negative fOnBlocked means the hit names no cost. Zero does name one: the last row
        // costs 0 where the same flags with -1 cost 20. A named cost also beats the lock, as the
        // row with 5 shows.
        float fOnBlocked, fCost;
    } const kCases[] = {
        {false, true, false, -1.0f, 30.0f},                                   // damage x 1.0
        {false, true, true, -1.0f, 45.0f},                                    // damage x 1.5
        {true, true, false, -1.0f, 0.0f},                                     // locked
        {false, false, false, -1.0f, 20.0f},                                  // fixed energy
        {false, false, true, -1.0f, 25.0f},  {true, true, true, 5.0f, 5.0f},  // the hit's own cost wins
        {false, false, false, 0.0f, 0.0f},
    };
    for (const SCase& c : kCases) {
        // The test sets just these two flags. The factors 1.0 and 1.5 and the fixed costs 20 and
        // 25 are the values the component starts with.
        pMagic->m_bDefensiveLockMagic = c.bLock;
        pMagic->m_bDefensiveUseDamage = c.bUseDamage;
        SDamageInfo info;
        info.m_fDamage = 30.0f;
        info.m_bUnbreakable = c.bUnbreakable;
        info.m_fMagicOnBlocked = c.fOnBlocked;
        EXPECT_FLOAT_EQ(pMagic->GetBlockCost(info), c.fCost)
            << "lock " << c.bLock << " use damage " << c.bUseDamage << " unbreakable " << c.bUnbreakable;
    }
}

TEST_F(CharacterMagicTest, SpiritBlockSpendsTheCostWithTheLossOnlyForEnemies) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    pMagic->m_bDefensiveUseDamage = true;
    CProps settings;
    // The loss multiplier is not a member of the magic; it arrives through the difficulty
    // settings, applied before the first block.
    settings.SetFloat(CRntString("fLightMagicLossMultiplier"), 2.0f);
    CGameManager::GetInstance()->ApplyDifficultySettings(settings);
    pMagic->ToggleLightPower();
    SDamageInfo info;
    info.m_fDamage = 30.0f;
    EXPECT_TRUE(pMagic->CanMagicBlockHit(info));

    CEntity* pEnemy = CGameManager::GetInstance()->CreateEntity("Boss01", true);
    // What makes the attacker count as an enemy is a component under the key "AI"; a bare
    // CComponent is enough. PropA below has none, so its hit escapes the multiplier: 40 - 30
    // leaves 10.
    Add<CComponent>(pEnemy, "AI");
    info.m_pAttacker = pEnemy;
    pMagic->MagicBlockHit(CVector3D(1.0f, 0.0f, 0.0f), info);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 40.0f);  // 30 x the loss 2

    CEntity* pProp = CGameManager::GetInstance()->CreateEntity("PropA", true);
    info.m_pAttacker = pProp;
    pMagic->MagicBlockHit(CVector3D(1.0f, 0.0f, 0.0f), info);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 10.0f);  // no loss multiplier
}

TEST_F(CharacterMagicTest, OnlyLightCanBlock) {
    CVarenMagicComponent* pMagic = MakeCharacter<CVarenMagicComponent>();
    SDamageInfo info;
    info.m_fDamage = 10.0f;
    // No power is on yet.
    EXPECT_FALSE(pMagic->CanMagicBlockHit(info));
    pMagic->ToggleDarkPower();
    EXPECT_FALSE(pMagic->CanMagicBlockHit(info));
    // Goes from dark straight to light, with no step through off.
    pMagic->ToggleLightPower();
    EXPECT_TRUE(pMagic->CanMagicBlockHit(info));
    // Without spirits a block costs nothing: no spirit took the hit.
    pMagic->MagicBlockHit(CVector3D(1.0f, 0.0f, 0.0f), info);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 100.0f);
}

// ---- First hunter: powers and spirits

TEST_F(CharacterMagicTest, DarkToLightTurnsTheSpiritsAndOrdersTheSounds) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    pMagic->ToggleDarkPower();
    COfensiveSpiritComponent* pOfensive = pMagic->GetOfensiveSpiritComponent();
    ASSERT_NE(pOfensive, nullptr);
    // Toggling dark does not show the spirit by itself; it appears during Update once there is a
    // target. The state is set by hand so that the switch to light has a visible spirit to send
    // away.
    pOfensive->SetState(COfensiveSpiritComponent::E_STATE_PRESENT);
    EXPECT_NE(pMagic->GetOffensiveLoop(), nullptr);
    EXPECT_EQ(pMagic->GetDefensiveLoop(), nullptr);
    // Drops the sound of turning dark on, since the list is compared as a whole further down.
    m_Sounds.m_Played.clear();

    pMagic->ToggleLightPower();
    EXPECT_EQ(pOfensive->GetState(), COfensiveSpiritComponent::E_STATE_DISAPPEARING);
    // The offensive loop stopped, the defensive one started.
    EXPECT_EQ(pMagic->GetOffensiveLoop(), nullptr);
    EXPECT_NE(pMagic->GetDefensiveLoop(), nullptr);
    // The dark-off one-shot before the light-on one-shot.
    const std::vector<std::string> kExpected = {"actors/dorwin/pasada_magica_latigo22.wav",
                                                "actors/dorwin/pasada_magica_latigo11.wav"};
    // Compares the complete list, so an extra sound or a swapped order fails. The defensive loop
    // that has just started is not in it: the list holds the one-shots.
    EXPECT_EQ(m_Sounds.m_Played, kExpected);

    CDefensiveSpiritComponent* pDefensive = pMagic->GetDefensiveSpiritComponent();
    ASSERT_NE(pDefensive, nullptr);
    // A single step of 0.1 is enough to take the spirit from appearing to present.
    pDefensive->Update(0.1f);
    EXPECT_EQ(pDefensive->GetState(), CDefensiveSpiritComponent::E_STATE_PRESENT);
}

TEST_F(CharacterMagicTest, PlacingTheHunterMovesBothSpirits) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    // SetPosition goes through the installed motion, which carries both spirits along with no
    // Update in between. The motion is a local, so it has to be uninstalled before the test
    // returns.
    CGameEntityMotion motion;
    IEntityMotion::Install(&motion);
    const CVector3D vTo(300.0f, 40.0f, -20.0f);
    m_pHero->SetPosition(false, vTo);
    IEntityMotion::Install(nullptr);
    EXPECT_EQ(pMagic->GetDefensiveSpirit()->GetPosition(), vTo);
    EXPECT_EQ(pMagic->GetOfensiveSpirit()->GetPosition(), vTo);
}

TEST_F(CharacterMagicTest, DismissHidesBothSpiritsAtOnce) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    pMagic->ToggleLightPower();
    CDefensiveSpiritComponent* pDefensive = pMagic->GetDefensiveSpiritComponent();
    // A step of 0.5 brings the spirit to its resting fade of 0.25, so the drop to 0 below is a
    // real change.
    pDefensive->Update(0.5f);
    ASSERT_FLOAT_EQ(pDefensive->GetFade(), 0.25f);
    // With true the spirit is hidden in the call itself. Toggling the power off instead makes it
    // fade out over later updates.
    pMagic->DeactivateActivePower(true);
    EXPECT_EQ(pDefensive->GetState(), CDefensiveSpiritComponent::E_STATE_HIDDEN);
    EXPECT_FLOAT_EQ(pDefensive->GetFade(), 0.0f);
    // The offensive spirit had not been shown here; the call leaves it hidden too.
    EXPECT_EQ(pMagic->GetOfensiveSpiritComponent()->GetState(), COfensiveSpiritComponent::E_STATE_HIDDEN);
}

TEST_F(CharacterMagicTest, PowerItemsPerCharacter) {
    // Built without an entity: the item names depend on the class and the index alone.
    CVarenMagicComponent varen;
    CDorwinMagicComponent dorwin;
    CIlvaroMagicComponent ilvaro;
    EXPECT_STREQ(varen.GetPowerItemName(1).CStr(), "ITEM_MAGIC_VAREN_LIGHT_POWER");
    EXPECT_STREQ(varen.GetPowerItemName(2).CStr(), "ITEM_MAGIC_VAREN_DARK_POWER");
    EXPECT_STREQ(dorwin.GetPowerItemName(1).CStr(), "ITEM_MAGIC_DORWIN_LIGHT_POWER");
    EXPECT_STREQ(dorwin.GetPowerItemName(2).CStr(), "ITEM_MAGIC_DORWIN_DARK_POWER");
    EXPECT_STREQ(ilvaro.GetPowerItemName(1).CStr(), "ITEM_MAGIC_ILVARO_LIGHT_POWER");
    EXPECT_STREQ(ilvaro.GetPowerItemName(2).CStr(), "ITEM_MAGIC_ILVARO_DARK_POWER");
    // An index past the two powers gives an empty name, not a null string.
    EXPECT_STREQ(ilvaro.GetPowerItemName(3).CStr(), "");
}

// ---- Defensive spirit

TEST_F(CharacterMagicTest, BlockFlashesTheSpiritAndItFallsBackOverThreeQuarters) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    pMagic->ToggleLightPower();
    CDefensiveSpiritComponent* pSpirit = pMagic->GetDefensiveSpiritComponent();
    // The spirit settles at a fade of 0.25, not 1, which leaves room for a block to flash it.
    pSpirit->Update(0.5f);
    EXPECT_FLOAT_EQ(pSpirit->GetFade(), 0.25f);
    EXPECT_TRUE(pSpirit->IsGlowOn());

    SDamageInfo info;
    info.m_fDamage = 10.0f;
    pMagic->MagicBlockHit(CVector3D(1.0f, 0.0f, 0.0f), info);
    // The flash starts inside the block: fade and alpha are at 1 before the next Update.
    EXPECT_EQ(pSpirit->GetState(), CDefensiveSpiritComponent::E_STATE_FLASHING);
    EXPECT_FLOAT_EQ(pSpirit->GetFade(), 1.0f);
    EXPECT_FLOAT_EQ(pSpirit->GetBodyColor().a, 1.0f);
    // The fade has to fall from 1 to 0.25. Seven steps reach 0.7, just short of the 0.75 it takes,
    // so the spirit is still flashing. The two steps after that reach 0.9, and the state and the
    // fade are back at rest.
    for (int i = 0; i < 7; ++i) pSpirit->Update(0.1f);
    EXPECT_EQ(pSpirit->GetState(), CDefensiveSpiritComponent::E_STATE_FLASHING);
    pSpirit->Update(0.1f);
    pSpirit->Update(0.1f);
    EXPECT_EQ(pSpirit->GetState(), CDefensiveSpiritComponent::E_STATE_PRESENT);
    EXPECT_FLOAT_EQ(pSpirit->GetFade(), 0.25f);
    EXPECT_FLOAT_EQ(pSpirit->GetBodyColor().a, 0.25f);

    // Light off: the spirit fades out and hides.
    pMagic->ToggleLightPower();
    // From 0.25 the fade is down to 0 within this one step, and the glow goes off along with it.
    pSpirit->Update(0.3f);
    EXPECT_EQ(pSpirit->GetState(), CDefensiveSpiritComponent::E_STATE_HIDDEN);
    EXPECT_FALSE(pSpirit->IsGlowOn());
}

TEST_F(CharacterMagicTest, ImpactActionsByAttackerAndSide) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    pMagic->ToggleLightPower();
    CDefensiveSpiritComponent* pSpirit = pMagic->GetDefensiveSpiritComponent();
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pMagic->GetDefensiveSpirit());
    ASSERT_NE(pAnimation, nullptr);
    SDamageInfo info;
    // The sign of x picks the side, positive being left, and y picks the height: 0.5 gives the
    // "up" action, 0.1 the flat one. The hit has no attacker, so none of these rows can take the
    // stream's path.
    struct SCase {
        CVector3D vToward;
        const char* pAction;
    } const kCases[] = {
        {CVector3D(0.5f, 0.5f, 0.0f), "impactleftup"},
        {CVector3D(-0.5f, 0.5f, 0.0f), "impactrightup"},
        {CVector3D(0.5f, 0.1f, 0.0f), "impactleft"},
        {CVector3D(-0.5f, 0.1f, 0.0f), "impactright"},
    };
    for (const SCase& c : kCases) {
        // No Update runs between the rows, so a new hit replaces the action of the one before it
        // at once. The timer stays at 0 because only a stream's rising impact is timed.
        ASSERT_TRUE(pSpirit->BlockHit(c.vToward, info));
        EXPECT_STREQ(pAnimation->GetCurrentActionName().CStr(), c.pAction);
        EXPECT_FLOAT_EQ(pSpirit->GetImpactTimer(), 0.0f);
    }
}

TEST_F(CharacterMagicTest, AStreamFromAboveRisesAndEndsItsImpactAfterItsTime) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    pMagic->ToggleLightPower();
    CDefensiveSpiritComponent* pSpirit = pMagic->GetDefensiveSpiritComponent();
    pSpirit->Update(0.5f);
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pMagic->GetDefensiveSpirit());

    CEntity* pTrapEntity = CGameManager::GetInstance()->CreateEntity("TrapA", true);
    CThrowerTrapComponent* pTrap = Add<CThrowerTrapComponent>(pTrapEntity, "THROWERTRAP");
    pTrapEntity->UpdateComponentCache();
    base::file::CRntFile params;
    // Twelve letters for twelve values, in the order in which the trap reads them. The check on
    // the weapon's kind below confirms that they describe a stream.
    params.WriteFormat("ifibffffffff", 1, 10.0f, 0, 0, 1.0f, 1.0f, 0.5f, 100.0f, 100.0f, 100.0f, 1.0f, 0.0f);
    SComponentMessage message(CRntString("THROWERTRAP"), CRntString("SetWeapon"), E_MESSAGE_SET);
    message.m_Parameters = params;
    // The rewind is done on the message's own parameters after the assignment, as these are what
    // the trap reads.
    message.m_Parameters.Seek(0, 0);
    ASSERT_EQ(pTrap->OnMessage(message), 1);
    ASSERT_EQ(pTrap->GetWeapon()->GetKind(), CThrowerTrapWeapon::E_KIND_STREAM);

    SDamageInfo info;
    // The spirit recognises a stream by its attacker. The direction below is the one that gave
    // "impactleftup" without an attacker; now it gives "impactupinit" and a timer of 0.3.
    info.m_pAttacker = pTrapEntity;
    ASSERT_TRUE(pSpirit->BlockHit(CVector3D(0.5f, 0.5f, 0.0f), info));
    EXPECT_STREQ(pAnimation->GetCurrentActionName().CStr(), "impactupinit");
    EXPECT_FLOAT_EQ(pSpirit->GetImpactTimer(), 0.3f);
    // Animations are not advanced in this test, so the middle action is set by hand as if the
    // opening one had finished.
    ASSERT_NE(pAnimation->SetAction(CRntString("impactup"), true, false, false), nullptr);
    pSpirit->Update(0.2f);
    EXPECT_STREQ(pAnimation->GetCurrentActionName().CStr(), "impactup");
    // 0.2 and 0.11 make 0.31, just past the timer's 0.3, so the closing action starts here and not
    // at the step before.
    pSpirit->Update(0.11f);
    EXPECT_STREQ(pAnimation->GetCurrentActionName().CStr(), "impactupend");
    // From the side a stream plays the flat impact.
    ASSERT_TRUE(pSpirit->BlockHit(CVector3D(-0.5f, 0.1f, 0.0f), info));
    EXPECT_STREQ(pAnimation->GetCurrentActionName().CStr(), "impactright");
}

// ---- Offensive spirit

TEST_F(CharacterMagicTest, NoTargetOffScreenAndTheSpiritStaysHidden) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    CEntity* pEnemy = CGameManager::GetInstance()->CreateEntity("Boss01", true);
    // The enemy is on the team list and so a candidate; it is the screen test that rules it out.
    CTeamManager::GetInstance()->AddMember(pEnemy);
    pMagic->ToggleDarkPower();
    COfensiveSpiritComponent* pSpirit = pMagic->GetOfensiveSpiritComponent();
    // No camera: every enemy is off screen.
    EXPECT_EQ(pSpirit->ChooseTarget(), nullptr);
    // The movement's facing is the entity's turn, each angle rounded down.
    pMagic->GetOfensiveSpirit()->SetDirection(CVector3D(0.7f, 1.5707964f, -0.2f));
    pSpirit->Update(0.1f);
    // The rounding goes down, not towards zero: 0.7 gives 0 and 1.57 gives 1, but -0.2 gives -1.
    EXPECT_EQ(pSpirit->GetFacingDirection(), CVector3D(0.0f, 1.0f, -1.0f));
    EXPECT_EQ(pSpirit->GetState(), COfensiveSpiritComponent::E_STATE_HIDDEN);
    EXPECT_EQ(pSpirit->GetCurrentTarget(), nullptr);
    // The spirit floats above its owner.
    EXPECT_EQ(pMagic->GetOfensiveSpirit()->GetPosition(), m_pHero->GetPosition() + CVector3D(0.0f, 100.0f, 0.0f));
}

TEST_F(CharacterMagicTest, PriorityTargetIsChosenAndADeadOneIsNotShot) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    CEntity* pEnemy = CGameManager::GetInstance()->CreateEntity("Boss01", true);
    CTestLife* pLife = Add<CTestLife>(pEnemy, "LIFE");
    pEnemy->UpdateComponentCache();
    pMagic->ToggleDarkPower();
    COfensiveSpiritComponent* pSpirit = pMagic->GetOfensiveSpiritComponent();
    // A priority target skips the screen test: this fixture has no screen, yet the enemy is chosen
    // on the next Update.
    pSpirit->SetPriorityTarget(pEnemy, true);
    pSpirit->Update(0.1f);
    EXPECT_EQ(pSpirit->GetCurrentTarget(), pEnemy);
    EXPECT_EQ(pSpirit->GetState(), COfensiveSpiritComponent::E_STATE_APPEARING);
    EXPECT_FALSE(pSpirit->IsShotDone());

    pLife->MarkDead();
    // The refused shot still counts as done, so the spirit does not stay waiting on this target,
    // but no projectile is made.
    pSpirit->Shoot();
    EXPECT_TRUE(pSpirit->IsShotDone());
    EXPECT_EQ(pSpirit->GetLastProjectile(), nullptr);
    // The next frame chooses again (the priority target still lives).
    pSpirit->Update(0.1f);
    // Choosing again clears the mark, and the spirit can shoot once more.
    EXPECT_FALSE(pSpirit->IsShotDone());
}

TEST_F(CharacterMagicTest, TheShotFliesAtThePriorityTargetWithoutDamage) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    RegisterShotClass();
    CEntity* pEnemy = CGameManager::GetInstance()->CreateEntity("Boss01", true);
    Add<CTestLife>(pEnemy, "LIFE");
    pEnemy->UpdateComponentCache();
    // The spirit floats 100 above the hero, so this puts the enemy level with it and 300 along x;
    // the expected flight direction is (1, 0, 0).
    pEnemy->SetPosition(false, m_pHero->GetPosition() + CVector3D(300.0f, 100.0f, 0.0f));
    pMagic->ToggleDarkPower();
    COfensiveSpiritComponent* pSpirit = pMagic->GetOfensiveSpiritComponent();
    pSpirit->SetPriorityTarget(pEnemy, true);
    // Chooses the target and also moves the spirit above its owner. Shoot and the expected
    // direction below both rely on that position.
    pSpirit->Update(0.1f);
    ASSERT_EQ(pSpirit->GetCurrentTarget(), pEnemy);

    pSpirit->Shoot();
    ASSERT_TRUE(pSpirit->IsShotDone());
    CEntity* pShot = pSpirit->GetLastProjectile();
    ASSERT_NE(pShot, nullptr);
    CProyectileMovement* pFlight = CProyectileMovement::From(pShot->GetComponentByName("MOVEMENT"));
    ASSERT_NE(pFlight, nullptr);
    EXPECT_TRUE(pFlight->m_DamageInfo.m_bNoDamage) << "a shot at the priority target carries no damage";
    EXPECT_FLOAT_EQ(pFlight->GetSpeed(), 2000.0f);
    EXPECT_FLOAT_EQ(pFlight->m_fLifeTime, 3.0f);
    EXPECT_FLOAT_EQ(pFlight->m_fEnergyOnHit, 10.0f);
    EXPECT_TRUE(pFlight->m_bDestroyOnEntityHit);
    EXPECT_FALSE(pFlight->m_bBoxCollision);
    EXPECT_TRUE(pFlight->m_bContinuousHits);
    // The hunter is named as the thrower, not the spirit that fired.
    EXPECT_EQ(pFlight->GetThrower(), m_pHero);
    // Measured from the spirit's position, not the hero's, as the shot starts there.
    const CVector3D vExpected = (pEnemy->GetPosition() - pMagic->GetOfensiveSpirit()->GetPosition()).GetNormalized();
    EXPECT_NEAR(pFlight->GetFacingDirection().x, vExpected.x, 1e-4f);
    EXPECT_NEAR(pFlight->GetFacingDirection().y, vExpected.y, 1e-4f);
}

TEST_F(OfensiveSpiritScreenTest, TheBestEnemyOnScreenIsChosenAndOneOffScreenNever) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    RegisterShotClass();
    // Listed first, so it scores highest, but off screen.
    MakeEnemy("Boss01", CVector3D(5000.0f, 100.0f, 0.0f));
    // Projects to x 700, well inside the screen; Boss01 at x 5000 is not projected.
    CEntity* pSecond = MakeEnemy("Boss02", CVector3D(-300.0f, 100.0f, 0.0f));
    pMagic->ToggleDarkPower();
    COfensiveSpiritComponent* pSpirit = pMagic->GetOfensiveSpiritComponent();
    pSpirit->Update(0.1f);
    EXPECT_EQ(pSpirit->GetCurrentTarget(), pSecond);
    EXPECT_EQ(pSpirit->GetState(), COfensiveSpiritComponent::E_STATE_APPEARING);
    // Once the last one on screen leaves, the spirit fades out.
    for (int i = 0; i < 11; ++i) pSpirit->Update(0.1f);
    ASSERT_EQ(pSpirit->GetState(), COfensiveSpiritComponent::E_STATE_PRESENT);
    pSpirit->Shoot();  // a shot done: the next choice starts afresh
    ASSERT_NE(pSpirit->GetLastProjectile(), nullptr);
    // Boss01 is still off screen, so no candidate is left. The spirit loses its target on the next
    // Update and starts to fade rather than vanish.
    pSecond->StorePosition(CVector3D(-5000.0f, 100.0f, 0.0f));
    pSpirit->Update(0.1f);
    EXPECT_EQ(pSpirit->GetCurrentTarget(), nullptr);
    EXPECT_EQ(pSpirit->GetState(), COfensiveSpiritComponent::E_STATE_DISAPPEARING);
}

TEST_F(OfensiveSpiritScreenTest, ScoresFallByOneDownTheListAndOneAtMinusOneIsNeverChosen) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    // Twelve enemies off screen, then the thirteenth on screen: it starts at -2, +1 as the
    // player does not face away from it (it has no movement): -1.
    std::vector<CEntity*> enemies;
    // The first in the list starts at 10 and each place further down is one less: index 12 gives
    // 10 - 12 = -2 and index 11 gives -1.
    for (int i = 0; i < 13; ++i) {
        const std::string sName = "Boss" + std::to_string(i);
        enemies.push_back(MakeEnemy(sName.c_str(), CVector3D(i < 12 ? 5000.0f : 200.0f, 100.0f, 0.0f)));
    }
    pMagic->ToggleDarkPower();
    COfensiveSpiritComponent* pSpirit = pMagic->GetOfensiveSpiritComponent();
    // With +1 for the facing the thirteenth reaches -1, which is not enough; the other twelve are
    // off screen.
    EXPECT_EQ(pSpirit->ChooseTarget(), nullptr);
    // The twelfth scores 0 and is taken.
    enemies[11]->StorePosition(CVector3D(-200.0f, 100.0f, 0.0f));
    // -1 + 1 = 0, which also beats the thirteenth's -1, still on screen at x 200.
    EXPECT_EQ(pSpirit->ChooseTarget(), enemies[11]);
    // Once the first is gone every later one moves up by one: the thirteenth scores 0.
    enemies[11]->StorePosition(CVector3D(5000.0f, 100.0f, 0.0f));
    // Destroying only queues the entity; the list closes up once the pending ones are destroyed,
    // so both calls are needed. The pointer in enemies[0] must not be used after this.
    CGameManager::GetInstance()->DestroyEntity(enemies[0]);
    CGameManager::GetInstance()->DestroyPendingEntities();
    // Now at index 11, it starts at -1 and reaches 0 with the +1.
    EXPECT_EQ(pSpirit->ChooseTarget(), enemies[12]);
}

TEST_F(OfensiveSpiritScreenTest, AWallBetweenStopsTheShotAndForcesANewChoice) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    RegisterShotClass();
    // A wall at x 150 from the floor to 300 high, facing both ways: between the spirit (0, 100)
    // and (300, 100).
    MakeScenario(
        "vertex 150 0 -500\nvertex 150 300 -500\nvertex 150 0 500\nvertex 150 300 500\n"
        "polygon 0 1 2 Wall \"\"\npolygon 2 1 3 Wall \"\"\npolygon 0 2 1 Wall \"\"\npolygon 2 3 1 Wall \"\"\n");
    // Made first, so it outscores the one in the open. The choice takes no account of walls; the
    // wall matters when the shot is fired.
    CEntity* pBehind = MakeEnemy("Boss01", CVector3D(300.0f, 100.0f, 0.0f));
    CEntity* pOpen = MakeEnemy("Boss02", CVector3D(-300.0f, 100.0f, 0.0f));
    pMagic->ToggleDarkPower();
    COfensiveSpiritComponent* pSpirit = pMagic->GetOfensiveSpiritComponent();
    pSpirit->Update(0.1f);
    ASSERT_EQ(pSpirit->GetCurrentTarget(), pBehind);
    ASSERT_EQ(pMagic->GetOfensiveSpirit()->GetPosition(), CVector3D(0.0f, 100.0f, 0.0f));
    // Until a shot is done the current target is kept, even off screen.
    pBehind->StorePosition(CVector3D(5000.0f, 100.0f, 0.0f));
    // Off screen and still kept: scoring is skipped while the spirit has a target it has not shot
    // at.
    EXPECT_EQ(pSpirit->ChooseTarget(), pBehind);
    pBehind->StorePosition(CVector3D(300.0f, 100.0f, 0.0f));

    // The wall lies between the two, so no projectile is made, yet the shot is marked as done.
    // That mark is what frees the spirit to pick someone else.
    pSpirit->Shoot();
    EXPECT_TRUE(pSpirit->IsShotDone());
    EXPECT_EQ(pSpirit->GetLastProjectile(), nullptr);
    // The refused shot makes the next choice score again: the kept target is off screen now.
    pBehind->StorePosition(CVector3D(5000.0f, 100.0f, 0.0f));
    EXPECT_EQ(pSpirit->ChooseTarget(), pOpen);

    // Nothing between: the shot leaves.
    pSpirit->Update(0.1f);
    // ChooseTarget only returned its choice; the Update is what makes it the current target that
    // Shoot uses.
    ASSERT_EQ(pSpirit->GetCurrentTarget(), pOpen);
    pSpirit->Shoot();
    EXPECT_NE(pSpirit->GetLastProjectile(), nullptr);
}

TEST_F(CharacterMagicTest, DarkOffTurnsAPresentSpiritToDisappearing) {
    CVarenMagicComponent* pMagic = MakeHunterWithSpirits();
    pMagic->ToggleDarkPower();
    COfensiveSpiritComponent* pSpirit = pMagic->GetOfensiveSpiritComponent();
    // Set by hand, as there is no enemy here to make the spirit appear. Turning dark off then
    // starts the fade and does not hide it at once.
    pSpirit->SetState(COfensiveSpiritComponent::E_STATE_PRESENT);
    pMagic->ToggleDarkPower();
    EXPECT_EQ(pSpirit->GetState(), COfensiveSpiritComponent::E_STATE_DISAPPEARING);
}

// ---- Second hunter

TEST_F(CharacterMagicTest, LightHitsHealOnlyWhenTheyCanAndThenCost) {
    CDorwinMagicComponent* pMagic = MakeCharacter<CDorwinMagicComponent>();
    pMagic->ToggleLightPower();
    // One hit is used throughout; its kind must match the active power for it to count, which the
    // last part checks by changing the kind alone.
    SDamageInfo info;
    info.m_fDamage = 40.0f;
    info.m_fMagicMultiplier = 0.5f;
    info.m_iMagicKind = E_MAGIC_POWER_LIGHT;
    info.m_fEnergyCost = 15.0f;

    m_pLife->Set(100.0f, 100.0f);
    // With life already full there is nothing to heal, so the hit is not charged either and the
    // energy stays at 100.
    pMagic->OnHitLanded(nullptr, info);
    EXPECT_FLOAT_EQ(m_pLife->Current(), 100.0f);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 100.0f);

    m_pLife->Set(50.0f, 100.0f);
    pMagic->OnHitLanded(nullptr, info);
    // The heal of 10 is a quarter of the damage of 40, at a multiplier of 0.5. As it did heal, the
    // hit's cost of 15 is taken: 100 - 15 = 85.
    EXPECT_FLOAT_EQ(m_pLife->Current(), 60.0f);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 85.0f);

    // A hit of the other power does nothing.
    info.m_iMagicKind = E_MAGIC_POWER_DARK;
    pMagic->OnHitLanded(nullptr, info);
    EXPECT_FLOAT_EQ(m_pLife->Current(), 60.0f);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 85.0f);
}

TEST_F(CharacterMagicTest, DarkHitsCostOutsideCombatModeAndHealInIt) {
    CDorwinMagicComponent* pMagic = MakeCharacter<CDorwinMagicComponent>();
    pMagic->ToggleDarkPower();
    SDamageInfo info;
    info.m_fDamage = 40.0f;
    info.m_iMagicKind = E_MAGIC_POWER_DARK;
    info.m_fEnergyCost = 15.0f;
    m_pLife->Set(50.0f, 100.0f);
    // Outside combat mode a dark hit takes its cost of 15 and leaves life at 50.
    pMagic->OnHitLanded(nullptr, info);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 85.0f);
    EXPECT_FLOAT_EQ(m_pLife->Current(), 50.0f);

    pMagic->SetCombatMode(true);
    // In combat mode the same hit works the other way round: life rises by 8 and the energy stays
    // at 85.
    pMagic->OnHitLanded(nullptr, info);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 85.0f);
    EXPECT_FLOAT_EQ(m_pLife->Current(), 58.0f);  // 40 x 0.4 x 0.5
}

// ---- Vampire player

TEST_F(CharacterMagicTest, VampireDarkHitsCostAndLightHitsNothing) {
    CIlvaroMagicComponent* pMagic = MakeCharacter<CIlvaroMagicComponent>();
    SDamageInfo info;
    info.m_fEnergyCost = 12.0f;
    pMagic->ToggleLightPower();
    info.m_iMagicKind = E_MAGIC_POWER_LIGHT;
    // The kind matches the active power and the hit names a cost of 12, but for this character a
    // light hit is free.
    pMagic->OnHitLanded(nullptr, info);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 100.0f);
    pMagic->ToggleDarkPower();
    info.m_iMagicKind = E_MAGIC_POWER_DARK;
    // The same cost is charged once the power is dark: 100 - 12 = 88.
    pMagic->OnHitLanded(nullptr, info);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 88.0f);
}

}  // namespace
