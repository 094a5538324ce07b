// CCameraComponent: messages, the safe-zone list and the saved offset sets.
#include "base/file/RntFile.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"

using base::file::CRntFile;
using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Answers a float query or reads a float command into the value.
int32_t FloatMessage(SComponentMessage& message, float& fValue) {
    CRntFile& params = message.m_Parameters;
    // A query writes the value into the message's own parameters, where the sender finds the
    // answer; any other direction is read as a command.
    if (message.m_uDirection == E_MESSAGE_QUERY) {
        return params.WriteFormat("f", fValue) > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    }
    // Read into a local first, so a message that fails to parse leaves the camera's value as it
    // was.
    float fRead = 0.0f;
    if (params.ReadFormatFromStart("f", &fRead) == 0) return E_MESSAGE_FAILED;
    fValue = fRead;
    return E_MESSAGE_HANDLED;
}

// Reads one bool command parameter.
bool ReadBool(SComponentMessage& message, bool& bOut) {
    // The "b" format fills a char, which is turned into a bool here; on failure bOut is not
    // touched.
    char cValue = 0;
    if (message.m_Parameters.ReadFormatFromStart("b", &cValue) == 0) return false;
    bOut = cValue != 0;
    return true;
}

}  // namespace

// Offers the message to the top controller first, then compares it with the camera's own names,
// and passes what is left to the base class.
int32_t CCameraComponent::OnMessage(SComponentMessage& message) {
    if (CCameraCtrl* pTop = GetTopCtrl()) {
        const int32_t iResult = pTop->OnValueMessage(message);
        // -1 means that the controller does not know the message; any other result, a failure
        // included, is final and the camera does not try it again.
        if (iResult != -1) return iResult;
    }
    const CRntString& sName = message.m_sName;
    const bool bSet = message.m_uDirection == E_MESSAGE_SET;
    CRntFile& params = message.m_Parameters;
    if (sName == "Init" && bSet) {
        float fFov = 0.0f;
        float fNear = 0.0f;
        float fFar = 0.0f;
        // Both start as null, so the test after the read shows whether the message really carried
        // them.
        CVector3D* pPosition = nullptr;
        CVector3D* pDirection = nullptr;
        params.ReadFormatFromStart("fffoo", &fFov, &fNear, &fFar, &pPosition, &pDirection);
        // A message without its two vectors fails.
        if (pPosition == nullptr || pDirection == nullptr) return E_MESSAGE_FAILED;
        Init(fFov, fNear, fFar, *pPosition, *pDirection);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "ChangeCameraMode" && bSet) {
        char acName[CRntFile::kTextFieldSize] = {};
        char cRaw = 0;
        if (params.ReadFormatFromStart("sb", acName, &cRaw) == 0) return E_MESSAGE_FAILED;
        ActivateCtrlByName(CRntString(acName), cRaw != 0);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "StopCameraAnimation" && bSet) {
        StopCameraAnimation();
        return E_MESSAGE_HANDLED;
    }
    if (sName == "ResetValues" && bSet) {
        // Clears the desired offsets only; the current ones are not changed here.
        for (int32_t i = 0; i < 5; ++i) *DesiredOffset(i) = 0.0f;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "ShowValues" && bSet) return E_MESSAGE_HANDLED;
    if (sName == "EditMode") {
        // A query reads the flag directly, while a command goes through SetEditMode.
        if (!bSet) return params.WriteFormat("b", m_bEditMode ? 1 : 0) > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
        bool bEdit = false;
        if (!ReadBool(message, bEdit)) return E_MESSAGE_FAILED;
        SetEditMode(bEdit);
        return E_MESSAGE_HANDLED;
    }
    // These names work in both directions. The offset names reach the desired values, so a query
    // gives the goal and not the offset in use at the moment.
    if (sName == "Depth") return FloatMessage(message, m_fDepth);
    if (sName == "ExtraZDist") return FloatMessage(message, m_fDesiredExtraZDist);
    if (sName == "VerticalOffset") return FloatMessage(message, m_fDesiredVerticalOffset);
    if (sName == "HorizontalOffset") return FloatMessage(message, m_fDesiredHorizontalOffset);
    if (sName == "VerticalPOVOffset") return FloatMessage(message, m_fDesiredVerticalPOVOffset);
    if (sName == "HorizontalPOVOffset") return FloatMessage(message, m_fDesiredHorizontalPOVOffset);
    if (sName == "DefaultInterp") return FloatMessage(message, m_fDefaultInterp);
    // Only the command is known here; a query with this name goes on to the base class.
    if (sName == "IgnoreSlomo" && bSet) {
        return ReadBool(message, m_bIgnoreSlomo) ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    }
    if (sName == "EntityToFollow" && bSet) {
        char acName[CRntFile::kTextFieldSize] = {};
        if (params.ReadFormatFromStart("s", acName) == 0) return E_MESSAGE_FAILED;
        SetTargetEntityByName(CRntString(acName));
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

// Keeps others in front of the player: adding B to A, player gives A, B, player. An entity already
// listed is not added twice.
void CCameraComponent::AddSafeZoneEntity(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    TSafeZoneList::SNode* pPlayerNode = nullptr;
    TSafeZoneList::SNode* pBeforePlayer = nullptr;
    TSafeZoneList::SNode* pPrevious = nullptr;
    // One pass looks for a duplicate and also notes the player's node and the one before it, which
    // decide where the new entry goes.
    for (auto* p = m_SafeZone.GetHead(); p != nullptr; pPrevious = p, p = p->m_pNext) {
        CEntity* pListed = p->m_value.m_wpEntity.Get();
        if (pListed == pEntity) return;
        // The null test keeps an entry whose entity is gone from matching when there is no player
        // either.
        if (pListed != nullptr && pListed == pPlayer && pPlayerNode == nullptr) {
            pPlayerNode = p;
            pBeforePlayer = pPrevious;
        }
    }
    SSafeZoneEntity entry;
    entry.m_wpEntity.Assign(pEntity->GetWeakRefTarget());
    // The player goes to the end, and an empty list takes any entity as its first.
    if (pEntity == pPlayer || m_SafeZone.IsEmpty()) {
        m_SafeZone.PushBack(entry);
        return;
    }
    if (pPlayerNode == nullptr) return;  // a list without the player takes no one else
    if (pBeforePlayer == nullptr) {
        m_SafeZone.PushFront(entry);
        return;
    }
    // Insert after pBeforePlayer: rebuild the list in order.
    TSafeZoneList rebuilt;
    // The new entry is written just before the player's node is copied, which leaves the order of
    // all others unchanged.
    for (auto* p = m_SafeZone.GetHead(); p != nullptr; p = p->m_pNext) {
        if (p == pPlayerNode) rebuilt.PushBack(entry);
        rebuilt.PushBack(p->m_value);
    }
    m_SafeZone = rebuilt;
}

void CCameraComponent::RemoveSafeZoneEntity(CEntity* pEntity) {
    for (auto* p = m_SafeZone.GetHead(); p != nullptr;) {
        // The next node is fetched before the removal, since the current one can't be used
        // afterwards.
        auto* pNext = p->m_pNext;
        if (p->m_value.m_wpEntity.Get() == pEntity) m_SafeZone.RemoveNode(p);
        p = pNext;
    }
}

// There is room for one saved list, so each call needs a RestoreSafeZoneEntities before the next
// one; a second call in a row would save the emptied list.
void CCameraComponent::RemoveAllSafeZoneEntities() {
    m_SavedSafeZone = m_SafeZone;
    m_SafeZone.Clear();
}

// Replaces whatever was added in the meantime, and resets the measures because they date from
// before the removal.
void CCameraComponent::RestoreSafeZoneEntities() {
    m_SafeZone = m_SavedSafeZone;
    m_SavedSafeZone.Clear();
    ResetSafeZoneEntities();
}

void CCameraComponent::ResetSafeZoneEntities() {
    for (auto* p = m_SafeZone.GetHead(); p != nullptr; p = p->m_pNext) p->m_value.ResetMeasure();
}

// Saves the target by name and the five desired offsets in front, so PopCameraValues gives back
// the latest set first.
void CCameraComponent::PushCameraValues() {
    stCameraValues values;
    CEntity* pTarget = m_wpTarget.Get();
    values.m_sTarget = pTarget != nullptr ? pTarget->GetName() : CRntString("");
    for (int32_t i = 0; i < 5; ++i) values.m_afOffsets[i] = *DesiredOffset(i);
    m_SavedValues.PushFront(values);
}

void CCameraComponent::PopCameraValues() {
    if (m_SavedValues.IsEmpty()) return;
    // A copy of the front entry, so the values do not depend on the node that is removed at the
    // end.
    const stCameraValues values = m_SavedValues.GetHead()->m_value;
    for (int32_t i = 0; i < 5; ++i) *DesiredOffset(i) = values.m_afOffsets[i];
    // Besides the target this may also change the safe-zone list, which starts anew if the target
    // is a different entity.
    SetTargetEntityByName(values.m_sTarget);
    m_SavedValues.PopFront();
}
