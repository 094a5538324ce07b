// The record binding and the activity rule of CSceneTransformAttach.
#include "engine/scene/models/SceneTransformAttach.h"

#include "engine/scene/items/TSceneItemCache.h"
#include "engine/scene/registry/Scene.h"

using engine::scene::cache::TSceneItemCache;

namespace engine::scene::sceneItems {

CSceneTransformAttach::~CSceneTransformAttach() {
    if (m_pScene != nullptr) m_pScene->RemoveItem(static_cast<ISceneItem*>(this));
    if (m_pCacheRecord != nullptr) {
        m_pCacheRecord->Reset();
        m_pCacheRecord = nullptr;
    }
}

bool CSceneTransformAttach::IsActive() { return m_iChildCount > 0 && m_pParent != nullptr; }

void CSceneTransformAttach::SetCacheRecord(TSceneItemCache* pRecord) {
    m_pCacheRecord = pRecord;
    // Null takes the item out of its record.
    if (pRecord == nullptr) return;
    pRecord->Reset();
    pRecord->m_uFlags |= TSceneItemCache::E_BOUND;
    pRecord->m_pSceneItem = static_cast<ISceneItem*>(this);
    pRecord->m_pRenderItem = nullptr;
}

}  // namespace engine::scene::sceneItems
