// CCameraScriptComponent: binding and the camera properties by name (names
// compare exactly, letter case included).
#include "game/components/script/camera/CameraScriptComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "engine/items/camera/ICamera.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/script/camera/CameraScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Translates script property names into reads and writes on the camera. BindSiblings fills a weak
// reference to the camera component; after that a property travels as a message to "CAMERA", as a
// direct access to the component, or as a change to its top controller, depending on its name. The
// accessors return true when they know the name, even if no camera is bound, and false when they
// refuse it. Method calls go to the table of the camera script methods and then to the script
// component.
DEFINE_TYPE(CCameraScriptComponent) {}

namespace {

// Serves both as the component name for the lookup and as the address of the messages, so the two
// cannot drift apart.
const CRntString kCameraKey("CAMERA");

// strcmp needs two real strings, which is why the accessors reject a null name before they get
// here.
bool Is(const char* pName, const char* pWanted) { return std::strcmp(pName, pWanted) == 0; }

// The float properties that are messages of the same name to "CAMERA".
constexpr const char* kMessageFloats[] = {
    "ExtraZDist",          "VerticalOffset", "HorizontalOffset", "VerticalPOVOffset",
    "HorizontalPOVOffset", "DefaultInterp",  "CurrentInterp",
};

// The vector properties that travel as the address of a vector.
constexpr const char* kMessageVectors[] = {"Pos", "Dir", "DestPos", "DestDir"};

// The array size is deduced, so a name added to one of the lists above is found without changing a
// count.
template <size_t N>
bool IsOneOf(const char* pName, const char* const (&names)[N]) {
    for (const char* p : names) {
        if (Is(pName, p)) return true;
    }
    return false;
}

}  // namespace

// Gives up only the reference; the camera component is not owned here.
CCameraScriptComponent::~CCameraScriptComponent() { m_Camera.Reset(); }

// Looks the camera up only when the reference is empty or dead, so calling it again keeps a live
// camera and replaces a lost one. The result is the base class's alone: a missing camera does not
// count as a failed binding.
bool CCameraScriptComponent::BindSiblings() {
    const bool bResult = CScriptComponent::BindSiblings();
    if (m_Camera.Get() == nullptr) {
        CComponent* pFound = m_pOwner->GetComponentByName(kCameraKey.CStr());
        // Nothing but a CCameraComponent may be stored; the static_cast in GetCamera relies on
        // this test.
        m_Camera.Assign(CTypedObject::IsA(pFound, CCameraComponent::GetStaticType()) ? pFound->GetWeakRefTarget()
                                                                                     : nullptr);
    }
    return bResult;
}

// Look it up again for each use instead of keeping the pointer, since the weak reference gives
// null once the component is gone.
CCameraComponent* CCameraScriptComponent::GetCamera() const { return static_cast<CCameraComponent*>(m_Camera.Get()); }

// The message is passed by reference because a query's answer is written into its parameters,
// where the accessors read it afterwards.
void CCameraScriptComponent::SendToCamera(SComponentMessage& message) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_pOwner->SendMessage(message);
}

// fValue is input for a write and output for a read. "Far" and "Near" go straight to the
// component's default planes, the listed names travel as messages, and other names are refused.
bool CCameraScriptComponent::AccessFloatProperty(const char* pName, float& fValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A key that is not a text names no property.
    if (pName == nullptr) return false;
    CCameraComponent* pCamera = GetCamera();
    if (Is(pName, "Far") || Is(pName, "Near")) {
        // Without a camera component a read leaves the value and a write does nothing.
        if (pCamera == nullptr) return true;
        // Binding a reference to the chosen plane lets the read and the write share one choice.
        float& fPlane = Is(pName, "Far") ? pCamera->m_fDefaultFar : pCamera->m_fDefaultNear;
        if (bSet) {
            fPlane = fValue;
        } else {
            fValue = fPlane;
        }
        return true;
    }
    if (!IsOneOf(pName, kMessageFloats)) return false;
    if (pCamera == nullptr) return true;  // no camera bound
    SComponentMessage message(kCameraKey, CRntString(pName), bSet ? E_MESSAGE_SET : E_MESSAGE_QUERY);
    if (bSet) message.m_Parameters.WriteFormat("f", fValue);
    SendToCamera(message);
    // A float takes 4 bytes, so any other read size means no usable answer. Reading into a local
    // first keeps fValue intact in that case, and the accessor still returns true.
    float fAnswer = 0.0f;
    // A message nobody answers ("CurrentInterp") leaves the value.
    if (!bSet && message.m_Parameters.ReadFormatFromStart("f", &fAnswer) == 4) fValue = fAnswer;
    return true;
}

