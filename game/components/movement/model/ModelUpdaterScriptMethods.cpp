// The model updater's rows of the script method table.
#include "game/components/movement/model/ModelUpdaterScriptMethods.h"

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/math/Vector3D.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/SScriptCallArgs.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// Not every scripted entity has a model: on one without a model updater the model methods do nothing
// and answer nothing.

// The script component's own model updater, or null.
CModelUpdaterComponent* OwnUpdater(CScriptComponent& component) {
    // The component's own reference is a plain CComponent, so the type check has to come before
    // the downcast; another component type gives null. This route asks the script component, while
    // UpdaterOf asks the entity's cache.
    CComponent* p = component.GetModelUpdater();
    return CTypedObject::IsA(p, CModelUpdaterComponent::GetStaticType()) ? static_cast<CModelUpdaterComponent*>(p)
                                                                         : nullptr;
}

// The model updater in the entity's cache, or null.
CModelUpdaterComponent* UpdaterOf(CEntity* pEntity) {
    // A null entity is accepted, which LinkModelTo relies on when no entity has the parent's name.
    CComponent* p = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER) : nullptr;
    return CTypedObject::IsA(p, CModelUpdaterComponent::GetStaticType()) ? static_cast<CModelUpdaterComponent*>(p)
                                                                         : nullptr;
}

// Readers of the record's next field; the value stays when the stream ends.
CRntString ReadText(CRntFile& values) {
    // The zeroed buffer makes a record that has already ended read as empty text.
    char acText[CRntFile::kTextFieldSize] = {};
    if (values.GetCursor() < values.GetSize()) values.ReadFormat("s", acText);
    // The last byte is forced to zero so that building the string stops inside the buffer even
    // when the field fills it.
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    return CRntString(acText);
}
float ReadFloat(CRntFile& values) {
    // Numbers absent from the end of a record read as 0, so a link record that stops after its
    // second flag gives a zero rotation.
    float fValue = 0.0f;
    if (values.GetCursor() < values.GetSize()) values.ReadFormat("f", &fValue);
    return fValue;
}
bool ReadBool(CRntFile& values) {
    // A nonzero byte counts as true, and a record that has ended reads as false.
    uint8_t uValue = 0;
    if (values.GetCursor() < values.GetSize()) values.ReadFormat("b", &uValue);
    return uValue != 0;
}

int UpdateModelComp(CScriptComponent& component, SScriptCallArgs&, CScriptMethodResults&) {
    // With zero seconds the updater goes through a frame's work at once, while the node move and
    // look-at timers stay where they are.
    if (CModelUpdaterComponent* p = UpdaterOf(component.GetOwner())) p->Update(0.0f);
    return 0;
}

int EnableCulling(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    // The readers take fields from the cursor onward, so the record is rewound first; a cursor
    // left at the end would yield only default values.
    args.m_values.Seek(0, 0);
    const bool bEnable = ReadBool(args.m_values);
    CModelUpdaterComponent* p = UpdaterOf(component.GetOwner());
    // Culling is set on the model item itself, so the model has to be checked here as well as the
    // updater.
    if (p != nullptr && p->GetModel() != nullptr) p->GetModel()->SetCullingEnabled(bEnable);
    return 0;
}

int SetMeshVisible(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    // The name is read before the flag because each reader moves the shared cursor; the order
    // follows the row's "sb".
    const CRntString sNode = ReadText(args.m_values);
    const bool bVisible = ReadBool(args.m_values);
    if (CModelUpdaterComponent* p = UpdaterOf(component.GetOwner())) p->SetMeshVisible(CStrId(sNode.CStr()), bVisible);
    return 0;
}

int ShowNode(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    const CRntString sNode = ReadText(args.m_values);
    if (CModelUpdaterComponent* p = OwnUpdater(component)) p->ShowNode(CStrId(sNode.CStr()));
    return 0;
}

int HideNode(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    const CRntString sNode = ReadText(args.m_values);
    if (CModelUpdaterComponent* p = OwnUpdater(component)) p->HideNode(CStrId(sNode.CStr()));
    return 0;
}

