// CAttachTransform: the node name of its attach scene item.
#include "engine/items/models/AttachTransform.h"

#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "engine/scene/models/SceneTransformAttach.h"

using engine::scene::sceneItems::CSceneTransformAttach;

namespace engine::items::transform {

CAttachTransform::CAttachTransform(uint32_t uId) : IPlaceableItem(uId) {
    m_pAttach = base::mem::New<CSceneTransformAttach>(base::mem::E_ALLOC_GRX);
    m_pSceneItem = m_pAttach;
    m_iKind = kKind;
}

void CAttachTransform::SetNodeName(const char* pName) {
    if (m_pAttach != nullptr) m_pAttach->SetAttachName(base::global::CStrId(pName != nullptr ? pName : ""));
}

const char* CAttachTransform::GetNodeName() {
    // No scene attach transform when its allocation failed.
    if (m_pAttach == nullptr) return "";
    // The string table keeps the text while the node keeps the name.
    return m_pAttach->GetAttachName().CStr();
}

}  // namespace engine::items::transform
