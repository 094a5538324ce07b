// CPickableComponent: the touch, the living time, the loop sound and the messages.
#include "game/components/life/items/PickableComponent.h"

#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Box.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Color.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/sound/ISoundService.h"
#include "gui/hud/HUD.h"
#include "services/sound/ISoundActor.h"

using base::file::CRntFile;
using base::global::CRntString;

// Puts a pick-up into play, watches each frame for the player's touch and gives the item away, or
// lets the entity expire. Reset starts the living time, the loop sound and the HUD entry, and
// OnReturnToPool undoes the last two. In between, Update tests the touch first and counts the time
// down second. A touch that CanBePickedBy accepts runs OnPickedUp, which feeds the inventory,
// calls the scripts, plays the sound and ends in Vanish. The script link from BindSiblings is
// optional.
DEFINE_TYPE(CPickableComponent) {}

namespace {

// Amounts whose size does not exceed this count as zero in OnPickedUp.
constexpr float kAmountEpsilon = 1.1920929e-07f;
constexpr float kFadeTime = 1.0f;
constexpr float kLoopFadeOut = 0.25f;
constexpr float kLoopMinDistance = 500.0f;
constexpr float kLoopMaxDistance = 2000.0f;
constexpr float kPickMinDistance = 5000.0f;
constexpr float kPickMaxDistance = 50000.0f;

bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

CRntString ReadText(CRntFile& file) {
    char acText[CRntFile::kTextFieldSize] = {};
    file.ReadString(acText);
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    return CRntString(acText);
}

float Clamp01(float f) { return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

}  // namespace

CPickableComponent::CPickableComponent() = default;

CPickableComponent::~CPickableComponent() { StopLoopSound(); }

// Looks the script up again only when the stored link is dead. The type is checked here because
// OnPickedUp casts the link without a check of its own. A missing script is no failure, so the
// result is true either way.
bool CPickableComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_Script.Get() == nullptr) {
        CComponent* pFound = m_pOwner->GetComponentByName("SCRIPT");
        if (!CTypedObject::IsA(pFound, CScriptComponent::GetStaticType())) pFound = nullptr;
        m_Script.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
    }
    return true;
}

// The fields are read in a fixed order and reading stops where the data ends. With an item id and
// an amount alone, the give-always flag, the script function and the sound keep their earlier
// values.
void CPickableComponent::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    if (!HasData(params)) return;
    m_sItemId = ReadText(params);
    if (!HasData(params)) return;
    params.ReadFormat("f", &m_fAmount);
    if (!HasData(params)) return;
    uint8_t uGiveAlways = 0;
    params.ReadFormat("b", &uGiveAlways);
    m_bGiveAlways = uGiveAlways != 0;
    if (!HasData(params)) return;
    m_sScriptFunction = ReadText(params);
    if (!HasData(params)) return;
    m_sSound = ReadText(params);
}

void CPickableComponent::SetScenarioParams(CRntFile& params) {
    params.Seek(0, 0);
    if (!HasData(params)) return;
    const CRntString sItem = ReadText(params);
    // An empty id keeps the one already set, so a scenario can leave the item of SetParams in
    // place.
    if (!sItem.IsEmpty()) m_sItemId = sItem;
}

void CPickableComponent::Reset() {
    CComponent::Reset();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Overwrites any living time set before, so SetLivingTime or the "LivingTime" message must
    // come after Reset to have an effect.
    m_fLivingTime = kDefaultLivingTime;
    StartLoopSound();
    if (GUI::CHUD* pHUD = GUI::CHUD::Find()) pHUD->AddExtraEntity(m_pOwner->GetName().CStr());
}

void CPickableComponent::OnReturnToPool() {
    CComponent::OnReturnToPool();
    PROJECT_ASSERT(m_pOwner != nullptr);
    StopLoopSound();
    // Undoes the fade of an expired pick-up; otherwise the pooled entity would come back
    // transparent.
    SetFade(1.0f);
    if (GUI::CHUD* pHUD = GUI::CHUD::Find()) pHUD->RemoveExtraEntity(m_pOwner->GetName().CStr());
}

void CPickableComponent::StartLoopSound() {
    // One loop at a time: a second call while the first still plays does nothing.
    if (m_LoopSound.Get() != nullptr) return;
    SEntitySoundRequest request;
    request.pOut = &m_LoopSound;
    request.szName = kLoopSound;
    request.pEntity = m_pOwner;
    request.fVolume = 1.0f;
    request.fMinDistance = kLoopMinDistance;
    request.fMaxDistance = kLoopMaxDistance;
    request.fPitch = 1.0f;
    request.bLoop = true;
    GetSoundService().PlayEntitySound(request);
}

void CPickableComponent::StopLoopSound() {
    sound::ISoundActor* pLoop = m_LoopSound.Get();
    if (pLoop == nullptr) return;  // none playing
    GetSoundService().FadeOutActor(pLoop, kLoopFadeOut);
    pLoop->SetVolume(0.0f);
    // Dropping the link lets the next StartLoopSound begin a new loop, and makes further calls to
    // this method return early.
    m_LoopSound.Reset();
}

void CPickableComponent::SetFade(float fAlpha) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(m_pOwner);
    // A pick-up without a model has nothing to fade.
    if (pModel == nullptr || pModel->GetModel() == nullptr) return;
    pModel->GetModel()->SetMaterialProperty(ModelMaterialNames.material, ModelMaterialNames.color,
                                            engine::spatial::CColor(1.0f, 1.0f, 1.0f, Clamp01(fAlpha)));
}

