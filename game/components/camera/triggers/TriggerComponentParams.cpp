// The trigger component's record, checkpoint set-up, persisted state and messages.
#include <cstdint>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Fills the trigger from serialized data by two routes: a scenario record read in one pass, and
// messages that change single settings. The record route rewinds the stream and then reads on from
// the cursor, so the order of its reads is the layout of the data. The message route reads a
// payload from its start, through helpers that leave the setting untouched when the payload is too
// short. Both routes build default conditions with the same calls and can give the trigger a
// parent. PreBeginPlay then lays the state stored in the blackboard over whatever has been set by
// that time.
bool HasData(CRntFile& stream) { return stream.GetCursor() < stream.GetSize(); }

// Starts zeroed, so a field the stream does not reach reads as an empty string rather than as
// stack garbage.
struct STextField {
    char m_ac[CRntFile::kTextFieldSize] = {};
};

// A "b" command read from the start; false when the message holds no byte.
bool ReadFlag(CRntFile& params, bool& bFlag) {
    uint8_t uByte = 0;
    if (params.ReadFormatFromStart("b", &uByte) != 1) return false;
    bFlag = uByte != 0;
    return true;
}

// The text goes through a local buffer, so sText keeps its old value when nothing could be read.
bool ReadText(CRntFile& params, CRntString& sText) {
    STextField text;
    if (params.ReadFormatFromStart("s", text.m_ac) == 0) return false;
    sText = text.m_ac;
    return true;
}

// The read returns a byte count: three floats of 4 bytes make 12. A message with only two floats
// gives less, and v stays as it was instead of being half filled.
bool ReadVector(CRntFile& params, CVector3D& v) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (params.ReadFormatFromStart("fff", &x, &y, &z) != 12) return false;
    v = CVector3D(x, y, z);
    return true;
}

int32_t Answer(bool bDone) { return bDone ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED; }

}  // namespace

// Reads the fixed part first, then a tail whose fields are each optional but strictly ordered:
// test-all, the swim and dive pair, persist, relax zone. A later field can be present only if the
// earlier ones are. The locals hold the defaults for fields a short record lacks, for instance
// enabled.
void CTriggerComponent::SetScenarioParams(CRntFile& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    params.Seek(0, 0);
    float fWidth = 0.0f, fDepth = 0.0f, fHeight = 0.0f;
    uint8_t uEnabled = 1, uEnableAlways = 0, uDisableAlways = 0;
    uint8_t auRepeat[3] = {0, 0, 0};
    STextField parent, onEnable, onDisable;
    STextField callbacks[3];
    params.ReadFormat("fffsbsssssbbbbb", &fWidth, &fDepth, &fHeight, parent.m_ac, &uEnabled, onEnable.m_ac,
                      onDisable.m_ac, callbacks[0].m_ac, callbacks[1].m_ac, callbacks[2].m_ac, &uEnableAlways,
                      &uDisableAlways, &auRepeat[0], &auRepeat[1], &auRepeat[2]);
    // The record stores width, depth, height, while the vector wants height in y and depth in z: a
    // record of 4, 2, 3 becomes (4, 3, 2).
    m_vDimensions = CVector3D(fWidth, fHeight, fDepth);
    m_sOnEnableFunction = onEnable.m_ac;
    m_sOnDisableFunction = onDisable.m_ac;
    m_bOnEnableAlways = uEnableAlways != 0;
    m_bOnDisableAlways = uDisableAlways != 0;

    // Clears the list first, so that reading a record again does not leave conditions from the
    // previous one.
    DeleteAllConditions();
    // The event number indexes both local arrays, so callbacks and auRepeat must keep the order
    // enter, exit, all exit. An event with an empty callback gets no default condition, and its
    // repeat byte is ignored.
    for (int32_t iEvent = E_TRIGGER_ON_ENTER; iEvent <= E_TRIGGER_ON_ALL_EXIT; ++iEvent) {
        if (callbacks[iEvent].m_ac[0] == '\0') continue;
        SetDefaultCallback(iEvent, CRntString(callbacks[iEvent].m_ac));
        // Has to follow SetDefaultCallback, which creates the condition; the repeat setter does
        // nothing for one that does not exist.
        SetDefaultConditionRepeat(iEvent, auRepeat[iEvent] != 0);
    }
    // Written directly rather than through SetEnabled, so loading the record does not run the
    // enable or disable calls.
    m_bTriggerEnabled = uEnabled != 0;

    if (HasData(params)) {
        uint8_t uTestAll = 0;
        params.ReadFormat("b", &uTestAll);
        m_bTestAll = uTestAll != 0;
    }
    if (HasData(params)) {
        uint8_t uSwim = 0, uDive = 0;
        params.ReadFormat("bb", &uSwim, &uDive);
        SetSwimTrigger(uSwim != 0);
        SetDiveTrigger(uDive != 0);
    }
    if (parent.m_ac[0] != '\0') {
        // A parent name that matches no entity leaves the trigger on its own.
        // A parent that would close a cycle (the trigger itself, one of its children) is refused.
        CEntity* pParent = world::FindEntity(CRntString(parent.m_ac));
        if (pParent != nullptr && AssignParent(pParent)) {
            // The link has two halves: AssignParent stored the upward one, and this message asks
            // the parent's trigger to list this one as a child. When the parent is refused,
            // neither half is made.
            SComponentMessage message(CRntString("TRIGGER"), CRntString("AddChild"), E_MESSAGE_SET);
            // OnMessage reads the reference back into a CTriggerComponent pointer, so the type
            // written here must stay the same.
            CTriggerComponent* pThis = this;
            message.m_Parameters.WriteFormat("o", pThis);
            message.m_Parameters.Seek(0, 0);
            pParent->SendMessage(message);
        }
    }
    if (HasData(params)) {
        uint8_t uPersist = 0;
        params.ReadFormat("b", &uPersist);
        m_bPersist = uPersist != 0;
    }
    if (HasData(params)) {
        uint8_t uRelax = 0;
        params.ReadFormat("b", &uRelax);
        m_bRelaxZone = uRelax != 0;
        // Only a set flag touches the period; otherwise the component keeps the one it has.
        if (m_bRelaxZone) m_fUpdatePeriod = 0.0f;
    }
}

