// CCallbacksComponent: the own behaviours' dispatch and the sound events.
#include <cstdio>
#include <cstring>

#include "base/global/WeakPtr.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/combat/attack/VarenAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/CallbackParams.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/charclass/CharClass.h"
#include "services/sound/ISoundActor.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

using callbacks::ReadBool;
using callbacks::ReadFloat;
using callbacks::ReadInt;
using callbacks::ReadString;

namespace {

// Sorts the animation callbacks by number and plays the ones that make sound. RunOwnBehaviour
// passes the sound numbers to RunSoundBehaviour and offers the others to the scene behaviours,
// then to the game behaviours. An ordinary sound event goes through tests on the owner's class and
// form, then a filter on the player's magic mode, then a choice among alternative names, and only
// then reaches the sound service. These tests read the state of the owner and the player at the
// moment of the callback, so the same animation can sound different from one run to the next.
constexpr int32_t kAlternativeCount = 7;
// The magic modes of the sound filter.
constexpr int32_t kLightMode = 1;
constexpr int32_t kDarkMode = 2;
// The chosen name that plays nothing.
constexpr const char* kEmptySound = "[empty]";

bool InCutscene() {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    return pPlayer != nullptr && pPlayer->IsPlaying();
}

// The parameters of a played sound event.
struct SSoundParams {
    float fPitch;
    // A minimum above the maximum works as a switch: PlaySoundEvent then plays the sound without
    // an entity or a position.
    float fMinRadius;
    float fMaxRadius;
    float fVolume;
    float fFadeIn;
};

// Shared by single and looping sounds. The volume falls back to 0 here, while the caption
// behaviour falls back to 1 for the same key, so the defaults cannot be swapped freely.
SSoundParams ReadSoundParams(CProps& params) {
    return SSoundParams{ReadFloat(params, "Pitch", 1.0f), ReadFloat(params, "Radius Min Attenuation", 500.0f),
                        ReadFloat(params, "Radius Max Attenuation", 2000.0f), ReadFloat(params, "Volume", 0.0f),
                        ReadFloat(params, "Fade In Time", 0.0f)};
}

}  // namespace

// Without a player the answer is no. "Also In Grab" defaults to true, so the grab is examined only
// for blocks that turn the flag off; a player with no "GRAB" component then counts as not
// grabbing.
bool CCallbacksComponent::PlayerValuesAllowed(CEntity* pPlayer, CProps& params) {
    if (pPlayer == nullptr) return false;  // no player (between levels, or not made yet)
    if (ReadBool(params, "Also In Grab", true)) return true;
    CComponent* pGrab = pPlayer->GetComponentByName("GRAB");
    return pGrab == nullptr || !pGrab->IsEnabled();
}

// ---- Dispatch

void CCallbacksComponent::RunOwnBehaviour(int32_t iId, CProps& params) {
    // Sound numbers return from this switch, so the scene and game behaviours never see them. A
    // new sound number has to be listed here as well as in RunSoundBehaviour.
    switch (iId) {
        case 0:
        case 98:
        case 99:
        case 107:
        case 143:
        case 45:
        case 180:
        case 55:
        case 175: RunSoundBehaviour(iId, params); return;
        default: break;
    }
    // The order decides who owns a number: 60, for example, is handled by the scene behaviours and
    // stops here, and only a number they do not know goes on.
    if (RunSceneBehaviour(iId, params)) return;
    RunGameBehaviour(iId, params);
}

