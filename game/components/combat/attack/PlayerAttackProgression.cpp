// CPlayerAttackComponent: experience ("ITEM_PX"), the unlock table of the
// progression items, the experience orbs and the kill count.
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/GameManager.h"
#include "game/flow/ProgressionDefinition.h"
#include "services/achievements/AchievementManager.h"
#include "services/achievements/AchievementTable.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;

namespace {

const CRntString kPX("ITEM_PX");
constexpr const char* kOrbSound = "generic/energyarrive1.wav";
constexpr float kOrbSoundMinDistance = 500.0f;
constexpr float kOrbSoundMaxDistance = 50000.0f;

// The game manager's definitions in order; none without a game manager.
const base::global::CRntVector<CProgressionDefinition*>* Definitions() {
    const CGameManager* pGame = CGameManager::GetInstancePtr();
    // Callers turn the null into a count of 0, so their loops simply do not run.
    return pGame != nullptr ? &pGame->GetProgressionDefs() : nullptr;
}

// Folds only the letters A to Z. Both strings must be non-null; AddPX checks its source before the
// call.
bool EqualsNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const char ca = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
        if (ca != cb) return false;
    }
    // The loop stops at the end of the shorter string, so both must have ended to be equal.
    // "Enemy" matches "enemy", while "enemy" against "enemy2" compares the terminator with '2' and
    // fails.
    return *a == *b;
}

void Unlock(int32_t iRow) {
    if (CAchievementManager* pAchievements = CAchievementManager::GetInstancePtr())
        pAchievements->UnlockAchievement(AchievementTable[iRow].id);
}

}  // namespace

// Overwrites an existing entry instead of inserting a second one, so the progression code can call
// it repeatedly for the same item.
void CPlayerAttackComponent::SetUnlocked(const CRntString& sItem, bool bUnlocked) {
    if (auto* pElement = m_UnlockTable.Find(sItem)) {
        pElement->GetValue() = bUnlocked;
    } else {
        m_UnlockTable.Insert(sItem, bUnlocked);
    }
}

void CPlayerAttackComponent::ClearUnlockTable() { m_UnlockTable.Clear(); }

float CPlayerAttackComponent::GetInventoryPX() const {
    const CInventoryComponent* pInventory = GetInventory();
    return pInventory != nullptr ? pInventory->GetItemAmount(kPX) : 0.0f;
}

// Hands the amount to the progression script and then reports the result to the GUI script. The
// inventory is not changed directly here. During a boss rush nothing happens, and the record of
// the last source stays as it was.
void CPlayerAttackComponent::AddPX(float fAmount, const char* pSource, CEntity* pFrom) {
    if (CBossRush::IsRunning()) return;
    // Recorded before the inventory check; a null source counts as not from an enemy.
    m_bLastPXFromEnemy = pSource != nullptr && EqualsNoCase(pSource, "enemy");
    if (GetInventory() == nullptr) return;  // the class may not give the entity this component
    EnterCombatMode();
    // The format promises two strings, so a missing source or entity is passed as an empty string
    // rather than null.
    CallLuaFunction("ProgressionDefs.ProcessAddPX", "fss", fAmount, pSource != nullptr ? pSource : "",
                    pFrom != nullptr ? pFrom->GetName().CStr() : "");
    // Has to follow the script call above, because total and share are read afresh for the
    // display. The level is passed counting from one.
    CallLuaFunction("guicallbacks.OnPlayerPXChanged", "ffif", fAmount, GetInventoryPX(), m_iLevelIndex + 1, GetPctPX());
}

bool CPlayerAttackComponent::TakeOrbSoundTurn() {
    // The timer must have passed kOrbSoundPeriod since the last granted turn. Orbs collected in
    // quick succession therefore share one sound.
    if (!(m_fOrbSoundTimer > kOrbSoundPeriod)) return false;
    m_fOrbSoundTimer = 0.0f;
    return true;
}

void CPlayerAttackComponent::OnPXOrbCollected(float fAmount) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (TakeOrbSoundTurn()) {
        base::global::CWeakPtr<sound::ISoundActor> sound;
        GetSoundService().PlayPositionalSound(kOrbSound, sound, 0, m_pOwner->GetPosition(), 1.0f, kOrbSoundMinDistance,
                                              kOrbSoundMaxDistance, 1.0f, 0.0f);
    }
    // Outside the sound limit, so an orb that stays silent still gives its experience.
    AddPX(fAmount, "enemy", nullptr);
}

float CPlayerAttackComponent::GetPctPX() const {
    const CProgressionDefinition* pNext = GetNextProgressionItem();
    if (pNext == nullptr || GetInventory() == nullptr) return 0.0f;  // no next item, or no inventory
    // A definition that costs nothing has no share to show.
    if (pNext->m_fPX == 0.0f) return 0.0f;
    // A fraction measured from the start of the next item's span. With a running start of 100, a
    // cost of 50 and 120 experience the result is 20 / 50 = 0.4.
    return (GetInventoryPX() - pNext->GetRunningStart()) / pNext->m_fPX;
}