void CTriggerComponent::SetCheckpointParams(CRntFile& params) {
    float fWidth = 0.0f, fDepth = 0.0f, fHeight = 0.0f;
    STextField landmark;
    params.ReadFormatFromStart("fffs", &fWidth, &fDepth, &fHeight, landmark.m_ac);
    m_vDimensions = CVector3D(fWidth, fHeight, fDepth);
    m_sLandmark = landmark.m_ac;
    // A repeated message still updates the dimensions and landmark above, but the listing is done
    // only the first time.
    if (!m_bCheckpoint) {
        m_bCheckpoint = true;
        // The entity's own scenario, which takes it off the list when it leaves; outside one
        // the checkpoint is listed when the entity joins a scenario.
        CScenario* pScenario = m_pOwner != nullptr ? m_pOwner->GetScenario() : nullptr;
        if (pScenario != nullptr && !pScenario->GetCheckpointTriggers().Contains(m_pOwner))
            pScenario->GetCheckpointTriggers().PushBack(m_pOwner);
    }
    DeleteAllConditions();
    m_bTriggerEnabled = true;
    // With persistence off, a later PreBeginPlay returns early, so a stored state cannot switch
    // the checkpoint off again.
    m_bPersist = false;
}

// Reaches only default conditions that exist already. One created afterwards starts with repeat
// off, so callbacks must be set before this call.
void CTriggerComponent::MakeAlwaysRepeat() {
    for (int32_t iEvent = E_TRIGGER_ON_ENTER; iEvent <= E_TRIGGER_ON_ALL_EXIT; ++iEvent)
        SetDefaultConditionRepeat(iEvent, true);
    m_bOnEnableAlways = true;
    m_bOnDisableAlways = true;
}

