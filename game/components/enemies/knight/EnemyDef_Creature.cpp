// CEnemyDef_Creature: the creature's defaults, table and tutorial attack choice.
#include "game/components/enemies/knight/EnemyDef_Creature.h"

#include <iterator>

#include "base/global/RntString.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_CreatureDodgeTuto.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/enemies/knight/AICreatureChaseState.h"
#include "game/components/enemies/knight/KnightTables.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;

// Lets the tutorial's blackboard flags, not the distances or probabilities in the presets, decide
// which attacks the creature may use. BuildAttackTable registers the rows by name, and
// CollectAttacks later looks up a few of those names and puts them in place of the base's
// candidates. The flags are read again on every query, so a change of lesson counts from the next
// one.
DEFINE_TYPE(CEnemyDef_Creature) {}

namespace {

const CType* Default() { return CAttackPreset_Default::GetStaticType(); }

// CollectAttacks finds these rows by their first string, so a renamed row must be renamed there
// too, or it silently drops out of the choice.
const knight_tables::SAttackRow kAttacks[] = {
    {"ATTACK1", "attack1", true, Default(), 0.0f, 170.0f, 1.0f, 4.0f, {1.0f, 0.6f, 0.15f}},
    {"ATTACK1A", "attack1a", true, Default(), 0.0f, 150.0f, 1.0f, 4.0f, {1.0f, 0.6f, 0.15f}},
    {"ATTACK1B", "attack1b", true, Default(), 0.0f, 150.0f, 1.0f, 4.0f, {1.0f, 0.6f, 0.15f}},
    {"ATTACK2", "attack2", true, Default(), 150.0f, 400.0f, 1.0f, 1.0f, {0.6f, 0.6f, 1.0f}},
    {"ATTACK1HARD", "attack1hard", true, Default(), 0.0f, 150.0f, 1.0f, 4.0f, {1.0f, 0.6f, 0.15f}},
    {"ATTACK2HARD", "attack2hard", true, Default(), 150.0f, 400.0f, 1.0f, 1.0f, {0.6f, 0.6f, 1.0f}},
    {"TUTOTAUNT_DODGE",
     "tutotaunt",
     true,
     CAttackPreset_CreatureDodgeTuto::GetStaticType(),
     0.0f,
     400.0f,
     1.0f,
     1.0f,
     {0.6f, 0.6f, 1.0f}},
    {"ATTACK1A_SYNCBLOCK", "attack1asyncblock", true, Default(), 0.0f, 150.0f, 1.0f, 4.0f, {1.0f, 0.6f, 0.15f}},
};

bool TutorialFlag(CBlackboard::CSection* pSection, const char* pName) {
    bool bValue = false;
    // A missing section, a failed read and a stored false all count as false, so callers need not
    // tell them apart.
    return pSection != nullptr && pSection->GetBool(CRntString(pName), bValue) && bValue;
}

}  // namespace

void CEnemyDef_Creature::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    m_fTimeToChangeDirection = 0.0f;
    // Taken from the type itself, so the name stays in step with the class.
    m_sChaseStateClass = CAICreatureChaseState::GetStaticType()->GetName();
}

bool CEnemyDef_Creature::CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) {
    // Runs first because its result and candidates stand when the owner has no AI component.
    const bool bFound = CEnemyDefinition::CollectAttacks(query, iPresetIndex);
    // Without a game manager there is no tutorial to follow.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) {
        // Drops what the base has just collected, so that the list agrees with the false returned.
        query.m_Candidates.Clear();
        return false;
    }
    if (CAIComponent::Of(query.GetOwner()) == nullptr) return bFound;  // a query without AI owner
    CBlackboard::CSection* pSection = pManager->GetGameBlackboard().GetSection(CRntString(kTutorialSection));
    const bool bSyncBlock = TutorialFlag(pSection, "InSyncBlockTutorial");
    const bool bIdle = TutorialFlag(pSection, "InTutorialIdleMode");
    const bool bBlockLearnt = TutorialFlag(pSection, "BlockTutorialSucceeded");
    const bool bQuickRecover = TutorialFlag(pSection, "InQuickRecoverTutorial");
    const char* const kBeforeBlock[] = {"ATTACK1A", "ATTACK1B"};
    const char* const kQuickRecover[] = {"ATTACK1HARD", "ATTACK2HARD"};
    const char* const kAfterBlock[] = {"ATTACK1A", "ATTACK1B", "ATTACK2"};
    const char* const* ppNames = nullptr;
    size_t uCount = 0;
    // Tested first, so the other flags count only once the block is learnt. Without a tutorial
    // section every flag is false and the choice ends here, with "ATTACK1A" and "ATTACK1B".
    if (!bBlockLearnt) {
        ppNames = kBeforeBlock;
        uCount = std::size(kBeforeBlock);
    } else if (bIdle || bSyncBlock) {
        // This wins over the quick-recover lesson: with the block learnt and both
        // "InTutorialIdleMode" and "InQuickRecoverTutorial" set, the list stays empty and the
        // method returns false.
        uCount = 0;  // the creature waits for the lesson
    } else if (bQuickRecover) {
        ppNames = kQuickRecover;
        uCount = std::size(kQuickRecover);
    } else {
        ppNames = kAfterBlock;
        uCount = std::size(kAfterBlock);
    }
    // By name, whatever the presets decide.
    query.m_Candidates.Clear();
    for (size_t i = 0; i < uCount; ++i) {
        // A name that the table lacks is skipped, and the remaining names are still tried.
        if (CAttackDefinition* pAttack = FindAttack(CRntString(ppNames[i]))) {
            if (query.m_Candidates.PushBack(pAttack) == nullptr) break;  // no memory: what was found
        }
    }
    // Judged by the final list, not by bFound, which may be true for attacks that were just
    // cleared.
    return !query.m_Candidates.IsEmpty();
}

bool CEnemyDef_Creature::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return CEnemyDefinition::CreateStates(pMachine, pOwner);
}

// The three zeros switch off reacting, blocking and dodging.
void CEnemyDef_Creature::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 0.0f, 0.0f, 0.0f); }

void CEnemyDef_Creature::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    knight_tables::AddAttacks(*this, kAttacks, std::size(kAttacks));
}
