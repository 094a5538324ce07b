// CBreathComponent: the water test, the oxygen, drowning and the HUD element.
#include "game/components/life/BreathComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/qte/EQTEDisplayType.h"
#include "game/flow/qte/QTEDisplay.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/DisplayObject.h"
#include "gui/widgets/ProgressBar.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Tracks the oxygen of an entity that can go under water. Update tests the water at intervals,
// drains or refills the oxygen, takes life once it has run out, and then shows or hides the HUD
// element. The script, movement and life components are held through weak references set by
// BindSiblings, and the steps that use them are skipped when one is missing. Oxygen changes in
// Update go through SetOxygen, which clamps them and informs the script.
DEFINE_TYPE(CBreathComponent) {
    TYPE_VAR(m_fOxigenRecoverSpeed, 'f', 5.0f);
    TYPE_VAR(m_fOxigenLossSpeed, 'f', 1.0f);
    TYPE_VAR(m_fNoOxigenDamageRate, 'f', 1.0f);
}

namespace {

// The drowning sounds, by character name; other characters drown silently.
struct SDrowningSound {
    const char* pCharacter;
    const char* pSound;
};
constexpr SDrowningSound kDrowningSounds[] = {
    {"Varen", "actors/varen/drowning.wav"},
    {"Dorwin", "actors/dorwin/drowning.wav"},
};

// Small enough to make the trigger test nearly a test of a single point.
constexpr float kWaterTestRadius = 0.01f;

bool Is(const SComponentMessage& message, const char* pName) { return std::strcmp(message.m_sName.CStr(), pName) == 0; }

// A component that is not found assigns null, so a rebind leaves no reference to an earlier one.
void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey) {
    CComponent* pFound = owner.GetComponentByName(pKey);
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

}  // namespace

CBreathComponent* CBreathComponent::Of(const CEntity* pEntity) {
    CComponent* pComponent = pEntity != nullptr ? pEntity->GetComponentByName("BREATH") : nullptr;
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CBreathComponent*>(pComponent) : nullptr;
}

// Succeeds even when siblings are missing; the getters are where their absence shows.
bool CBreathComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_Script, *m_pOwner, "SCRIPT");
    Rebind(m_Movement, *m_pOwner, "MOVEMENT");
    Rebind(m_Life, *m_pOwner, "LIFE");
    return true;
}

CScriptComponent* CBreathComponent::GetScript() const {
    CTypedObject* p = m_Script.Get();
    return CTypedObject::IsA(p, CScriptComponent::GetStaticType()) ? static_cast<CScriptComponent*>(p) : nullptr;
}

CPlayerMovement* CBreathComponent::GetMovement() const {
    return CPlayerMovement::From(static_cast<CComponent*>(m_Movement.Get()));
}

CLifeComponent* CBreathComponent::GetLife() const {
    return CLifeComponent::From(static_cast<CComponent*>(m_Life.Get()));
}

// Reads four numbers and then two texts, without names, so the order of both arrays is the file
// format. Data that ends early is accepted: with only two numbers present, the maximum and the
// recover speed are set and the rest keep their values.
void CBreathComponent::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    float* apValues[] = {&m_fMaxOxygen, &m_fOxigenRecoverSpeed, &m_fOxigenLossSpeed, &m_fNoOxigenDamageRate};
    for (float* pValue : apValues) {
        if (params.GetCursor() >= params.GetSize()) return;
        params.ReadFormat("f", pValue);
    }
    CRntString* apTexts[] = {&m_sOxygenChangedEvent, &m_sSurfacedEvent};
    for (CRntString* pText : apTexts) {
        if (params.GetCursor() >= params.GetSize()) return;
        char acText[CRntFile::kTextFieldSize] = {};
        params.ReadString(acText);
        *pText = acText;
    }
}

void CBreathComponent::PreBeginPlay() { FindHUDElement(); }