void CTriggerComponent::PreBeginPlay() {
    CComponent::PreBeginPlay();
    if (!m_bPersist) return;
    // Fired flags come before the enabled state, because SetEnabled can run script calls and these
    // should find the conditions already restored.
    for (SActivationCondition* pCondition : m_Conditions) LoadConditionState(*pCondition);
    // Between levels there is no scenario section.
    CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(pScenario->GetScenarioID());
    bool bEnabled = false;
    // Without a stored value the trigger keeps its current state. A stored one goes through
    // SetEnabled, so a change also runs the matching switch calls.
    if (pSection != nullptr && pSection->GetBool(GetEnabledStateKey(), bEnabled)) SetEnabled(bEnabled);
}

// The first two messages are accepted whatever their direction. The others need the set direction,
// and unknown names fall through to the base class.
int32_t CTriggerComponent::OnMessage(SComponentMessage& message) {
    const CRntString& sName = message.m_sName;
    CRntFile& params = message.m_Parameters;
    const bool bSet = message.m_uDirection == E_MESSAGE_SET;

    if (sName == "SetCheckPointScenarioParams") {
        SetCheckpointParams(params);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "AddChild") {
        CTriggerComponent* pChild = nullptr;
        if (params.ReadFormatFromStart("o", &pChild) != CRntFile::kObjectRefSize || pChild == nullptr)
            return E_MESSAGE_FAILED;
        return Answer(AddChild(pChild));
    }
    if (!bSet) return CComponent::OnMessage(message);

    for (int32_t iEvent = E_TRIGGER_ON_ENTER; iEvent <= E_TRIGGER_ON_ALL_EXIT; ++iEvent) {
        if (sName == kEventNames[iEvent]) {
            CRntString sFunction;
            if (!ReadText(params, sFunction)) return E_MESSAGE_FAILED;
            SetDefaultCallback(iEvent, sFunction);
            return E_MESSAGE_HANDLED;
        }
        // Each event answers to two names: "OnEnter" sets the callback of its default condition,
        // "OnEnterAlways" the repeat flag. The second is answered as handled even when no default
        // condition exists and nothing changes, so the callback message has to come first.
        CRntString sAlways(kEventNames[iEvent]);
        sAlways += "Always";
        if (sName == sAlways) {
            bool bRepeat = false;
            if (!ReadFlag(params, bRepeat)) return E_MESSAGE_FAILED;
            SetDefaultConditionRepeat(iEvent, bRepeat);
            return E_MESSAGE_HANDLED;
        }
    }
    // Enable and disable have no activation conditions; their function names and always flags are
    // plain members, which is why the loop above stops at the all-exit event.
    if (sName == "OnEnable") return Answer(ReadText(params, m_sOnEnableFunction));
    if (sName == "OnDisable") return Answer(ReadText(params, m_sOnDisableFunction));
    if (sName == "OnEnableAlways") return Answer(ReadFlag(params, m_bOnEnableAlways));
    if (sName == "OnDisableAlways") return Answer(ReadFlag(params, m_bOnDisableAlways));
    if (sName == "SetOffset") return Answer(ReadVector(params, m_vOffset));
    if (sName == "SetDimensions") return Answer(ReadVector(params, m_vDimensions));
    // Carries a reference to a vector instead of three floats. The value is copied here, so the
    // source only has to live as long as the message.
    if (sName == "Dimensions") {
        const CVector3D* pSource = nullptr;
        if (params.ReadFormatFromStart("o", &pSource) != CRntFile::kObjectRefSize || pSource == nullptr)
            return E_MESSAGE_FAILED;
        m_vDimensions = *pSource;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "DeleteAllActivationConditions") {
        DeleteAllConditions();
        return E_MESSAGE_HANDLED;
    }
    if (sName == "AddActivationCondition") return Answer(AddActivationCondition(params));
    // Sets only this trigger's link to its parent; the parent's list of children is filled by its
    // own AddChild message.
    if (sName == "TriggerGroup") {
        CEntity* pParent = nullptr;
        if (params.ReadFormatFromStart("o", &pParent) != CRntFile::kObjectRefSize || pParent == nullptr)
            return E_MESSAGE_FAILED;
        return Answer(AssignParent(pParent));
    }
    if (sName == "SetCallEntityLuaCallback") return Answer(ReadFlag(params, m_bCallEntityScript));
    if (sName == "Enabled") return Answer(ReadFlag(params, m_bTriggerEnabled));
    return CComponent::OnMessage(message);
}
