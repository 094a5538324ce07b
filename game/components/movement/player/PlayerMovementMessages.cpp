// CPlayerMovement: the tuning properties read and written by name, and the
// air-combo tests that let "DC_Root" drive an air combo.
#include <strings.h>
#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/teams/TeamManager.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Within this x distance of "odrina" the air combo keeps its own displacement.
constexpr float kOdrinaReach = 300.0f;

// Any nonzero result from the write counts as handled, and 0 turns into E_MESSAGE_FAILED for the
// sender.
int32_t Answer(uint32_t uDone) { return uDone > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED; }

// The answer goes to the start of the parameters, so it takes the place of whatever the sender
// passed in there.
int32_t WriteFloat(CRntFile& params, float f) {
    params.Seek(0, 0);
    return Answer(params.WriteFormat("f", f));
}

// The format "b" takes one byte, so the bool is turned into exactly 1 or 0 before it is written.
int32_t WriteBool(CRntFile& params, bool b) {
    params.Seek(0, 0);
    return Answer(params.WriteFormat("b", static_cast<uint8_t>(b ? 1 : 0)));
}

// A query writes f out, and a set reads into a local first. A set that is too short therefore
// fails and leaves f at its old value.
int32_t TransferFloat(CRntFile& params, bool bSet, float& f) {
    if (!bSet) return WriteFloat(params, f);
    params.Seek(0, 0);
    float fValue = 0.0f;
    // The remaining size is checked before the read: with 3 bytes left after the cursor, a set
    // fails here without reading.
    if (params.GetSize() - params.GetCursor() < sizeof(float) || params.ReadFormat("f", &fValue) != sizeof(float)) {
        return E_MESSAGE_FAILED;
    }
    f = fValue;
    return E_MESSAGE_HANDLED;
}

// "o": the stored vector's address (query), or a copy of the three floats at the read address (set).
int32_t TransferVector(CRntFile& params, bool bSet, CVector3D& v) {
    params.Seek(0, 0);
    // A query hands out the address of the vector itself, not a copy. The receiver sees later
    // changes through it, and must not use it after the component is gone.
    if (!bSet) {
        return params.WriteFormat("o", static_cast<const void*>(&v)) == CRntFile::kObjectRefSize ? E_MESSAGE_HANDLED
                                                                                                 : E_MESSAGE_FAILED;
    }
    // A set carries an address too, not the floats. The size, the read and the null test come
    // before the copy, so a failed set leaves v unchanged.
    const void* pSource = nullptr;
    if (params.GetSize() - params.GetCursor() < CRntFile::kObjectRefSize ||
        params.ReadFormat("o", &pSource) != CRntFile::kObjectRefSize || pSource == nullptr) {
        return E_MESSAGE_FAILED;
    }
    // Copying through plain floats asks no more of the source than three floats in a row; it need
    // not be a CVector3D.
    float af[3] = {};
    std::memcpy(af, pSource, sizeof(af));
    v = CVector3D(af[0], af[1], af[2]);
    return E_MESSAGE_HANDLED;
}

// An entity of the list whose movement is airborne.
bool HasAirborneMember(const CTeamManager::TValueList& line) {
    // The first airborne member ends the search; an empty list gives false.
    for (const auto& entry : line) {
        CEntity* pEnemy = entry.m_Entity.Get();
        // Weak references: an enemy may have died.
        if (pEnemy == nullptr) continue;
        const auto* pMovement = pEnemy->GetComponent<CMovementComponent>(CRntString("MOVEMENT"));
        // An entity without a movement component is passed over, not counted as grounded or
        // airborne.
        if (pMovement != nullptr && pMovement->IsAirborne()) return true;
    }
    return false;
}

}  // namespace

