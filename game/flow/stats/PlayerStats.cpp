// The player's sampled behaviour and event times.
#include "game/flow/stats/PlayerStats.h"

#include <cstring>

#include "base/global/GameTime.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/expression/IExpressionWorld.h"

using base::global::CRntString;

// Turns the player's current state into rolling lists of samples and keeps the times of the latest
// events. Tick gathers frame time, asks this source for the player and passes each condition to
// Sample, which works on that condition's list and its own second counter. GetAverage then
// condenses a list into one number. Separately from the ticks, Record stamps the current game time
// on an event kind and on its key, and the GetEventTime overloads read them back.
CPlayerStats::TPlayerSource CPlayerStats::s_pfnPlayerSource = nullptr;

namespace {

// A list ends its oldest sample when it reaches this count.
constexpr int32_t kSampleLimit = CPlayerStats::kMaxSamples + 1;

float Now() { return base::global::GetGameTime(); }

bool Contains(const CRntString& sText, const char* pszPart) { return std::strstr(sText.CStr(), pszPart) != nullptr; }

}  // namespace

void CPlayerStats::Tick(float fDt) {
    m_fTickAccumulator += fDt;
    // One period is taken off and the rest is kept: with a period of 0.1, a frame of 0.25 runs one
    // tick and leaves 0.15, enough for the next frame to tick again.
    if (m_fTickAccumulator < m_fSamplingPeriod) return;
    // One sampling tick however long the frame was.
    m_fTickAccumulator -= m_fSamplingPeriod;

    CEntity* pPlayer = s_pfnPlayerSource != nullptr ? s_pfnPlayerSource() : nullptr;
    // The period is already used up here, so ticks without a player are dropped and not made up
    // later.
    if (pPlayer == nullptr) return;  // between levels there is no player

    // A condition whose component is missing leaves its list as it is.
    if (const CPlayerMovement* pMovement = pPlayer->GetComponent<CPlayerMovement>(CRntString("MOVEMENT"))) {
        Sample(m_OnAirSamples, m_fOnAirSecond, pMovement->IsAirborne());
    }
    if (const CAnimationComponent* pAnimation = CAnimationComponent::Of(pPlayer)) {
        const CRntString& sAction = pAnimation->GetCurrentActionName();
        // Case-sensitive: a "magicdodge" action is a dodge as well.
        Sample(m_DodgeSamples, m_fDodgeSecond, Contains(sAction, "dodge"));
        Sample(m_MagicDodgeSamples, m_fMagicDodgeSecond, Contains(sAction, "magicdodge"));
        Sample(m_BlockSamples, m_fBlockSecond, Contains(sAction, "block"));
        Sample(m_WideAttackSamples, m_fWideAttackSecond, Contains(sAction, "attack_w"));
        Sample(m_DirectAttackSamples, m_fDirectAttackSecond, Contains(sAction, "attack_d"));
    }
}

// An empty list is first given a sample of 0, so the blending at the end can rely on a head node.
void CPlayerStats::Sample(TSamples& samples, float& fSecond, bool bHolds) {
    const float c = bHolds ? 1.0f : 0.0f;
    fSecond += m_fSamplingPeriod;
    // Out of memory a sample is lost, never the list.
    if (samples.IsEmpty() && samples.PushFront(0.0f) == nullptr) return;
    if (fSecond >= 1.0f) {
        // This tick starts the next second's sample.
        fSecond = 0.0f;
        // The second counter is already back at 0, so after a refused push the following ticks go
        // on blending into the previous sample.
        if (samples.PushFront(c) == nullptr) return;  // allocation refused: the sample is lost
        // The push that brings the count to 30 drops the oldest sample, which leaves 29.
        if (samples.GetCount() >= kSampleLimit) samples.PopBack();
        return;
    }
    // Later ticks weigh more: each halves what came before.
    float& fNewest = samples.GetHead()->m_value;
    // From 0, ticks of true, true, false give 0.5, 0.75 and 0.375, so a sample is not the plain
    // share of the second in which the condition held.
    fNewest = (fNewest + c) * 0.5f;
}

