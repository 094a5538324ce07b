// CTauntComponent: the taunt table, the plays and their refusals, the two
// choices, the automatic taunts and the taunt messages and callbacks.
#include "game/components/life/captions/TauntComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/life/captions/LifeTaunt.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/life/captions/Taunt.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/expression/Condition.h"
#include "game/core/types/Props.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntList;
using base::global::CRntString;

// Plays an entity's spoken lines and keeps them from overlapping. Requests by name, by choice and
// from callbacks end in PlayTaunt, which refuses taunts that are waiting or due for removal and
// hands the rest to TryPlay. TryPlay checks the cool-down, the subtitle manager and the animation
// window before it starts the caption. Update counts the cool-down, tries automatic taunts,
// retries the head of the waiting list and deletes played once-taunts last. The table owns the
// taunts and the two lists only borrow them, so a taunt must leave the waiting list before it is
// deleted.
DEFINE_TYPE(CTauntComponent) { TYPE_VAR(m_bProcessAutomaticTaunts, 'b', true); }

namespace {

// The caption of a taunt: not interrupting, a short sound at full volume, the music ducked.
constexpr float kTauntVolume = 1.0f;

bool Is(const SComponentMessage& message, const char* szName) {
    return std::strcmp(message.m_sName.CStr(), szName) == 0;
}

// Takes the first node of the value out of the list; nothing when absent.
void RemoveValue(CRntList<CTaunt*>& list, const CTaunt* pValue) {
    for (CRntList<CTaunt*>::SNode* pNode = list.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value != pValue) continue;
        list.RemoveNode(pNode);
        return;
    }
}

}  // namespace

CTauntComponent::CTauntComponent() = default;

CTauntComponent::~CTauntComponent() {
    m_TauntsToRemove.Clear();
    m_WaitingTaunts.Clear();
    for (uint32_t i = 0; i < uint32_t(m_Taunts.GetCount()); ++i)
        base::mem::Delete(m_Taunts.GetElementAt(i)->GetValue());
    m_Taunts.Clear();
}

CTauntComponent* CTauntComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CTauntComponent*>(pComponent) : nullptr;
}

CTauntComponent* CTauntComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetComponentByName(kKey)) : nullptr;
}

bool CTauntComponent::Initialize() { return true; }

// A missing animation component is no failure: TryPlay then skips the window test, and
// wait-for-permission taunts play without one.
bool CTauntComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    m_Animation.Assign(pAnimation != nullptr ? pAnimation->GetWeakRefTarget() : nullptr);
    return true;
}

CAnimationComponent* CTauntComponent::GetAnimation() const {
    return static_cast<CAnimationComponent*>(m_Animation.Get());
}

CTaunt* CTauntComponent::GetLastTaunt() const { return static_cast<CTaunt*>(m_LastTaunt.Get()); }

// Ownership passes on the call, whatever the answer: after false the taunt is already deleted, so
// the caller must not touch it.
bool CTauntComponent::AddTaunt(CTaunt* pTaunt) {
    PROJECT_ASSERT(pTaunt != nullptr);
    if (m_Taunts.Find(pTaunt->m_sName) != nullptr || m_Taunts.Insert(pTaunt->m_sName, pTaunt) == nullptr) {
        base::mem::Delete(pTaunt);
        return false;
    }
    return true;
}

