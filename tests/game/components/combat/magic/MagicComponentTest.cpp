// The magic component: the two buttons, the energy and its floors, the loss
// multipliers, the orbs' arrival, the regeneration, the messages and the
// powers owned.
#include <string>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "services/scoreboards/BossRush.h"
#include "tests/game/components/combat/magic/MagicTestWorld.h"

using base::global::CRntString;

namespace {

using magic_test::MagicWorld;

// Plain integers, for the case tables and for comparison with the active power.
constexpr int32_t kNone = E_MAGIC_POWER_NONE;
constexpr int32_t kLight = E_MAGIC_POWER_LIGHT;
constexpr int32_t kDark = E_MAGIC_POWER_DARK;

// Works on the hero of the shared world, whose inventory, movement and attack the magic component
// reads or changes. The world also keeps a log of what the component reports, and TakeLog returns
// it and empties it. A test therefore empties the log after its preparations and then compares the
// text, which checks the order of the reports as well.
class MagicComponentTest : public MagicWorld {
protected:
    void SetUp() override {
        MagicWorld::SetUp();
        MakeHero();
    }
    // The power switched on by its button (combat mode off), the log emptied.
    void Start(int32_t iPower) {
        // The buttons toggle, so no power may be on when this is called: a press for the power
        // already active would switch it off and fail the ASSERT. For kNone nothing is pressed.
        // The power must also be owned and the energy above zero.
        m_pMagic->SetCombatMode(false);
        if (iPower == kLight) m_pMagic->ToggleLightPower();
        if (iPower == kDark) m_pMagic->ToggleDarkPower();
        ASSERT_EQ(m_pMagic->GetActivePower(), iPower);
        TakeLog();
    }
    float Item(const char* szItem) const { return m_pInventory->GetItemAmount(CRntString(szItem)); }
    // Sends one message to the component and returns its result; the answer to a query goes to
    // m_iAnswer for the active power and to m_Answer for the rest. A negative value means that the
    // message carries none, so negative numbers cannot be sent.
    int32_t Send(const char* szName, uint8_t uDirection, float fValue = -1.0f) {
        SComponentMessage message(CRntString("MAGIC"), CRntString(szName), uDirection);
        if (fValue >= 0.0f) message.m_Parameters.WriteFormat("f", fValue);
        const int32_t iResult = m_pMagic->OnMessage(message);
        // Cleared before reading, so that a query left unanswered does not show the previous
        // answer.
        m_Answer = 0.0f;
        m_iAnswer = -1;
        // The answer is written into the message's own parameters, so reading starts again from
        // the beginning.
        message.m_Parameters.Seek(0, 0);
        if (uDirection == E_MESSAGE_QUERY && std::string(szName) == "ActivePower") {
            message.m_Parameters.ReadFormat("i", &m_iAnswer);
        } else if (uDirection == E_MESSAGE_QUERY) {
            message.m_Parameters.ReadFormat("f", &m_Answer);
        }
        return iResult;
    }
    float m_Answer = 0.0f;
    int32_t m_iAnswer = -1;
};

TEST_F(MagicComponentTest, TheButtonsFollowThePowerTheEnergyTheWaterAndTheCombatMode) {
    // One press of a button: the power active before it, the conditions at that moment, the power
    // expected after it and the reports in their order. In combat mode a press for the active
    // power keeps it on, but still reports a change; a refused press reports only the failure.
    struct SCase {
        const char* szName;
        int32_t iStart;
        bool bCombat;
        float fEnergy;
        bool bSwimming, bDiving, bLightOwned;
        bool bLightButton;
        int32_t iExpected;
        const char* szLog;
    };
    const SCase kCases[] = {
        {"no energy", kNone, false, 0.0f, false, false, true, true, kNone, "failure;"},
        {"swimming", kNone, false, 100.0f, true, false, true, true, kNone, "failure;"},
        {"diving", kNone, false, 100.0f, false, true, true, false, kNone, "failure;"},
        {"not owned", kNone, false, 100.0f, false, false, false, true, kNone, "failure;"},
        {"light on", kNone, false, 100.0f, false, false, true, true, kLight, "changed;on Hero Light;"},
        {"light off", kLight, false, 100.0f, false, false, true, true, kNone, "changed;off Hero Light;"},
        {"light kept in combat", kLight, true, 100.0f, false, false, true, true, kLight, "changed;"},
        {"dark in combat", kLight, true, 100.0f, false, false, true, false, kDark,
         "changed;off Hero Light;on Hero Dark;"},
        {"dark to light", kDark, false, 100.0f, false, false, true, true, kLight,
         "changed;off Hero Dark;on Hero Light;"},
        {"dark off", kDark, false, 100.0f, false, false, true, false, kNone, "changed;off Hero Dark;"},
        {"dark kept in combat", kDark, true, 100.0f, false, false, true, false, kDark, "changed;"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Undoes the previous case before Start. Start presses a button itself, which needs dry
        // land, energy, an owned power and no power already on.
        m_pMovement->m_bSwimming = m_pMovement->m_bDiving = false;
        m_pInventory->SetItemAmount(CRntString("ITEM_LIGHT_MAGIC"), 1.0f, false);
        m_pMagic->SetEnergy(100.0f, false);
        m_pMagic->DeactivatePower();
        Start(c.iStart);
        // The combat mode comes before the energy, because entering it fills the energy and would
        // overwrite the value of the case.
        m_pMagic->SetCombatMode(c.bCombat);
        m_pMagic->SetEnergy(c.fEnergy, false);
        TakeLog();
        m_pMovement->m_bSwimming = c.bSwimming;
        m_pMovement->m_bDiving = c.bDiving;
        // Taken away only now, since Start needed it. The item is set directly because LosePower
        // would switch the power off and write to the log.
        m_pInventory->SetItemAmount(CRntString("ITEM_LIGHT_MAGIC"), c.bLightOwned ? 1.0f : 0.0f, false);
        if (c.bLightButton) {
            m_pMagic->ToggleLightPower();
        } else {
            m_pMagic->ToggleDarkPower();
        }
        EXPECT_EQ(m_pMagic->GetActivePower(), c.iExpected);
        EXPECT_EQ(TakeLog(), c.szLog);
    }
}

TEST_F(MagicComponentTest, EnergyStaysWithinTheMaximumIsMirroredAndEndsThePowerAtZero) {
    Start(kLight);
    m_pMagic->SetEnergy(150.0f, false);
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 100.0f);
    EXPECT_FLOAT_EQ(Item("ITEM_CURRENT_MAGIC"), 100.0f);
    m_pMagic->AddEnergy(-30.0f);
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 70.0f);
    EXPECT_EQ(m_pMagic->GetActivePower(), kLight);
    // Put to rest, so that the two checks below can tell a silent change from a notified one.
    m_pAttack->SetCombatMode(false, false);
    m_pMagic->SetEnergy(60.0f, false);
    EXPECT_FALSE(m_pAttack->IsInCombat()) << "no wake-up without notification";
    // Below zero ends at zero, and that also switches the power off. The log then holds the "off"
    // without a "changed", which belongs to the buttons.
    m_pMagic->SetEnergy(-5.0f, true);
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 0.0f);
    EXPECT_FLOAT_EQ(Item("ITEM_CURRENT_MAGIC"), 0.0f);
    EXPECT_EQ(m_pMagic->GetActivePower(), kNone);
    EXPECT_EQ(TakeLog(), "off Hero Light;");
    EXPECT_TRUE(m_pAttack->IsInCombat()) << "the notified change woke the HUD";
}