float CPlayerStats::GetAverage(const TSamples& samples, int32_t n) {
    if (n <= 0) return 0.0f;
    float fSum = 0.0f;
    int32_t iLeft = n;
    for (auto* pNode = samples.GetHead(); pNode != nullptr && iLeft > 0; pNode = pNode->m_pNext, --iLeft) {
        fSum += pNode->m_value;
    }
    // Divides by n even when the list is shorter, so missing samples count as 0: samples 1 and 0.5
    // with n of 4 give 0.375. The newest sample takes part while it is still being filled.
    return fSum / static_cast<float>(n);
}

// The magic dodge list has no number here and is reached only through its own getter.
const CPlayerStats::TSamples* CPlayerStats::GetSamplesOfList(int32_t iList) const {
    switch (iList) {
        case E_STAT_WIDE_ATTACK: return &m_WideAttackSamples;
        case E_STAT_DIRECT_ATTACK: return &m_DirectAttackSamples;
        case E_STAT_DODGE: return &m_DodgeSamples;
        case E_STAT_ON_AIR: return &m_OnAirSamples;
        case E_STAT_BLOCK: return &m_BlockSamples;
        default: return nullptr;
    }
}

void CPlayerStats::SetLastGrabTime() { m_fLastGrabTime = Now(); }

CPlayerStats::TEventTimes* CPlayerStats::TableOf(int32_t iKind) {
    // The cast to const selects the other overload; without it this method would call itself
    // endlessly. Removing const from the result is allowed because this object is not const.
    return const_cast<TEventTimes*>(static_cast<const CPlayerStats*>(this)->TableOf(iKind));
}

const CPlayerStats::TEventTimes* CPlayerStats::TableOf(int32_t iKind) const {
    switch (iKind) {
        case E_EVENT_PLAYER_DAMAGE: return &m_PlayerDamageTimes;
        case E_EVENT_PLAYER_HIT: return &m_PlayerHitTimes;
        case E_EVENT_PLAYER_DAMAGE_OTHER: return &m_OtherDamageTimes;
        case E_EVENT_ENEMY_HIT: return &m_EnemyHitTimes;
        default: return nullptr;
    }
}

void CPlayerStats::Record(int32_t iKind, const CRntString& sKey) {
    const float fNow = Now();
    switch (iKind) {
        case E_EVENT_PLAYER_DAMAGE: m_fPlayerDamageTime = fNow; break;
        case E_EVENT_PLAYER_HIT: m_fPlayerHitTime = fNow; break;
        case E_EVENT_PLAYER_DAMAGE_OTHER: m_fOtherDamageTime = fNow; break;
        case E_EVENT_ENEMY_HIT: m_fEnemyHitTime = fNow; break;
        // Leaving here for other kinds is what lets the table pointer below go unchecked, so a
        // kind added to this switch needs a case in TableOf too.
        default: return;
    }
    TEventTimes* pTable = TableOf(iKind);
    TEventTimes::SElement* pElement = pTable->Find(sKey);
    // A known key is overwritten, so each key keeps one entry with its latest time.
    if (pElement != nullptr) pElement->m_value = fNow;
    else pTable->Insert(sKey, fNow);
}

float CPlayerStats::GetEventTime(int32_t iKind) const {
    switch (iKind) {
        case E_EVENT_PLAYER_DAMAGE: return m_fPlayerDamageTime;
        case E_EVENT_PLAYER_HIT: return m_fPlayerHitTime;
        case E_EVENT_PLAYER_DAMAGE_OTHER: return m_fOtherDamageTime;
        case E_EVENT_ENEMY_HIT: return m_fEnemyHitTime;
        default: return 0.0f;
    }
}

bool CPlayerStats::GetEventTime(int32_t iKind, const CRntString& sKey, float& fTime) const {
    const TEventTimes* pTable = TableOf(iKind);
    // An unknown kind has no table and ends like an unknown key: the result is false and fTime
    // keeps the caller's value.
    const TEventTimes::SElement* pElement = pTable != nullptr ? pTable->Find(sKey) : nullptr;
    if (pElement == nullptr) return false;  // no such event yet
    fTime = pElement->m_value;
    return true;
}