void CCallbacksComponent::RunSoundBehaviour(int32_t iId, CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Stopping is handled before the cutscene test, so a sound begun earlier can still be ended
    // while a cutscene plays. The behaviours below, captions included, are all blocked then.
    if (iId == 55) {
        m_pOwner->StopPositionalSoundByName(ReadString(params, "Sound ID"), ReadFloat(params, "Fade Out Time", 0.0f));
        return;
    }
    if (InCutscene()) return;
    switch (iId) {
        case 0:
        case 98:
        case 99: {
            // "C" marks a sound to be played at a node, and it also lets 98 and 99 past the chain
            // tests.
            const bool bAtNode = ReadString(params, "Magic Type") == CRntString("C");
            // 98 and 99 divide Varen's sounds by the chain upgrade. An owner of another class
            // fails both tests, so it plays neither unless the block says "C".
            if (!bAtNode && iId == 98 && !IsVarenWithoutChain()) return;
            if (!bAtNode && iId == 99 && !IsVarenWithChain()) return;
            PlaySoundEvent(params, bAtNode);
            return;
        }
        case 107:
            if (IsIlvaroInAlternateForm()) PlaySoundEvent(params, false);
            return;
        case 143:
            // This is the exact opposite of 107, so one of the two plays in either form. An owner
            // that is not Ilvaro counts as not transformed and therefore passes here.
            if (!IsIlvaroInAlternateForm()) PlaySoundEvent(params, false);
            return;
        case 45: PlayLoopingSound(params); return;
        case 180: PlayRandomSound(params); return;
        case 175: {
            const CRntString sCaption = ReadString(params, "Language ID");
            const CRntString sPath = ReadString(params, "Path");
            const bool bStream = ReadBool(params, "Stream", false);
            const bool bInterrupt = ReadBool(params, "Stop If Another Is Playing", true);
            const float fVolume = ReadFloat(params, "Volume", 1.0f);
            const bool bDuck = ReadBool(params, "Turn Down Music Volume", true);
            CSubtitleManager* pSubtitles = CSubtitleManager::GetInstance();
            // The positional call takes a node and two radii but not the stream flag. Its maximum
            // radius falls back to 3000, not to the 2000 used by sound events.
            if (ReadBool(params, "Positional", false)) {
                pSubtitles->PlayCaptionPositional(ReadString(params, "Node"), sCaption, sPath, m_pOwner, bInterrupt,
                                                  fVolume, ReadFloat(params, "Radius Min Attenuation", 500.0f),
                                                  ReadFloat(params, "Radius Max Attenuation", 3000.0f), bDuck);
            } else {
                pSubtitles->PlayCaption(sCaption, sPath, bInterrupt, bStream, fVolume, m_pOwner, bDuck);
            }
            return;
        }
        default: return;
    }
}

// ---- Sound tests

bool CCallbacksComponent::IsVarenWithChain() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString* pClassName = m_pOwner->GetCharClassName();
    if (pClassName == nullptr || *pClassName != CRntString("varen")) return false;
    CComponent* pAttack = GetSibling(E_REF_VAREN_ATTACK);
    // The type is tested before the cast, so a different kind of component in this slot gives
    // false instead of being read as the wrong class.
    return CTypedObject::IsA(pAttack, CVarenAttackComponent::GetStaticType()) &&
           static_cast<const CVarenAttackComponent*>(pAttack)->HasChainUpgrade();
}

// This is more than the negation of IsVarenWithChain, which is also false for other characters.
// The class and the attack component are required first; without that, every other entity would
// pass as a Varen without a chain.
bool CCallbacksComponent::IsVarenWithoutChain() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString* pClassName = m_pOwner->GetCharClassName();
    if (pClassName == nullptr || *pClassName != CRntString("varen") || GetSibling(E_REF_VAREN_ATTACK) == nullptr)
        return false;
    return !IsVarenWithChain();
}

// Only the wolf form counts. Another model index, another class or a missing model updater all
// give false.
bool CCallbacksComponent::IsIlvaroInAlternateForm() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString* pClassName = m_pOwner->GetCharClassName();
    if (pClassName == nullptr || *pClassName != CRntString("ilvaro")) return false;
    const auto* pForms = static_cast<const CIlvaroModelUpdater*>(GetSibling(E_REF_ILVARO_MODEL_UPDATER));
    return pForms != nullptr && pForms->GetCurrentModelIndex() == CIlvaroModelUpdater::kWolfForm;
}

// ---- Sounds