int32_t CBreathComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_QUERY && (Is(message, "Oxigen") || Is(message, "MaxOxigen"))) {
        // The answer is written over the message's own parameters from their start.
        message.m_Parameters.Seek(0, 0);
        message.m_Parameters.WriteFormat("f", Is(message, "Oxigen") ? m_fOxygen : m_fMaxOxygen);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CBreathComponent::SetOxygen(float fValue) {
    const float fBefore = m_fOxygen;
    m_fOxygen = fValue < 0.0f ? 0.0f : (fValue > m_fMaxOxygen ? m_fMaxOxygen : fValue);
    // The test uses the value from before the change. Going from 0.5 to -0.2 stores 0 and still
    // calls the event, while further calls at 0 stay silent, as does the first refill from 0. An
    // unchanged value above 0 is reported too.
    if (!(fBefore > 0.0f) || m_sOxygenChangedEvent.IsEmpty()) return;
    CScriptComponent* pScript = GetScript();
    if (pScript != nullptr && !pScript->GetLuaNamespace().IsEmpty())
        pScript->CallNamespaceFunction(m_sOxygenChangedEvent.CStr(), "s", m_pOwner->GetName().CStr());
}

void CBreathComponent::FindHUDElement() {
    m_HUDElement = GUI::CDisplayObjectRef(FindQTEDisplay(kHUDPath, E_QTE_DISPLAY_ANY));
}

GUI::CDisplayObject* CBreathComponent::GetHUDElement() const { return m_HUDElement.Get(); }

bool CBreathComponent::TestUnderWater() const {
    const CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const CVector3D vPosition = m_pOwner->GetPosition();
    // The top of the bounding box is what must be in the water, so wading does not use up oxygen.
    const CVector3D vTop(vPosition.x, m_pOwner->GetBoundingBox().m_vMax.y, vPosition.z);
    return pScenario->IsPointInsideTrigger(vTop, kWaterTestRadius);
}

void CBreathComponent::Gasp() {
    const float fNow = base::global::GetGameTime();
    // The wait is 1 to 2 seconds, drawn again on each call. As Update calls this every frame while
    // drowning, a low draw soon comes up and the real gap tends towards the short end.
    if (!(fNow - m_fLastGasp > 1.0f + base::math::RandomRange(0.0f, 1.0f))) return;
    m_fLastGasp = fNow;
    for (const SDrowningSound& sound : kDrowningSounds) {
        if (m_pOwner->GetName() != sound.pCharacter) continue;
        SEntitySoundRequest request;
        request.szName = sound.pSound;
        request.pEntity = m_pOwner;
        request.fVolume = 1.0f;
        request.fMinDistance = 500.0f;
        request.fMaxDistance = 2000.0f;
        request.fPitch = 1.0f;
        GetSoundService().PlayEntitySound(request);
        return;
    }
}

void CBreathComponent::Update(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent::Update(fElapsed);
    const float fNow = base::global::GetGameTime();
    // A negative time means that no test has been made yet, so the first update tests at once.
    if (m_fLastWaterTest < 0.0f || fNow - m_fLastWaterTest >= kWaterTestInterval) {
        // Outside a scenario the last answer is kept, not reset.
        if (m_pOwner->GetScenario() != nullptr) m_bUnderWater = TestUnderWater();
        m_fLastWaterTest = fNow;
    }
    if (m_bUnderWater) {
        m_fTimeUnderWater += fElapsed;
        // At the default loss speed of 1, half a second under water costs 0.5 oxygen.
        SetOxygen(m_fOxygen - fElapsed * m_fOxigenLossSpeed);
        CLifeComponent* pLife = GetLife();
        // Drowning needs empty oxygen, a living owner and a positive damage rate; a rate of 0
        // turns the damage and the sounds off.
        if (m_fOxygen <= 0.0f && pLife != nullptr && pLife->GetLifeState() == CLifeComponent::E_LIFE_ALIVE &&
            m_fNoOxigenDamageRate > 0.0f) {
            Gasp();
            // The life bar shows the fall as damage (it blinks) while the life goes.
            GUI::CProgressBar* pBar = FindProgressBar(kLifeBarPath);
            if (pBar != nullptr) pBar->SetBlinkWhenDecreases(true);
            pLife->RemoveLife(m_fNoOxigenDamageRate * fElapsed);
            // Switched off again at once, so that only this loss blinks and not later ones from
            // other causes.
            if (pBar != nullptr) pBar->SetBlinkWhenDecreases(false);
            // Removing life is followed by an explicit kill here when none is left.
            if (pLife->GetCurrentLife() <= 0.0f) pLife->Kill(true, false);
        }
    } else {
        // A short dip does not count as surfacing. The time is cleared just below, so the event
        // comes once for each long enough dive; clearing it earlier would silence the event.
        if (m_fTimeUnderWater > kSurfacedAfter && !m_sSurfacedEvent.IsEmpty()) {
            CScriptComponent* pScript = GetScript();
            if (pScript != nullptr && !pScript->GetLuaNamespace().IsEmpty())
                pScript->CallNamespaceFunction(m_sSurfacedEvent.CStr(), "s", m_pOwner->GetName().CStr());
        }
        m_fTimeUnderWater = 0.0f;
        SetOxygen(m_fOxygen + fElapsed * m_fOxigenRecoverSpeed);
    }
    // The search is repeated on each update while the element is missing, as it may not exist yet
    // when PreBeginPlay runs.
    if (GetHUDElement() == nullptr) FindHUDElement();
    if (GUI::CDisplayObject* pHUD = GetHUDElement()) {
        const CPlayerMovement* pMovement = GetMovement();
        // The element stays on after surfacing until the oxygen is full again, and during a dive
        // even at full oxygen.
        const bool bShow = m_fOxygen < m_fMaxOxygen || (pMovement != nullptr && pMovement->IsDiving());
        pHUD->SetEnabled(bShow);
    }
}