TEST_F(MagicComponentTest, TheSavedEnergyIsRaisedToTheDifficultysFloor) {
    // The floor is a share of the maximum chosen by the stored difficulty: with a maximum of 100
    // it is 75 for 1, 50 for 2 and nothing for 4. A saved 20 thus becomes 50 at difficulty 2,
    // while 80 stays. In a boss rush there is no floor. No saved value at all gives the full
    // energy, unlike a saved 0.
    struct SCase {
        int iStoredDifficulty;
        bool bBossRush;
        float fSaved;  // below 0: none saved
        float fExpected;
    };
    const SCase kCases[] = {
        {2, false, 20.0f, 50.0f}, {2, false, 80.0f, 80.0f}, {2, true, 20.0f, 20.0f},
        {1, false, 20.0f, 75.0f}, {4, false, 0.0f, 0.0f},   {2, false, -1.0f, 100.0f},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.iStoredDifficulty) + (c.bBossRush ? " boss rush " : " ") +
                     std::to_string(c.fSaved));
        SetStoredDifficulty(c.iStoredDifficulty);
        if (c.bBossRush) {
            CBossRush::GetInstance()->Start(false);
        } else {
            CBossRush::DestroyInstance();
        }
        // Emptied for each case, or the energy saved by the one before would still be found by the
        // case that has none.
        m_pInventory->Clear();
        m_pInventory->SetItemAmount(CRntString("ITEM_MAX_MAGIC"), 100.0f, false);
        if (c.fSaved >= 0.0f) m_pInventory->SetItemAmount(CRntString("ITEM_CURRENT_MAGIC"), c.fSaved, false);
        // A wrong maximum on purpose: the 100 expected below can then come only from the
        // inventory.
        m_pMagic->SetMaxEnergy(10.0f);
        EXPECT_EQ(Send("InitFromInventory", E_MESSAGE_SET), E_MESSAGE_HANDLED);
        EXPECT_FLOAT_EQ(m_pMagic->GetMaxEnergy(), 100.0f);
        EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), c.fExpected);
    }
    CBossRush::DestroyInstance();
    // A lower maximum takes the energy down with it.
    m_pInventory->SetItemAmount(CRntString("ITEM_MAX_MAGIC"), 30.0f, false);
    // The last case left the energy at 100, so it is the lowered maximum that brings it to 30.
    m_pMagic->RefreshMaxEnergy();
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 30.0f);
}