CRntString CCallbacksComponent::ChooseSoundName(CProps& params) {
    // One slot more than there are alternatives, so an index equals the number in the parameter
    // key; slot 0 stays unused.
    CRntString asAlternatives[kAlternativeCount + 1];
    bool abQualifies[kAlternativeCount + 1] = {};
    int32_t iQualifying = 0;
    for (int32_t i = 1; i <= kAlternativeCount; ++i) {
        char acName[40];
        std::snprintf(acName, sizeof(acName), "Alternative Sound ID %d", static_cast<int>(i));
        asAlternatives[i] = ReadString(params, acName);
        // A name of a single character is treated like a blank one and does not qualify.
        abQualifies[i] = asAlternatives[i].GetLength() > 1;
        if (abQualifies[i]) ++iQualifying;
    }
    const int32_t iCount = 1 + iQualifying;
    const int32_t iRoll = base::math::Rand();
    // This name stands when no alternative qualifies, since neither branch below can then replace
    // it.
    CRntString sChosen = ReadString(params, "Sound ID");
    if (abQualifies[1] && iRoll % iCount <= 1) {
        sChosen = asAlternatives[1];
    } else {
        const int32_t k = iRoll % iCount;
        for (int32_t j = 2; j <= kAlternativeCount; ++j) {
            if (abQualifies[j] && k <= j) {
                sChosen = asAlternatives[j];
                break;
            }
        }
    }
    // The marker becomes an empty string, which the callers take as "play nothing". Silence can
    // thus be one of the alternatives.
    if (sChosen == CRntString(kEmptySound)) return CRntString();
    return sChosen;
}

bool CCallbacksComponent::PassesMagicFilter(CProps& params) const {
    const CRntString sMagic = ReadString(params, "Magic Type");
    const bool bDark = sMagic == CRntString("D");
    // Only "D" and "L" filter. A blank value passes, and so does "C", which PlaySoundEvent needs
    // for its sounds at a node.
    if (!bDark && sMagic != CRntString("L")) return true;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    const CMagicComponent* pMagic = CMagicComponent::Of(pPlayer);
    // 0 matches neither mode, so a player without a magic component hears no filtered sound. With
    // an active power of 1, "L" passes and "D" does not.
    const int32_t iMode = pMagic != nullptr ? pMagic->GetActivePower() : 0;
    return iMode == (bDark ? kDarkMode : kLightMode);
}

// The lock belongs to the character class, so all entities of a class get the same answer. No
// class or no property block means no lock.
bool CCallbacksComponent::HasPitchLock() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CCharClass* pClass = m_pOwner->GetCharClass<CCharClass>();
    bool bLock = false;
    if (pClass != nullptr && pClass->GetProps() != nullptr)
        pClass->GetProps()->GetBool(CRntString("Ilvaro Clock Pitch Lock"), bLock, false);
    return bLock;
}

// A null actor is accepted, so callers can pass on whatever the sound service left in their weak
// pointer.
void CCallbacksComponent::ApplyPitchLock(sound::ISoundActor* pActor) const {
    if (pActor != nullptr && HasPitchLock()) pActor->SetIgnoreTimeScale(true);
}

