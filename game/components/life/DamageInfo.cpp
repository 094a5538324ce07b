// CLifeComponent::SDamageInfo: copying and the damage type names.
#include <strings.h>

#include "game/components/life/LifeComponent.h"

namespace {

// In the order of their values.
constexpr const char* kDamageTypeNames[] = {"UNKNOWN", "CHAIN", "ELECTRIC",        "FIRE", "BATS",
                                            "MELEE",   "BLADE", "OFENSIVE_SPIRIT", "STEAM"};

}  // namespace

// Copies hit descriptions field by field and turns a damage type's text into its number. Copy
// construction goes through Assign, so one list of fields serves both ways of copying; a field
// added to the struct needs a line there, or copies will not carry its value.
void CLifeComponent::SDamageInfo::CopyConstruct(const SDamageInfo& other) { Assign(other); }

CLifeComponent::SDamageInfo& CLifeComponent::SDamageInfo::Assign(const SDamageInfo& other) {
    // Copying onto itself leaves early, since there is nothing to transfer.
    if (this == &other) return *this;
    m_fDamage = other.m_fDamage;
    m_iStrength = other.m_iStrength;
    m_iBlockedStrength = other.m_iBlockedStrength;
    m_bUnbreakable = other.m_bUnbreakable;
    m_bGuardbreaker = other.m_bGuardbreaker;
    m_bDodgeableOnAir = other.m_bDodgeableOnAir;
    m_bDodgeableOnFloor = other.m_bDodgeableOnFloor;
    // The copy names the same attacker entity; the attacker itself is not duplicated.
    m_pAttacker = other.m_pAttacker;
    m_bHitUp = other.m_bHitUp;
    m_bBlockThrowing = other.m_bBlockThrowing;
    m_bNoDeathAnimation = other.m_bNoDeathAnimation;
    m_sDeathAnimation = other.m_sDeathAnimation;
    m_bWaitForGhostTime = other.m_bWaitForGhostTime;
    m_bGroundbreaker = other.m_bGroundbreaker;
    m_bNoDamage = other.m_bNoDamage;
    m_bForceReaction = other.m_bForceReaction;
    m_bForceReaction2 = other.m_bForceReaction2;
    m_bNoReaction = other.m_bNoReaction;
    m_bIgnoreRotateToInstigator = other.m_bIgnoreRotateToInstigator;
    m_iMagicKind = other.m_iMagicKind;
    m_fEnergyCost = other.m_fEnergyCost;
    m_fMagicMultiplier = other.m_fMagicMultiplier;
    m_fMagicOnBlocked = other.m_fMagicOnBlocked;
    m_vHitPoint = other.m_vHitPoint;
    m_vHitDirection = other.m_vHitDirection;
    m_sImpactAnimation = other.m_sImpactAnimation;
    m_sBlockAnimation = other.m_sBlockAnimation;
    m_iDamageType = other.m_iDamageType;
    m_iAttackerMagicMode = other.m_iAttackerMagicMode;
    m_fDotDuration = other.m_fDotDuration;
    m_iDotTicks = other.m_iDotTicks;
    m_fDotTickDamage = other.m_fDotTickDamage;
    return *this;
}

void CLifeComponent::SDamageInfo::ParseDamageType(const char* pText, int32_t& iOut) {
    // Written before any test, so null, empty and unrecognised texts all leave a defined result
    // and the caller's old value never remains.
    iOut = E_DAMAGE_UNKNOWN;
    if (pText == nullptr || pText[0] == '\0') return;
    for (int32_t i = 0; i < int32_t(sizeof(kDamageTypeNames) / sizeof(kDamageTypeNames[0])); ++i) {
        // The position in the table is the result, so the table must follow the enum's values:
        // "Fire" matches entry 3 and gives 3. Case is ignored but the whole text must match, so
        // "fire " with a trailing space stays unknown.
        if (strcasecmp(pText, kDamageTypeNames[i]) == 0) {
            iOut = i;
            return;
        }
    }
}