TEST_F(MagicComponentTest, TheLossMultiplierScalesOnlyTheActivePowersCost) {
    // A negative multiplier means that none is set and the cost stays as it is, but 0 is a real
    // value and makes the power free. With 2 for light, a cost of 10 takes 20 while light is on,
    // and 10 when no power is active or the caller does not ask for the loss.
    struct SCase {
        float fLight, fDark;
        int32_t iActive;
        bool bApplyLoss;
        float fTaken;
    };
    const SCase kCases[] = {
        {2.0f, -1.0f, kLight, true, 20.0f}, {-1.0f, -1.0f, kLight, true, 10.0f}, {2.0f, -1.0f, kLight, false, 10.0f},
        {2.0f, 3.0f, kDark, true, 30.0f},   {2.0f, 3.0f, kNone, true, 10.0f},    {0.0f, -1.0f, kLight, true, 0.0f},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.fLight) + " " + std::to_string(c.iActive) + (c.bApplyLoss ? " loss" : ""));
        CProps settings;
        settings.SetFloat(CRntString("fLightMagicLossMultiplier"), c.fLight);
        settings.SetFloat(CRntString("fDarkMagicLossMultiplier"), c.fDark);
        CGameManager::GetInstance()->ApplyDifficultySettings(settings);
        // Full energy first, since the previous case may have spent some; then the power goes off,
        // so that Start can switch on the one wanted.
        m_pMagic->SetEnergy(100.0f, false);
        m_pMagic->DeactivatePower();
        Start(c.iActive);
        m_pMagic->ConsumeEnergy(10.0f, c.bApplyLoss);
        EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 100.0f - c.fTaken);
    }
    // Drained to nothing, the power goes off.
    m_pMagic->ConsumeEnergy(500.0f, false);
    EXPECT_EQ(m_pMagic->GetActivePower(), kNone);
}

TEST_F(MagicComponentTest, OrbsArrivingCloseTogetherSoundOnceAndAddBothEnergies) {
    m_pMagic->SetEnergy(0.0f, false);
    // The time between arrival sounds is kept by the player attack, so it is the attack that is
    // updated here. A second is enough for the first orb to sound.
    m_pAttack->Update(1.0f);
    m_pMagic->OnEnergyOrbCollected(5.0f);
    // Only 0.1 s later the second orb is silent, but its energy still counts: 5 + 7 = 12. A
    // further 0.2 s lets the third one sound.
    m_pAttack->Update(0.1f);
    m_pMagic->OnEnergyOrbCollected(7.0f);
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 12.0f);
    EXPECT_EQ(m_Sounds.m_Played, (std::vector<std::string>{"generic/energyarrive1.wav"}));
    m_pAttack->Update(0.2f);
    m_pMagic->OnEnergyOrbCollected(1.0f);
    EXPECT_EQ(m_Sounds.m_Played.size(), 2u) << "the clock passed its period";
    EXPECT_TRUE(m_pAttack->IsInCombat()) << "an arrival wakes the HUD";

    // Without a player attack every arrival sounds.
    CEntity* pMage = CGameManager::GetInstance()->CreateEntity("Mage", true);
    auto* pMagic = static_cast<CMagicComponent*>(CMagicComponent::Create(base::mem::E_ALLOC_LOGIC));
    pMagic->Setup(CRntString("MAGIC"), 0, 0.0f);
    pMage->AddComponent(pMagic);
    pMage->UpdateComponentCache();
    pMagic->SetMaxEnergy(10.0f);
    pMagic->OnEnergyOrbCollected(4.0f);
    pMagic->OnEnergyOrbCollected(9.0f);
    EXPECT_EQ(m_Sounds.m_Played.size(), 4u);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 10.0f);
}

