// Player creation and change, and the player animation sets of a class.
#include "tests/game/flow/ScenarioFlowTest.h"

using base::global::CRntString;
using base::math::CVector3D;

TEST_F(ScenarioFlowTest, CreatePlayerWithAPlayerReturnsItAndCallsNoScript) {
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_EQ(Log(), "Created:Hero:hero;");
    EXPECT_EQ(m_pManager->GetPlayer(), pPlayer);
    EXPECT_TRUE(pPlayer->IsUpdatedElsewhere());
    // Emptying the script log here makes the later empty log speak for the second CreatePlayer
    // call alone.
    Run("log = ''");
    // The mage class is put in place first, so the missing "Mage" entity comes from the early
    // return for an existing player and not from a class that cannot load.
    PutPlayerClass("mage", "");
    EXPECT_EQ(m_pManager->CreatePlayer(CRntString("mage"), CRntString("Mage")), pPlayer);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Find("Mage"), nullptr);
}

TEST_F(ScenarioFlowTest, APlayerClassThatDoesNotLoadMakesNoPlayer) {
    PutPlayerClass("ghost", "");
    // With its class file gone, "ghost" stands for a well-formed name whose load fails. The other
    // names in the loop are an upward path, an empty name and one with a colon, and each must end
    // the same way.
    m_Files.Remove("actors/characters/ghost/charclasses/ghost.bqvad");
    for (const char* szClass : {"ghost", "../ghost", "", "a:b"}) {
        EXPECT_EQ(m_pManager->CreatePlayer(CRntString(szClass), CRntString("Ghost")), nullptr) << szClass;
        EXPECT_EQ(m_pManager->GetPlayer(), nullptr);
    }
    EXPECT_EQ(Log(), "");
    // A failed creation must not leave a half-made entity waiting among the loose ones.
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), 0);
}

TEST_F(ScenarioFlowTest, MakePlayerEntityNameUpperCasesTheFirstLetter) {
    // Only the first character may change: "2nd" stays as it is because a digit has no upper case,
    // and an empty name comes back empty.
    const char* const cases[][2] = {{"hero", "Hero"}, {"Hero", "Hero"}, {"x", "X"}, {"", ""}, {"2nd", "2nd"}};
    for (const auto& c : cases) EXPECT_STREQ(CGameManager::MakePlayerEntityName(CRntString(c[0])).CStr(), c[1]) << c[0];
}

TEST_F(ScenarioFlowTest, PlayerAnimSetsOfAClassAreAddedOnceEach) {
    // The list is split at commas and the blanks around each name are dropped, so "a , b , a"
    // gives a and b.
    PutPlayerClass("hero", "prop \"Player Anim Set To Load\" s \"a , b , a\"\n");
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    pClasses->LoadCharClass(CRntString("hero"), CRntString("actors/characters/hero/charclasses/hero.bqvad"));
    CCharClass* pClass = pClasses->FindCharClass(CRntString("hero"));
    ASSERT_NE(pClass, nullptr);
    m_pManager->AddPlayerAnimSetsToLoad(pClass);
    // The second call checks that names are also compared with those added by earlier calls, not
    // just within one list.
    m_pManager->AddPlayerAnimSetsToLoad(pClass);
    std::vector<std::string> sets;
    for (const CRntString& s : m_pManager->GetAnimSetsToLoad()) sets.push_back(s.CStr());
    EXPECT_EQ(sets, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ScenarioFlowTest, ChangingToAnExistingEntityReEnablesItInTheOldPlayersPlace) {
    CEntity* pOld = MakePlayer("hero", "Hero");
    ASSERT_NE(pOld, nullptr);
    pOld->SetPosition(false, CVector3D(50.0f, 60.0f, 0.0f));
    pOld->SetDirection(CVector3D(0.0f, -1.5f, 0.0f));
    // "Mage" already exists as an entity, so ChangePlayer takes it over and needs no class file
    // for it.
    CEntity* pNew = Filed("Mage");
    CRecordingComponent* pPlain = AddTestComponent<CRecordingComponent>(pNew, "PLAIN");
    CRecordingComponent* pManual = AddTestComponent<CRecordingComponent>(pNew, "MANUAL");
    // Both components start disabled, so whatever is enabled after the change was enabled by
    // ChangePlayer.
    pPlain->SetEnabled(false);
    pManual->SetEnabled(false);
    // This message puts pManual under manual control. ChangePlayer has to leave such a component
    // as it is, while pPlain is switched on.
    SComponentMessage manual(CRntString("MANUAL"), CRntString("EnabledManually"), E_MESSAGE_SET);
    manual.m_Parameters.WriteFormat("b", 1);
    pNew->SendMessage(manual);
    ASSERT_TRUE(pManual->IsEnabledManually());
    Run("log = ''");

    m_pManager->ChangePlayer(CRntString("mage"), CRntString("Mage"), false);
    EXPECT_EQ(m_pManager->GetPlayer(), pNew);
    EXPECT_TRUE(pNew->IsUpdatedElsewhere());
    EXPECT_TRUE(pPlain->IsEnabled());
    EXPECT_FALSE(pManual->IsEnabled());
    EXPECT_EQ(pNew->GetPosition().x, 50.0f);
    EXPECT_EQ(pNew->GetPosition().y, 60.0f);
    EXPECT_EQ(pNew->GetDirection().y, -1.5f);
    // The old player stays, disabled, an ordinary entity.
    ASSERT_EQ(Find("Hero"), pOld);
    for (CComponent* pComponent : pOld->GetComponents()) EXPECT_FALSE(pComponent->IsEnabled());
    EXPECT_FALSE(pOld->IsUpdatedElsewhere());
    EXPECT_EQ(Log(), "");
}

TEST_F(ScenarioFlowTest, ChangingToANewClassDestroysTheOldPlayerWhenAsked) {
    CEntity* pOld = MakePlayer("hero", "Hero");
    ASSERT_NE(pOld, nullptr);
    // The old player is watched through a weak reference, because pOld itself must not be followed
    // once the entity is destroyed.
    auto wpOld = WeakOf(pOld);
    // The INPUT component gives the loop at the end of the test something to look at.
    PutPlayerClass("mage", "component INPUT CInputComponent 0 0\n");
    m_pManager->ChangePlayer(CRntString("mage"), CRntString("Mage"), true);
    // The weak reference is read after the pending destructions have run, not straight after
    // ChangePlayer.
    m_pManager->DestroyPendingEntities();
    m_pManager->FileLooseEntities();
    EXPECT_EQ(wpOld.Get(), nullptr);
    CEntity* pNew = m_pManager->GetPlayer();
    ASSERT_NE(pNew, nullptr);
    EXPECT_STREQ(pNew->GetName().CStr(), "Mage");

    // A class that gives nothing leaves no player.
    m_pManager->ChangePlayer(CRntString("ghost"), CRntString("Ghost"), false);
    EXPECT_EQ(Find("Ghost"), nullptr);
    // The player of the failed change is disabled although no successor was made, and it is not
    // destroyed because the last argument was false.
    for (CComponent* pComponent : pNew->GetComponents()) EXPECT_FALSE(pComponent->IsEnabled());
}