bool CCameraScriptComponent::AccessBoolProperty(const char* pName, bool& bValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A key that is not a text names no property.
    if (pName == nullptr) return false;
    const bool bEditMode = Is(pName, "EditMode");
    // "EditMode" works both ways, but "IgnoreSlomo" is taken here only as a write; reading it
    // falls through to the script component.
    if (bEditMode || (Is(pName, "IgnoreSlomo") && bSet)) {
        if (GetCamera() == nullptr) return true;  // no camera bound
        SComponentMessage message(kCameraKey, CRntString(pName), bSet ? E_MESSAGE_SET : E_MESSAGE_QUERY);
        if (bSet) message.m_Parameters.WriteFormat("b", bValue ? 1 : 0);
        SendToCamera(message);
        uint8_t uAnswer = 0;
        // The answer is a single byte, hence the size of 1; otherwise bValue stays as it was.
        if (!bSet && message.m_Parameters.ReadFormatFromStart("b", &uAnswer) == 1) bValue = uAnswer != 0;
        return true;
    }
    return CScriptComponent::AccessBoolProperty(pName, bValue, bSet);
}

// The direction of access matters as well as the name: the "Engine" pair can only be read and the
// "Raw" pair only written, while the message vectors go both ways. Writing "EnginePos", for
// example, matches no branch and returns false.
bool CCameraScriptComponent::AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A key that is not a text names no property.
    if (pName == nullptr) return false;
    CCameraComponent* pCamera = GetCamera();
    if ((Is(pName, "EnginePos") || Is(pName, "EngineDir")) && !bSet) {
        // Without a camera item, or with a null direction, the caller's values are replaced by
        // this default vector. The message vectors below leave them alone instead.
        CVector3D v;
        engine::items::camera::ICamera* pItem = pCamera != nullptr ? pCamera->GetCameraItem() : nullptr;
        if (pItem != nullptr) {
            if (Is(pName, "EnginePos")) {
                pItem->GetWorldPosition(v);
            } else if (const CVector3D* pDirection = pItem->GetDirection()) {
                v = *pDirection;
            }
        }
        x = v.x;
        y = v.y;
        z = v.z;
        return true;
    }
    if (IsOneOf(pName, kMessageVectors)) {
        if (pCamera == nullptr) return true;  // no camera bound
        SComponentMessage message(kCameraKey, CRntString(pName), bSet ? E_MESSAGE_SET : E_MESSAGE_QUERY);
        if (bSet) {
            // Only an address is sent, so the vector has to be a member that outlives this call.
            // All four names share it: writing "Dir" after "Pos" overwrites the vector whose
            // address went out with "Pos".
            m_vMessageVector = CVector3D(x, y, z);
            const CVector3D* pVector = &m_vMessageVector;
            message.m_Parameters.WriteFormat("o", pVector);
            SendToCamera(message);
            return true;
        }
        SendToCamera(message);
        const CVector3D* pAnswer = nullptr;
        // The answer is the address of someone else's vector. Its size and a null pointer are
        // checked, and the values are copied at once so that no pointer is kept.
        if (message.m_Parameters.ReadFormatFromStart("o", &pAnswer) == CRntFile::kObjectRefSize && pAnswer != nullptr) {
            x = pAnswer->x;
            y = pAnswer->y;
            z = pAnswer->z;
        }
        return true;
    }
    // Sets the top controller's desired value and also calls its setter with the same vector,
    // whereas SetCtrlParams among the camera methods writes the desired values alone.
    if ((Is(pName, "RawPos") || Is(pName, "RawDir")) && bSet) {
        CCameraCtrl* pCtrl = pCamera != nullptr ? pCamera->GetTopCtrl() : nullptr;
        // No camera or no active controller: nothing to move.
        if (pCtrl == nullptr) return true;
        const CVector3D v(x, y, z);
        if (Is(pName, "RawPos")) {
            pCtrl->m_vDesiredPos = v;
            pCtrl->SetPosition(v);
        } else {
            pCtrl->m_vDesiredDir = v;
            pCtrl->SetDirection(v);
        }
        return true;
    }
    return false;
}

bool CCameraScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A key that is not a text names no property.
    if (pName == nullptr) return false;
    CCameraComponent* pCamera = GetCamera();
    if (Is(pName, "EntityToFollow")) {
        if (pCamera == nullptr) return true;  // no camera bound
        if (bSet) {
            pCamera->SetTargetEntityByName(sValue);
        } else {
            const CEntity* pTarget = pCamera->GetTargetEntity();
            // With a camera but no target the script reads an empty text; without a camera its
            // value stays unchanged.
            sValue = pTarget != nullptr ? pTarget->GetName() : CRntString("");
        }
        return true;
    }
    // Can only be read; a write falls through to the refusal below.
    if (Is(pName, "LastLogicCameraID") && !bSet) {
        if (pCamera != nullptr) sValue = pCamera->GetLastLogicCameraName();
        return true;
    }
    return false;
}

int CCameraScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The table is tried first, so a method it answers hides one of the same name in the script
    // component.
    const int iAnswer = GetCameraScriptMethodTable().Dispatch(*this, pName, pArgs, pState);
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