TEST_F(MagicComponentTest, EnergyRegeneratesOnlyWithTheSwitchOnAndAwayFromCombat) {
    SComponentMessage message(CRntString("MAGIC"), CRntString("SetRecoverEnergyParams"), E_MESSAGE_SET);
    // The delay after damage in seconds, then the energy per second.
    message.m_Parameters.WriteFormat("ff", 2.0f, 10.0f);
    EXPECT_EQ(m_pMagic->OnMessage(message), E_MESSAGE_HANDLED);
    EXPECT_FLOAT_EQ(m_pMagic->GetRegenDelay(), 2.0f);
    EXPECT_FLOAT_EQ(m_pMagic->GetRegenRate(), 10.0f);
    m_pMagic->SetEnergy(50.0f, false);
    // Five seconds at 10 would fill the energy, so an unchanged 50 shows that the parameters alone
    // start nothing.
    for (int i = 0; i < 5; ++i) m_pMagic->Update(1.0f);
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 50.0f) << "the switch is off";

    energy_pickup::AutoRecoverEnergy();
    // No damage is recorded yet, so one second adds 10.
    m_pMagic->Update(1.0f);
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 60.0f);
    // Damage taken 0.5 s ago holds it; 2 s is not yet more than the delay.
    base::global::PublishGameTime(99.5f);
    CPlayerStats::GetInstance()->RecordPlayerDamage(CRntString("Grunt"));
    base::global::PublishGameTime(100.0f);
    m_pMagic->Update(1.0f);
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 60.0f);
    base::global::PublishGameTime(101.5f);
    m_pMagic->Update(1.0f);
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 60.0f);
    base::global::PublishGameTime(102.0f);
    m_pMagic->Update(5.0f);
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 100.0f) << "never above the maximum";
    // The recorded damage lives in a singleton and would otherwise hold back the regeneration in a
    // later test.
    CPlayerStats::DestroyInstance();
}