int GetNodePos(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults& results) {
    args.m_values.Seek(0, 0);
    const CRntString sNode = ReadText(args.m_values);
    CModelUpdaterComponent* p = UpdaterOf(component.GetOwner());
    if (p == nullptr) return 0;  // the entity has no model updater
    CVector3D v(0.0f, 0.0f, 0.0f);
    // An updater that cannot find the node still answers, with (0, 0, 0); only an entity without
    // an updater answers nothing.
    if (!p->GetNodePosition(v, CStrId(sNode.CStr()))) v = CVector3D(0.0f, 0.0f, 0.0f);
    results.PushVector(v);
    return results.GetCount();
}

// The first flag is handed on by scripts and has no use in the link.
int LinkModelTo(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    CRntFile& values = args.m_values;
    values.Seek(0, 0);
    const CRntString sParent = ReadText(values);
    const CRntString sNode = ReadText(values);
    (void)ReadBool(values);
    // The coordinates are read in separate statements because C++ leaves the evaluation order of
    // function arguments open, and x, y and z must leave the stream in that order.
    CVector3D vPosition;
    vPosition.x = ReadFloat(values);
    vPosition.y = ReadFloat(values);
    vPosition.z = ReadFloat(values);
    const bool bKeepNodeRotation = ReadBool(values);
    CVector3D vRotation;
    vRotation.x = ReadFloat(values);
    vRotation.y = ReadFloat(values);
    vRotation.z = ReadFloat(values);
    CModelUpdaterComponent* pOwn = UpdaterOf(component.GetOwner());
    CModelUpdaterComponent* pParent = UpdaterOf(IEntityRegistry::Get().FindEntity(sParent));
    // Both ends must exist: an unknown parent name leaves the model's present link untouched.
    if (pOwn != nullptr && pParent != nullptr) {
        pOwn->LinkModelTo(pParent, CStrId(sNode.CStr()), vPosition, bKeepNodeRotation, vRotation);
    }
    return 0;
}

int UnlinkModel(CScriptComponent& component, SScriptCallArgs&, CScriptMethodResults&) {
    if (CModelUpdaterComponent* p = UpdaterOf(component.GetOwner())) p->UnlinkModel();
    return 0;
}

// The number cut to an integer; a negative group is ignored.
int SetLightGroup(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    const float fGroup = ReadFloat(args.m_values);
    CModelUpdaterComponent* p = OwnUpdater(component);
    // The upper bound is 2^31, since converting a float outside the int32_t range is undefined;
    // NaN fails the comparisons too. For example 2.9 sets group 2, 0.5 sets group 0 and -0.5 is
    // ignored.
    if (p != nullptr && fGroup >= 0.0f && fGroup < 2147483648.0f) p->SetLightGroup(static_cast<int32_t>(fGroup));
    return 0;
}

int GetLightGroup(CScriptComponent& component, SScriptCallArgs&, CScriptMethodResults& results) {
    CModelUpdaterComponent* p = OwnUpdater(component);
    if (p == nullptr) return 0;  // the entity has no model updater
    // An updater without a model still answers, with -1.
    results.PushFloat(static_cast<float>(p->GetLightGroup()));
    return results.GetCount();
}

// The second column spells the fields in the order the handler reads them: s for ReadText, b for
// ReadBool, f for ReadFloat. "ssbfffbfff" is two names, a flag, a position, a flag and a rotation.
// A row and its handler must change together; null marks handlers that read no fields.
const SScriptMethodRow kRows[] = {
    {"UpdateModelComp", nullptr, &UpdateModelComp},
    {"EnableCulling", "b", &EnableCulling},
    {"SetMeshVisible", "sb", &SetMeshVisible},
    {"ShowNode", "s", &ShowNode},
    {"HideNode", "s", &HideNode},
    {"GetNodePos", "s", &GetNodePos},
    {"LinkModelTo", "ssbfffbfff", &LinkModelTo},
    {"UnlinkModel", nullptr, &UnlinkModel},
    {"SetLightGroup", "f", &SetLightGroup},
    {"GetLightGroup", nullptr, &GetLightGroup},
};

}  // namespace

// The table has static storage, so the pointer stays valid and is the same one for registering and
// unregistering.
const SScriptMethodRow* GetModelUpdaterScriptMethodRows() { return kRows; }

// The count follows from the array, so a new row needs no second edit.
size_t GetModelUpdaterScriptMethodRowCount() { return sizeof(kRows) / sizeof(kRows[0]); }
