// CItemLifeComponent: the breakable states, the clamped hits and the reward on death.
#include "game/components/life/ItemLifeComponent.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "engine/render/RenderSystem.h"
#include "game/components/life/items/PickableRewards.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Turns lost life into visible breakage, and death into a reward. Messages and scenario parameters
// fill in the states, the impact limit, the ammo class and the drop chance. A hit passes from
// ReceiveHit to the base's ApplyDamage, while SetLife compares the states of the old and new life
// and enters the new one through EnterState. Death is a separate step: ReceiveHit asks for the
// dead state once life is 0, and OnDeath drops the reward.
DEFINE_TYPE(CItemLifeComponent) {}

namespace {

constexpr char kClassMark = '>';
constexpr uint32_t kDebugColour = 0xFFFFFF00u;

bool Is(const SComponentMessage& message, const char* szName) {
    return std::strcmp(message.m_sName.CStr(), szName) == 0;
}

bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

// One text at the cursor; false when the stream holds none.
bool ReadText(CRntFile& file, CRntString& sOut) {
    char acText[CRntFile::kTextFieldSize] = {};
    if (!HasData(file) || file.ReadString(acText) == 0) return false;
    sOut = acText;
    return true;
}

// Writes the output only after a full read, so a failed one leaves the caller's value:
// "SetMaxImpactDamage" without data keeps the earlier limit.
bool ReadFloat(CRntFile& file, float& fOut) {
    float f = 0.0f;
    if (!HasData(file) || file.ReadFormat("f", &f) != sizeof(float)) return false;
    fOut = f;
    return true;
}

bool ReadInt(CRntFile& file, int32_t& iOut) {
    int32_t i = 0;
    if (!HasData(file) || file.ReadFormat("i", &i) != sizeof(int32_t)) return false;
    iOut = i;
    return true;
}

// The class a ">" state names, every ">" taken out.
CRntString ClassOfState(const CRntString& sName) {
    std::string s;
    for (const char* p = sName.CStr(); *p != '\0'; ++p)
        if (*p != kClassMark) s += *p;
    return CRntString(s.c_str());
}

}  // namespace

CItemLifeComponent::CItemLifeComponent() = default;
CItemLifeComponent::~CItemLifeComponent() = default;

void CItemLifeComponent::SetScenarioParams(CRntFile& params) {
    params.Seek(0, 0);
    if (HasData(params)) {
        float fChance = 0.0f;
        float fSecond = 0.0f;
        // Both floats have to arrive, 8 bytes in all; with fewer, both members keep their earlier
        // values.
        if (params.ReadFormat("ff", &fChance, &fSecond) == 2 * sizeof(float)) {
            m_fDropChance = fChance;
            m_fSecondScenarioValue = fSecond;
        }
    }
    // A missing or negative variant leaves m_iModelVariant as it was.
    int32_t iVariant = -1;
    ReadInt(params, iVariant);
    // No model item takes a variant index here; the value is kept for when one does.
    if (iVariant >= 0) m_iModelVariant = iVariant;
}

int32_t CItemLifeComponent::OnMessage(SComponentMessage& message) {
    CRntFile& params = message.m_Parameters;
    if (Is(message, "SetBreakableStateDefs")) {
        params.Seek(0, 0);
        // The message replaces the whole list; a missing, zero or negative count leaves it empty.
        m_States.Resize(0);
        int32_t iCount = 0;
        ReadInt(params, iCount);
        // The count comes from data: the entries stop where the data ends.
        for (int32_t i = 0; i < iCount; ++i) {
            float fRatio = 0.0f;
            CRntString sName;
            if (!ReadFloat(params, fRatio) || !ReadText(params, sName)) break;
            AddBreakableState(fRatio, sName);
        }
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetMaxImpactDamage")) {
        params.Seek(0, 0);
        ReadFloat(params, m_fMaxImpactDamage);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetAmmoCharclasses")) {
        params.Seek(0, 0);
        CRntString sFirst;
        if (ReadText(params, sFirst)) m_sAmmoClass = sFirst;
        return E_MESSAGE_HANDLED;
    }
    return CLifeComponent::OnMessage(message);
}

void CItemLifeComponent::AddBreakableState(float fLifeRatio, const CRntString& sName) {
    SBreakableStateDef state;
    state.m_fLifeRatio = fLifeRatio;
    state.m_sName = sName;
    // A state with an equal ratio goes in front of the older one. FindState returns the last
    // match, so the older of the two is the one shown.
    uint32_t uAt = 0;
    while (uAt < m_States.GetCount() && m_States[uAt].m_fLifeRatio > fLifeRatio) ++uAt;
    if (!m_States.PushBack(state)) return;
    // PushBack only makes room at the end; the tail then moves up by one. Adding 0.5 to 0.75, 0.25
    // gives uAt = 1: 0.25 moves to index 2 and 0.5 is written to index 1.
    for (uint32_t i = m_States.GetCount() - 1; i > uAt; --i) m_States[i] = m_States[i - 1];
    m_States[uAt] = state;
}