void CCallbacksComponent::PlaySoundEvent(CProps& params, bool bAtNode) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The filter runs before the choice, so a sound that is filtered out uses up no random number.
    if (!PassesMagicFilter(params)) return;
    const CRntString sName = ChooseSoundName(params);
    if (sName.IsEmpty()) return;
    const SSoundParams sound = ReadSoundParams(params);
    ISoundService& service = GetSoundService();
    base::global::CWeakPtr<sound::ISoundActor> actor;
    const CRntString sNode = bAtNode ? ReadString(params, "Node") : CRntString();
    auto* pModel = static_cast<CModelUpdaterComponent*>(GetSibling(E_REF_MODEL_UPDATER));
    CVector3D vNode;
    // Each piece must be present: the node name, the model updater and a position for the node. If
    // one is missing, the event falls through to the branches below and is still played, only not
    // at the node.
    if (bAtNode && !sNode.IsEmpty() && pModel != nullptr && pModel->GetNodePosition(vNode, CStrId(sNode.CStr()))) {
        service.PlayPositionalSound(sName.CStr(), actor, 0, vNode, sound.fVolume, sound.fMinRadius, sound.fMaxRadius,
                                    sound.fPitch, 0.0f);
    } else if (sound.fMinRadius > sound.fMaxRadius) {
        // Reached with a minimum of 2000 and a maximum of 500, for example. The defaults, 500 and
        // 2000, lead to the entity sound below.
        service.PlaySound(actor, 0, sName.CStr(), sound.fVolume, sound.fPitch, false, sound.fFadeIn);
    } else {
        SEntitySoundRequest request;
        request.pOut = &actor;
        request.iCategory = ReadInt(params, "Sound Type", 0);
        // Points into sName, which has to stay alive until the request has been played; the text
        // of a temporary string would be gone by then.
        request.szName = sName.CStr();
        request.pEntity = m_pOwner;
        request.fVolume = sound.fVolume;
        request.fMinDistance = sound.fMinRadius;
        request.fMaxDistance = sound.fMaxRadius;
        request.fPitch = sound.fPitch;
        request.fFadeIn = sound.fFadeIn;
        service.PlayEntitySound(request);
    }
    // All three routes fill the same actor, so the lock is applied once here for whichever was
    // taken.
    ApplyPitchLock(actor.Get());
}

// Uses "Sound ID" as it stands, without drawing among the alternatives. The sound is carried by a
// child made by the owner, which also receives the fade-out time and the flag for stopping on an
// animation change.
void CCallbacksComponent::PlayLoopingSound(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (!PassesMagicFilter(params)) return;
    const SSoundParams sound = ReadSoundParams(params);
    const CRntString sName = ReadString(params, "Sound ID");
    const bool bStopOnChange = ReadBool(params, "Stop On Change Anim", false);
    const float fFadeOut = ReadFloat(params, "Fade Out Time", 0.0f);
    const CRntString sNode = ReadString(params, "Node");
    CEntity* pChild = nullptr;
    // "C" without a node name takes the other branch, which passes an empty node.
    if (ReadString(params, "Magic Type") == CRntString("C") && !sNode.IsEmpty()) {
        pChild = m_pOwner->CreatePositionalSound(sName, sound.fVolume, sound.fPitch, sound.fMinRadius, sound.fMaxRadius,
                                                 sNode, bStopOnChange, sound.fFadeIn, fFadeOut);
        if (pChild != nullptr && CCutscenePlayer::GetInstancePtr() != nullptr)
            CCutscenePlayer::GetInstancePtr()->AddEntityToUpdate(pChild);
    } else {
        pChild = m_pOwner->CreatePositionalSound(sName, sound.fVolume, sound.fPitch, sound.fMinRadius, sound.fMaxRadius,
                                                 CRntString(), bStopOnChange, sound.fFadeIn, fFadeOut);
    }
    // The child starts its loop in its own update: every instance it starts keeps the lock.
    CPositionalSoundComponent* pSound = pChild != nullptr ? CPositionalSoundComponent::GetOf(pChild) : nullptr;
    if (pSound != nullptr && HasPitchLock()) {
        pSound->SetPitchLock(true);
        // Reaches a loop that is already running; if there is none yet, the actor is null and
        // ApplyPitchLock does nothing.
        ApplyPitchLock(pSound->GetLoopActor());
    }
}

void CCallbacksComponent::PlayRandomSound(CProps& params) {
    const CRntString sSound = ReadString(params, "Sound ID");
    // The base name must have at least two characters even when alternatives are given: without it
    // nothing is drawn and nothing plays.
    if (sSound.GetLength() <= 1) return;
    const CRntString sName = ChooseSoundName(params);
    if (sName.IsEmpty()) return;
    base::global::CWeakPtr<sound::ISoundActor> actor;
    // Unlike the other sounds, this one skips the magic filter and the pitch lock, belongs to no
    // entity and has a fixed pitch of 1.
    GetSoundService().PlaySound(actor, 0, sName.CStr(), ReadFloat(params, "Volume", 0.0f), 1.0f, false, 0.0f);
}