// Names are tried in a fixed order: tuning floats, the two vectors, the queries, then the base
// class. A name that matches nothing here still reaches CMovementComponent, so a new name added
// above hides the same name in the base.
int32_t CPlayerMovement::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    // A message without a name is the base's to answer.
    if (pName == nullptr) return CMovementComponent::OnMessage(message);
    CRntFile& params = message.m_Parameters;
    // Every direction other than E_MESSAGE_SET is treated as a query.
    const bool bSet = message.m_uDirection == E_MESSAGE_SET;
    // Case does not matter: "jumpimpulsey" finds "JumpImpulseY".
    const auto is = [pName](const char* szName) { return strcasecmp(pName, szName) == 0; };

    struct SFloatProperty {
        const char* m_pName;
        float* m_pValue;
    };
    // The table is built on each call because it holds addresses of this instance's members, so it
    // cannot be a shared static. The strings are what senders must use, letter for letter apart
    // from case.
    const SFloatProperty aTuning[] = {
        {"JumpImpulseXRunning", &m_fJumpImpulseXRunning},
        {"JumpImpulseXWalking", &m_fJumpImpulseXWalking},
        {"JumpImpulseY", &m_fJumpImpulseY},
        {"JumpImpulseXSprinting", &m_fJumpImpulseXSprinting},
        {"JumpImpulseYSprinting", &m_fJumpImpulseYSprinting},
        {"DoubleJumpMultiplier", &m_fDoubleJumpMultiplier},
        {"AirComboImpluseX", &m_fAirComboImpulseX},
    };
    for (const SFloatProperty& property : aTuning) {
        if (is(property.m_pName)) return TransferFloat(params, bSet, *property.m_pValue);
    }
    if (is("UngripMultiplier")) return TransferVector(params, bSet, m_vUngripMultiplier);
    if (is("LimitUngripMultiplier")) return TransferVector(params, bSet, m_vLimitUngripMultiplier);

    // The rest are queries; a set of them is the base's.
    if (!bSet) {
        if (is("AnalogInputValueX")) return WriteFloat(params, m_fAnalogInputValueX);
        if (is("AnalogInputValueY")) return WriteFloat(params, m_fAnalogInputValueY);
        if (is("SwingingTime")) return WriteFloat(params, m_fSwingingTime);
        if (is("FromWallJump")) return WriteBool(params, m_bFromWallJump);
        if (is("CanDespOnAirCombo")) return WriteBool(params, CanDespOnAirCombo());
        if (is("IsInMagneticField")) return WriteBool(params, IsAnimInMagneticField());
        if (is("InGrip")) {
            // No grip point held, or no grip points in this game: not rappelling.
            SGripPointData grip;
            // GetGripData is tested first, so m_bRappel counts only when a grip was found.
            return WriteBool(params, GetGripData(grip) && grip.m_bRappel);
        }
    }
    return CMovementComponent::OnMessage(message);
}

// Two separate rules apply. In a marked map the distance to "odrina" alone decides and the attack
// state is not asked; elsewhere an air combo must be in progress and have targets on the side the
// player faces.
bool CPlayerMovement::CanDespOnAirCombo() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    IEntityRegistry& registry = IEntityRegistry::Get();
    bool bSuccubusMap = false;
    // Without a game blackboard (between games) no map is marked.
    if (CBlackboard* pBlackboard = registry.GetCurrentGameBlackboard()) {
        if (CBlackboard::CSection* pSection = pBlackboard->GetSection(CRntString("SUCCUBUS"))) {
            // A failed read sets the flag back to false, so the map counts as marked only on a
            // successful read of true.
            if (!pSection->GetBool(CRntString("InSuccubusMap"), bSuccubusMap)) bSuccubusMap = false;
        }
    }
    if (bSuccubusMap) {
        const CEntity* pOdrina = registry.FindEntity(CRntString("odrina"));
        if (pOdrina == nullptr) return true;  // no such entity out
        // Only x is compared, and the limit itself passes: with the owner at x 100, "odrina" at
        // 400 gives 300 and true, at 399 it gives 299 and false.
        return std::fabs(pOdrina->GetPosition().x - m_pOwner->GetPosition().x) >= kOdrinaReach;
    }
    const CAttackComponent* pAttack = CAttackComponent::From(GetSibling(E_SIBLING_ATTACK));
    const bool bAirCombo = pAttack != nullptr && pAttack->IsAirComboInProgress();
    return bAirCombo && HasAirComboTargets();
}

// Looks only at the two team lines on the side the player faces. With a facing x of 0 there is no
// side, and so no targets.
bool CPlayerMovement::HasAirComboTargets() const {
    if (m_vFacingDirection.x == 0.0f) return false;
    const bool bRight = m_vFacingDirection.x > 0.0f;
    const CTeamManager* pTeams = CTeamManager::GetInstance();
    const CTeamManager::TValueList& ground =
        pTeams->GetLine(bRight ? CTeamManager::E_GROUND_RIGHT : CTeamManager::E_GROUND_LEFT);
    const CTeamManager::TValueList& air =
        pTeams->GetLine(bRight ? CTeamManager::E_AIR_RIGHT : CTeamManager::E_AIR_LEFT);
    const int32_t iCounted = pTeams->GetAttackerCount(bRight ? 1 : 0);
    // A ground line whose size differs from the attacker count is enough by itself: 3 on the
    // ground with 2 counted gives true. With 2 and 2, or with nobody on the ground, the answer
    // depends on finding an airborne member in either line.
    if (ground.GetCount() > 0 && ground.GetCount() != iCounted) return true;
    return HasAirborneMember(ground) || HasAirborneMember(air);
}