CTaunt* CTauntComponent::FindTaunt(const CRntString& sName) const {
    const TTaunts::SElement* pElement = m_Taunts.Find(sName);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

bool CTauntComponent::PlayTauntByName(const CRntString& sName) {
    CTaunt* pTaunt = FindTaunt(sName);
    return pTaunt != nullptr && PlayTaunt(pTaunt);
}

// The removal-list test keeps a once-taunt from playing again between its play and its deletion; a
// waiting taunt is left to the retry in Update.
bool CTauntComponent::PlayTaunt(CTaunt* pTaunt) {
    if (pTaunt == nullptr || m_TauntsToRemove.Contains(pTaunt) || m_WaitingTaunts.Contains(pTaunt)) return false;
    return TryPlay(pTaunt);
}

bool CTauntComponent::TryPlay(CTaunt* pTaunt) {
    CSubtitleManager* pSubtitles = CSubtitleManager::GetInstance();
    bool bBlocked = m_fCoolDown > 0.0f || pSubtitles->IsBusy();
    const CAnimationComponent* pAnimation = GetAnimation();
    if (!bBlocked && pTaunt->m_bWaitForPermission && m_pOwner->GetCharClass<CTypedObject>() != nullptr &&
        pAnimation != nullptr)
        bBlocked = pAnimation->FindEventAt(-1, CRntString(kAllowTrack)) == nullptr;
    const bool bPlayed = !bBlocked && pSubtitles->PlayCaption(pTaunt->m_sName, pTaunt->m_sSound, false, false,
                                                              kTauntVolume, m_pOwner, true);
    // Any failure queues the taunt, including a caption that did not start. The Contains test
    // matters for the retry from Update, where the taunt is still in the list.
    if (pTaunt->m_bWaitForPermission && !bPlayed && !m_WaitingTaunts.Contains(pTaunt)) m_WaitingTaunts.PushBack(pTaunt);
    if (!bPlayed) return false;
    m_fCoolDown = pTaunt->m_fCoolDown;
    if (pTaunt->m_bOnce) {
        // Deletion is put off to RemovePlayedOnce because Update may be walking the table by index
        // at this moment. Such a taunt never becomes the last taunt.
        m_TauntsToRemove.PushBack(pTaunt);
    } else {
        ++pTaunt->m_iPlayCount;
        pTaunt->m_fLastPlayedTime = base::global::GetGameTime();
        m_LastTaunt.Assign(pTaunt->GetWeakRefTarget());
    }
    return true;
}

// Walks the table once and keeps a best candidate. A later taunt replaces it only when it has
// played no more often and has rested at least as long: against a best of 2 plays and 30 seconds,
// one with 1 play and 40 seconds wins. A full tie goes to the later one.
CTaunt* CTauntComponent::ChooseTaunt(bool bRandom, const TNames* pNames) const {
    const CTaunt* pLast = GetLastTaunt();
    const float fNow = base::global::GetGameTime();
    CTaunt* pBest = nullptr;
    bool bBounded = false;
    int32_t iBestCount = 0;
    float fBestSince = -1.0f;
    for (uint32_t i = 0; i < uint32_t(m_Taunts.GetCount()); ++i) {
        CTaunt* pTaunt = m_Taunts.GetElementAt(i)->GetValue();
        // The draw comes before the name filter, so even a single matching name can be skipped and
        // the choice can come back null.
        if (bRandom && (base::math::Rand() & 1) != 0) continue;
        if (pNames != nullptr && pNames->FindString(pTaunt->m_sName) == nullptr) continue;
        // When the last taunt is the only one left, nothing is chosen; it can still be played by
        // name.
        if (pTaunt == pLast) continue;
        if (bBounded && pTaunt->m_iPlayCount > iBestCount) continue;
        const float fSince = fNow - pTaunt->m_fLastPlayedTime;
        if (fSince < fBestSince) continue;
        pBest = pTaunt;
        bBounded = true;
        iBestCount = pTaunt->m_iPlayCount;
        fBestSince = fSince;
    }
    return pBest;
}

bool CTauntComponent::PlayLeastUsedTaunt() {
    CTaunt* pTaunt = ChooseTaunt(false, nullptr);
    return pTaunt != nullptr && PlayTaunt(pTaunt);
}

bool CTauntComponent::PlayRandomTaunt(const TNames* pNames) {
    CTaunt* pTaunt = ChooseTaunt(true, pNames);
    return pTaunt != nullptr && PlayTaunt(pTaunt);
}

// The flag is keyed by taunt name alone, so components whose taunts share a name share the flag
// too.
bool CTauntComponent::IsMarkedUsed(const CTaunt& taunt) const {
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString(kSection));
    bool bUsed = false;
    if (pSection != nullptr) pSection->GetBool(taunt.m_sName, bUsed);
    return bUsed;
}

void CTauntComponent::MarkUsed(const CTaunt& taunt) const {
    world::GetGameBlackboard().SetBool(CRntString(kSection), taunt.m_sName, true);
}

void CTauntComponent::BeginPlay() {
    CComponent::BeginPlay();
    for (uint32_t i = 0; i < uint32_t(m_Taunts.GetCount()); ++i) {
        CTaunt* pTaunt = m_Taunts.GetElementAt(i)->GetValue();
        if (!pTaunt->CanPlay(m_pOwner)) continue;
        MarkUsed(*pTaunt);
        // A second entry would make RemovePlayedOnce read a taunt it has already deleted.
        if (pTaunt->m_bOnce && !m_TauntsToRemove.Contains(pTaunt)) m_TauntsToRemove.PushBack(pTaunt);
    }
}

// The cool-down and the removal list are kept, so pending deletions still happen in the next
// Update.
void CTauntComponent::Reset() {
    CComponent::Reset();
    m_WaitingTaunts.Clear();
}

void CTauntComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // Counted before any play, so a taunt can start in the frame the cool-down ends. It may stop
    // below zero: 0.05 less a step of 0.1 leaves -0.05, which no longer blocks.
    if (m_fCoolDown > 0.0f) m_fCoolDown -= fElapsed;
    if (m_bProcessAutomaticTaunts) {
        for (uint32_t i = 0; i < uint32_t(m_Taunts.GetCount()); ++i) {
            CTaunt* pTaunt = m_Taunts.GetElementAt(i)->GetValue();
            if (!pTaunt->CanPlay(m_pOwner) || IsMarkedUsed(*pTaunt)) continue;
            // A refused taunt gets a further automatic try only through the waiting list, that is,
            // when it waits for permission.
            PlayTaunt(pTaunt);
            // Tried once, whether it played or not.
            MarkUsed(*pTaunt);
        }
    }
    // The first waiting taunt is tried again past PlayTaunt's refusal of waiting taunts.
    if (CRntList<CTaunt*>::SNode* pFirst = m_WaitingTaunts.GetHead()) {
        // Only the head is tried, so a blocked first taunt holds back those behind it. A
        // once-taunt that plays here is deleted by the call below, after its node has gone.
        if (TryPlay(pFirst->m_value)) m_WaitingTaunts.RemoveNode(pFirst);
    }
    RemovePlayedOnce();
}

void CTauntComponent::RemovePlayedOnce() {
    for (CTaunt* pTaunt : m_TauntsToRemove) {
        // Must come before the deletion, or the waiting list would keep a dangling pointer for the
        // next retry.
        RemoveValue(m_WaitingTaunts, pTaunt);
        TTaunts::SElement* pElement = m_Taunts.Find(pTaunt->m_sName);
        if (pElement == nullptr || pElement->GetValue() != pTaunt) continue;
        m_Taunts.RemoveElement(pElement);
        base::mem::Delete(pTaunt);
    }
    m_TauntsToRemove.Clear();
}

int32_t CTauntComponent::OnMessage(SComponentMessage& message) {
    const bool bLife = Is(message, "AddLifeTaunt");
    if (!bLife && !Is(message, "AddTaunt")) return CComponent::OnMessage(message);
    char acName[CRntFile::kTextFieldSize] = {};
    char acSound[CRntFile::kTextFieldSize] = {};
    uint8_t uOnce = 0;
    uint8_t uWait = 0;
    float fCoolDown = -1.0f;
    float fLifeRatio = -1.0f;
    message.m_Parameters.ReadFormatFromStart("ssbbff", acName, acSound, &uOnce, &uWait, &fCoolDown, &fLifeRatio);
    CTaunt* pTaunt = nullptr;
    if (bLife) {
        CLifeTaunt* pLifeTaunt = base::mem::New<CLifeTaunt>(base::mem::E_ALLOC_LOGIC);
        PROJECT_GUARD(pLifeTaunt != nullptr, "taunts", E_MESSAGE_FAILED);
        pLifeTaunt->m_fLifeRatio = fLifeRatio;
        pTaunt = pLifeTaunt;
    } else {
        pTaunt = base::mem::New<CTaunt>(base::mem::E_ALLOC_LOGIC);
        PROJECT_GUARD(pTaunt != nullptr, "taunts", E_MESSAGE_FAILED);
    }
    pTaunt->m_sName = acName;
    pTaunt->m_sSound = acSound;
    pTaunt->m_bOnce = uOnce != 0;
    pTaunt->m_bWaitForPermission = uWait != 0;
    pTaunt->m_fCoolDown = fCoolDown;
    // The answer is ignored: a duplicate name deletes the new taunt, yet the message still counts
    // as handled.
    AddTaunt(pTaunt);
    return E_MESSAGE_HANDLED;
}

void CTauntComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    // Handled before the condition is evaluated, so the cool-down is set regardless of it. Zero or
    // a negative time lifts the current one.
    if (iCallbackId == kCoolDownEvent) {
        float fTime = -1.0f;
        params.GetFloat(CRntString("Time"), fTime, false);
        m_fCoolDown = fTime;
        return;
    }
    if (iCallbackId != kPlayEvent || !EvaluatePropsCondition(params, m_pOwner)) return;
    CRntString sId;
    params.GetString(CRntString("Language ID"), sId, false);
    // "a" plays that taunt even if it was the last one; "a|b" becomes a random choice that leaves
    // the last one out.
    if (std::strchr(sId.CStr(), '|') == nullptr) {
        PlayTauntByName(sId);
        return;
    }
    TNames names;
    CRntString::Split(sId.CStr(), "|", names);
    PlayRandomTaunt(&names);
}