TEST_F(MagicComponentTest, MessagesAnswerAndTheMaximumIsSetWithoutClamping) {
    Start(kDark);
    EXPECT_EQ(Send("ActivePower", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_iAnswer, kDark);
    // Set by message, the maximum changes alone. The energy stays at 100, so the share becomes 100
    // / 40 = 2.5, and users of the share must expect more than 1.
    EXPECT_EQ(Send("MaxEnergy", E_MESSAGE_SET, 40.0f), E_MESSAGE_HANDLED);
    EXPECT_EQ(Send("MaxEnergy", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_FLOAT_EQ(m_Answer, 40.0f);
    EXPECT_EQ(Send("Energy", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_FLOAT_EQ(m_Answer, 100.0f) << "the energy is not clamped to the new maximum";
    EXPECT_EQ(Send("EnergyPct", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_FLOAT_EQ(m_Answer, 2.5f);
    // With a maximum of zero the share is answered as 0, without a division.
    EXPECT_EQ(Send("MaxEnergy", E_MESSAGE_SET, 0.0f), E_MESSAGE_HANDLED);
    EXPECT_EQ(Send("EnergyPct", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_FLOAT_EQ(m_Answer, 0.0f) << "no maximum: no share";
    // A known message without its value fails, which is a different result from an unknown name.
    EXPECT_EQ(Send("MaxEnergy", E_MESSAGE_SET), E_MESSAGE_FAILED) << "no value";
    EXPECT_EQ(Send("Unknown", E_MESSAGE_QUERY), E_MESSAGE_NOT_HANDLED);

    // The class parameters give the maximum and a full energy.
    base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
    params.WriteFormat("f", 250.0f);
    m_pMagic->SetParams(params);
    EXPECT_FLOAT_EQ(m_pMagic->GetMaxEnergy(), 250.0f);
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 250.0f);
    // Without a value in the parameters the maximum becomes 0 and the previous 250 is not kept.
    base::file::CRntFile empty(base::mem::E_ALLOC_LOGIC);
    m_pMagic->SetParams(empty);
    EXPECT_FLOAT_EQ(m_pMagic->GetMaxEnergy(), 0.0f);
}

TEST_F(MagicComponentTest, EnteringCombatModeFillsTheEnergy) {
    // Low on purpose, so that a fill would show. Setting the variable to false must leave it
    // alone.
    m_pMagic->SetEnergy(10.0f, false);
    EXPECT_TRUE(m_pMagic->SetBoolVariable("bMagicCombatMode", false));
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 10.0f);
    EXPECT_TRUE(m_pMagic->SetBoolVariable("bMagicCombatMode", true));
    EXPECT_TRUE(m_pMagic->IsInCombatMode());
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 100.0f);
    // A newly loaded level ends the combat mode.
    m_pMagic->OnLevelLoaded();
    EXPECT_FALSE(m_pMagic->IsInCombatMode());
}

TEST_F(MagicComponentTest, PowersAreObtainedLostRememberedAndParsed) {
    // An unknown power counts as obtained; "any" needs one of the two.
    EXPECT_TRUE(m_pMagic->IsPowerObtained(5));
    // Both are lost first, so that the check for either power has nothing to find.
    m_pMagic->LosePower(kLight);
    m_pMagic->LosePower(kDark);
    EXPECT_EQ(TakeLog(), "lose Light;lose Dark;");
    EXPECT_FALSE(m_pMagic->IsPowerObtained(E_MAGIC_POWER_ANY));
    m_pMagic->SetEnergy(10.0f, false);
    // Difficulty 1 has the floor of 75, and the refill asked for by the second argument raises the
    // 10 to it.
    SetStoredDifficulty(1);
    EXPECT_TRUE(m_pMagic->ObtainPower(kDark, true));
    EXPECT_TRUE(m_pMagic->IsPowerObtained(E_MAGIC_POWER_ANY));
    EXPECT_FALSE(m_pMagic->IsPowerObtained(kLight));
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 75.0f) << "refilled to the floor";
    // 3 and 0 name no power that can be owned. Both calls are refused and write nothing, so the
    // log holds the one "obtain" from above.
    EXPECT_FALSE(m_pMagic->ObtainPower(3, true));
    EXPECT_FALSE(m_pMagic->LosePower(0));
    EXPECT_EQ(TakeLog(), "obtain Dark;");

    // Losing the active power switches it off.
    Start(kDark);
    // The loss is reported before the power goes off, and the item's amount drops to 0 with it.
    EXPECT_TRUE(m_pMagic->LosePower(kDark));
    EXPECT_EQ(m_pMagic->GetActivePower(), kNone);
    EXPECT_FLOAT_EQ(Item("ITEM_DARK_MAGIC"), 0.0f);
    EXPECT_EQ(TakeLog(), "lose Dark;off Hero Dark;");

    // Put away and brought back; cancelled, it stays away.
    m_pMagic->ObtainPower(kDark, false);
    Start(kDark);
    // Must come before the power is switched off, as it takes down the power active at that
    // moment. Applying the pending toggle brings it back and clears the memory, so it works once.
    m_pMagic->RememberActivePower();
    m_pMagic->DeactivatePower();
    EXPECT_EQ(m_pMagic->GetActivePower(), kNone);
    m_pMagic->ApplyPendingToggle();
    EXPECT_EQ(m_pMagic->GetActivePower(), kDark);
    EXPECT_EQ(m_pMagic->GetRememberedPower(), kNone);
    m_pMagic->RememberActivePower();
    // Cancelling switches the power off and forgets the remembered one, so the toggle after it has
    // nothing to bring back.
    m_pMagic->CancelPowers();
    m_pMagic->ApplyPendingToggle();
    EXPECT_EQ(m_pMagic->GetActivePower(), kNone);

    // Case does not matter. An empty text is unknown, like any other unlisted name, and is not the
    // same as "none".
    const struct {
        const char* szText;
        int32_t iPower;
    } kNames[] = {{"ANY", E_MAGIC_POWER_ANY},
                  {"none", kNone},
                  {"Light", kLight},
                  {"dArk", kDark},
                  {"fire", E_MAGIC_POWER_UNKNOWN},
                  {"", E_MAGIC_POWER_UNKNOWN}};
    for (const auto& n : kNames) EXPECT_EQ(CMagicComponent::ParseMagicPower(n.szText), n.iPower) << n.szText;
}

}  // namespace