// Relies on the descending order to stop at the first ratio below the one asked for. With states
// at 0.75, 0.5 and 0.25, a life ratio of 0.4 gives the 0.5 state and a ratio of 1 gives null. The
// pointer leads into m_States, so a change to the list can invalidate it.
const CItemLifeComponent::SBreakableStateDef* CItemLifeComponent::FindState(float fLifeRatio) const {
    const SBreakableStateDef* pFound = nullptr;
    for (const SBreakableStateDef& state : m_States) {
        if (!(state.m_fLifeRatio >= fLifeRatio)) break;
        pFound = &state;
    }
    return pFound;
}

float CItemLifeComponent::RatioOf(float fLife) const {
    // A maximum of 0 (no life given) has no ratio.
    return m_fMaxLife > 1.1920929e-07f ? fLife / m_fMaxLife : 0.0f;
}

void CItemLifeComponent::SetLife(float fValue, bool bNotify) {
    // Taken before the base overwrites it; the old state can't be worked out afterwards.
    const float fOld = m_fCurrentLife;
    CLifeComponent::SetLife(fValue, bNotify);
    const SBreakableStateDef* pNew = FindState(RatioOf(m_fCurrentLife));
    // Both pointers lead into the same list, so comparing them compares entries, not names. A drop
    // from ratio 1 to 0.2 across 0.75, 0.5 and 0.25 enters only the 0.25 state. Healing can enter
    // a state too: from 0.2 to 0.6 enters the 0.75 one.
    if (pNew == nullptr || pNew == FindState(RatioOf(fOld)) || pNew->m_sName.IsEmpty()) return;
    // A copy: replacing the item may end this component's use.
    const SBreakableStateDef state = *pNew;
    EnterState(state);
}

void CItemLifeComponent::EnterState(const SBreakableStateDef& state) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (state.m_sName.CStr()[0] == kClassMark) {
        ReplaceByClass(ClassOfState(state.m_sName));
        return;
    }
    if (CAnimationComponent* pAnimation = GetAnimation()) pAnimation->SetAction(state.m_sName, false, false, true);
}

void CItemLifeComponent::ReplaceByClass(const CRntString& sClass) {
    CEntity* pPiece = CEntityPoolManager::GetInstance()->TakeEntity(sClass);
    // No pool of the class: the item stays as it is.
    if (pPiece == nullptr) return;
    // Registered with the item's scenario, as a spawner registers what it takes.
    if (CScenario* pScenario = m_pOwner->GetScenario()) pScenario->AddEntity(pPiece);
    pPiece->SetPosition(false, m_pOwner->GetPosition());
    pPiece->SetDirection(CVector3D(0.0f, base::math::RandomRange(0.0f, kMaxReplaceYaw), 0.0f));
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pPiece)) {
        // A class named by a ">" state is played with the fixed action name "break", from its
        // start.
        pAnimation->SetAction(CRntString("break"), true, false, true);
        pAnimation->JumpToTime(0.0f);
    }
    m_pOwner->Destroy();
    if (CScenarioCollisionComponent* pCollision = CScenarioCollisionComponent::GetOf(m_pOwner))
        pCollision->SetActive(false);
}

int32_t CItemLifeComponent::ReceiveHit(SDamageInfo& info) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (AreHitsIgnored() || !IsEnabled()) return E_HIT_REFUSED;
    // Only the copy is clamped. With a limit of 10, a plain hit of 25 takes 10 life, while the
    // damage callback still receives 25 from the original record.
    SDamageInfo copy(info);
    // A limit of 0 or less, such as the initial -1, means no limit.
    if (m_fMaxImpactDamage > 0.0f && copy.m_fDamage > m_fMaxImpactDamage) copy.m_fDamage = m_fMaxImpactDamage;
    const int32_t iResult = ApplyDamage(copy, 1.0f);
    ApplyHit(info, false);
    // SetLifeState returns at once when the item is already dead, so further hits drop no second
    // reward.
    if (m_fCurrentLife <= 0.0f) SetLifeState(E_LIFE_DEAD, &info);
    if (iResult == E_HIT_TAKEN) {
        PlayDamageFeedback(info, false);
        if (CFXComponent* pEffects = GetEffects()) pEffects->ShowOverlayModel(kOverlayTime);
    }
    return iResult;
}

void CItemLifeComponent::ApplyHit(SDamageInfo& /*info*/, bool /*bFlag*/) { NotifySpawnGroupOfBreak(); }

void CItemLifeComponent::OnDeath(int32_t iPreviousState, SDamageInfo* pInfo) {
    // The base goes first, so the script's "OnDead" is called before the reward drops.
    CLifeComponent::OnDeath(iPreviousState, pInfo);
    DropReward(m_sAmmoClass, kDefaultDropProbability, m_fDropChance, m_pOwner, true);
}

void CItemLifeComponent::DebugDraw() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    engine::render::CRenderSystem* pRender = engine::render::CRenderSystem::GetInstancePtr();
    if (!IsDrawDebug() || pRender == nullptr) return;  // no debug draw, or no renderer
    // Whole numbers: each text shown is interned.
    char acText[48];
    // Rounding can show "0" for an item that still lives, for instance at a life of 0.4.
    std::snprintf(acText, sizeof(acText), "%.0f", static_cast<double>(m_fCurrentLife));
    engine::render::TDebugText text;
    text.vPosition = m_pOwner->GetPosition();
    text.text = base::global::CStrId(acText);
    text.uColor = kDebugColour;
    pRender->AddDebugText(text);
}

void CItemLifeComponent::DebugDrawInfo(int32_t* /*pValue*/) { DebugDraw(); }