bool CPickableComponent::BoxesOverlap(const CEntity& a, const CEntity& b) {
    return a.GetBoundingBox().Intersects(b.GetBoundingBox());
}

// Without the give-always flag the inventory must already list the item. A held amount of 0 is
// enough, so an empty stock can be refilled, while an absent item or a negative amount refuses the
// pick-up and leaves it lying there.
bool CPickableComponent::CanBePickedBy(const CEntity& picker) const {
    if (&picker != IEntityRegistry::Get().GetPlayer()) return false;
    if (m_bGiveAlways) return true;
    const CInventoryComponent* pInventory = CInventoryComponent::Of(&picker);
    if (pInventory == nullptr) return true;  // the class may not give the entity this component
    float fAmount = 0.0f;
    return pInventory->FindItemAmount(m_sItemId, fAmount) && fAmount >= 0.0f;
}

void CPickableComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Between levels there is no player.
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlayer == nullptr) return;  // no player (between levels, or not made yet)
    const CInputComponent* pInput = CInputComponent::Of(pPlayer);
    // While the player's input is suspended the pick-up can neither be taken nor age, because the
    // countdown lies below this return.
    if (pInput != nullptr && pInput->GetSuspendTime() > 0.0f) return;
    if (CanBePickedBy(*pPlayer) && BoxesOverlap(*m_pOwner, *pPlayer)) {
        OnPickedUp(*pPlayer);
        StopLoopSound();
        return;
    }
    // Written as a negated comparison so that 0, negative values and NaN all skip the countdown.
    if (!(m_fLivingTime > 0.0f)) return;  // permanent
    m_fLivingTime -= fElapsed;
    // The seconds left serve directly as alpha, 0.4 seconds giving 0.4. This fits only because the
    // fade lasts one second; another kFadeTime would need a division.
    if (m_fLivingTime <= kFadeTime) SetFade(m_fLivingTime);
    // The entity must be destroyed in this same call: at 0 or below, the next Update would take it
    // for a permanent one. With 0.02 seconds left and a frame of 0.03, the time becomes -0.01 and
    // the alpha is clamped to 0.
    if (m_fLivingTime <= 0.0f) {
        m_pOwner->Destroy();
        StopLoopSound();
    }
}

void CPickableComponent::OnPickedUp(CEntity& picker) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A zero amount or an empty id skips the inventory, yet the scripts and the sound still
    // follow. A negative amount passes and lowers the stock.
    if (!m_sItemId.IsEmpty() && std::fabs(m_fAmount) > kAmountEpsilon) {
        CInventoryComponent* pInventory = CInventoryComponent::Of(&picker);
        float fHeld = 0.0f;
        const bool bHeld = pInventory != nullptr && pInventory->FindItemAmount(m_sItemId, fHeld) && fHeld >= 0.0f;
        // The holding rule is tested again because OnPickedUp is public and can be reached without
        // CanBePickedBy. Holding 5 and taking 3 gives 8; with the give-always flag an absent item
        // starts from 0 and becomes 3.
        if (pInventory != nullptr && (bHeld || m_bGiveAlways)) pInventory->AddItemAmount(m_sItemId, m_fAmount);
    }
    if (auto* pScript = static_cast<CScriptComponent*>(m_Script.Get())) {
        const char* szSelf = m_pOwner->GetName().CStr();
        const char* szPicker = picker.GetName().CStr();
        // Both calls pass the pick-up's name first and the picker's second. Either can run without
        // the other, but a pick-up without a script component calls neither, not even the global
        // function.
        if (!pScript->GetLuaNamespace().IsEmpty()) pScript->CallNamespaceFunction("OnPickedUp", "ss", szSelf, szPicker);
        if (!m_sScriptFunction.IsEmpty()) CallLuaFunction(m_sScriptFunction.CStr(), "ss", szSelf, szPicker);
    }
    PlayPickUpSound();
    Vanish();
}

void CPickableComponent::PlayPickUpSound() {
    if (m_sSound.IsEmpty()) return;
    base::global::CWeakPtr<sound::ISoundActor> sound;
    // Played at a position instead of on the entity, which Vanish destroys right afterwards. The
    // link is local, so the sound cannot be stopped from here later.
    GetSoundService().PlayPositionalSound(m_sSound.CStr(), sound, 0, m_pOwner->GetPosition(), 1.0f, kPickMinDistance,
                                          kPickMaxDistance, 1.0f, 0.0f);
}

void CPickableComponent::Vanish() {
    SetEnabled(false);
    m_pOwner->Destroy();
}

int32_t CPickableComponent::OnMessage(SComponentMessage& message) {
    const char* szName = message.m_sName.CStr();
    CRntFile& params = message.m_Parameters;
    if (std::strcmp(szName, "GetInventoryItemID") == 0) {
        // The reply is written from the start of the same parameter file that carried the request.
        params.Seek(0, 0);
        params.WriteFormat("s", m_sItemId.CStr());
        return E_MESSAGE_HANDLED;
    }
    if (std::strcmp(szName, "GetInventoryItemAmount") == 0) {
        params.Seek(0, 0);
        params.WriteFormat("f", m_fAmount);
        return E_MESSAGE_HANDLED;
    }
    if (std::strcmp(szName, "LivingTime") == 0) {
        params.Seek(0, 0);
        // Missing data or a failed read reports failure. A value of 0 or less is accepted and
        // makes the pick-up permanent.
        if (!HasData(params) || params.ReadFormat("f", &m_fLivingTime) == 0) return E_MESSAGE_FAILED;
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}