// Rebuilds the unlock table, the next item and the level index from the experience alone. Unlocks
// granted by other means are lost, which ToggleAllCombosUnlocked relies on when it switches back.
void CPlayerAttackComponent::UpdateNextProgressionItem() {
    ClearUnlockTable();
    SetNextProgressionItem(nullptr);
    m_iLevelIndex = 0;
    if (GetInventory() == nullptr) return;  // the class may not give the entity this component
    const float fPX = GetInventoryPX();
    const auto* pDefinitions = Definitions();
    const int32_t iCount = pDefinitions != nullptr ? int32_t(pDefinitions->GetCount()) : 0;
    bool bFound = false;
    for (int32_t i = 0; i < iCount; ++i) {
        CProgressionDefinition* pDefinition = (*pDefinitions)[i];
        // Reaching the running end exactly is enough. With ends at 100, 250 and 500 and 300
        // experience, the first two items are unlocked, the third becomes the next item and the
        // level index is 2.
        const bool bUnlocked = fPX >= pDefinition->GetRunningEnd();
        if (!bUnlocked && !bFound) {
            SetNextProgressionItem(pDefinition);
            m_iLevelIndex = i;
            bFound = true;
        }
        // The loop goes on past the next item so that locked items get an entry too.
        // UnlockNextCombo passes over items without one.
        SetUnlocked(pDefinition->m_sItemID, bUnlocked);
    }
    // An index equal to the count means that no item is left to unlock.
    if (!bFound) m_iLevelIndex = iCount;
}

// Moves on from the current level index after a gain, where UpdateNextProgressionItem starts over.
// It also tells the scripts about each new item, which the rebuild does not.
void CPlayerAttackComponent::UnlockCombosByPX() {
    const float fPX = GetInventoryPX();
    const auto* pDefinitions = Definitions();
    const int32_t iCount = pDefinitions != nullptr ? int32_t(pDefinitions->GetCount()) : 0;
    bool bAdded = false;
    for (int32_t i = m_iLevelIndex < 0 ? 0 : m_iLevelIndex; i < iCount; ++i) {
        CProgressionDefinition* pDefinition = (*pDefinitions)[i];
        if (fPX < pDefinition->GetRunningEnd()) {
            // The next item is null here if this loop has just unlocked the one before. Otherwise
            // the current next item is still out of reach and stays.
            if (GetNextProgressionItem() == nullptr) {
                SetNextProgressionItem(pDefinition);
                m_iLevelIndex = i;
            }
            // Stopping at the first item out of reach relies on running ends that do not fall
            // along the list.
            break;
        }
        SetUnlocked(pDefinition->m_sItemID, true);
        // Cleared so that the next pass has to name a successor. If the list runs out first, the
        // null that remains marks the end of the progression.
        SetNextProgressionItem(nullptr);
        CallLuaFunction("guicallbacks.OnProgressionDefItemAdded", "s", pDefinition->m_sItemID.CStr());
        bAdded = true;
    }
    if (GetNextProgressionItem() == nullptr) {
        m_iLevelIndex = iCount;
        Unlock(kAchievementObtainAllTheSkills);
    }
    // Called once after the loop, however many items a single gain unlocked.
    if (bAdded) CallLuaFunction("ProgressionDefs.ProcessLevelUp", "");
}

// Opens the first item that is still locked, without regard to experience. The next item and the
// level index are left alone, so the progress display does not move.
void CPlayerAttackComponent::UnlockNextCombo() {
    if (GetInventory() == nullptr) return;  // the class may not give the entity this component
    const auto* pDefinitions = Definitions();
    const int32_t iCount = pDefinitions != nullptr ? int32_t(pDefinitions->GetCount()) : 0;
    for (int32_t i = 0; i < iCount; ++i) {
        const CProgressionDefinition* pDefinition = (*pDefinitions)[i];
        auto* pElement = m_UnlockTable.Find(pDefinition->m_sItemID);
        if (pElement == nullptr || pElement->GetValue()) continue;
        pElement->GetValue() = true;
        // Items before this one that have an entry are already open, so opening the last one
        // completes the set.
        if (i == iCount - 1) m_bAllCombosUnlocked = true;
        return;
    }
}

void CPlayerAttackComponent::ToggleAllCombosUnlocked() {
    m_bAllCombosUnlocked = !m_bAllCombosUnlocked;
    if (!m_bAllCombosUnlocked) {
        // Switching off returns to what the experience has earned.
        UpdateNextProgressionItem();
        return;
    }
    if (GetInventory() == nullptr) return;  // the class may not give the entity this component
    const auto* pDefinitions = Definitions();
    const int32_t iCount = pDefinitions != nullptr ? int32_t(pDefinitions->GetCount()) : 0;
    for (int32_t i = 0; i < iCount; ++i) SetUnlocked((*pDefinitions)[i]->m_sItemID, true);
}

void CPlayerAttackComponent::CountKill() {
    CGameManager* pGame = CGameManager::GetInstancePtr();
    if (pGame == nullptr) return;  // no game manager (tools, tests)
    CBlackboard& blackboard = pGame->GetGameBlackboard();
    const CRntString sSection("GAME_PROGRESS");
    const CRntString sKills("NumKills");
    int32_t iKills = 0;
    CBlackboard::CSection* pSection = blackboard.GetSection(sSection);
    // A missing section or value starts the count at 0, so the first kill stores 1.
    if (pSection == nullptr || !pSection->GetInt(sKills, iKills)) iKills = 0;
    ++iKills;
    blackboard.SetInt(sSection, sKills, iKills);
    // At or above the mark rather than exactly on it, so a stored count that is already past the
    // mark still unlocks the achievement on the next kill.
    if (iKills >= kKillAchievementCount) Unlock(kAchievementKill1000Enemies);
}
