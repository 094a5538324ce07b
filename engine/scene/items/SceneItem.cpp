// Switches, cache record and node update of CSceneItem.
#include "engine/scene/items/SceneItem.h"

#include "engine/render/renderItems/IRenderItem.h"
#include "engine/scene/items/TSceneItemCache.h"
#include "engine/scene/organizer/ISceneOrganizer.h"
#include "engine/scene/registry/Scene.h"
#include "engine/spatial/VertexCloud.h"

using base::math::CVector3D;
using engine::render::IRenderItem;
using engine::scene::cache::TSceneItemCache;
using engine::spatial::CSphere;

namespace engine::scene::sceneItems {

// Keeps a scene item's switches, order and bounding sphere, and mirrors them into a cache record
// that an organizer can read without touching the item. SetCacheRecord attaches a record, and
// BindCacheRecord then fills it through SyncCacheRecord. After that the setters write just the
// part they change, while transform updates copy everything again. A new mirrored value therefore
// needs both its own write in the setter and a line in SyncCacheRecord.
CSceneItem::CSceneItem() { AddInterface("CSceneItem", static_cast<CSceneItem*>(this)); }

// Virtual calls made back into the item from here reach the versions of this class, as the derived
// parts are already destroyed.
CSceneItem::~CSceneItem() {
    // A scene must not keep an item that is gone.
    if (m_pScene != nullptr) m_pScene->RemoveItem(static_cast<ISceneItem*>(this));
    // The record belongs to the organizer, so it is reset to free and not deleted.
    if (m_pCacheRecord != nullptr) {
        m_pCacheRecord->Reset();
        m_pCacheRecord = nullptr;
    }
}

// One failing switch is enough for the long interval. The hidden switch is not among those tested.
float CSceneItem::GetUpdateInterval() {
    return IsInView() && IsVisible() && IsRenderable() && IsUpdatable() ? 0.01f : 0.2f;
}

void CSceneItem::OnResourceSet() {}

void CSceneItem::SyncCacheRecord() {
    // An item outside an organizer has no cache record; here and below there is nothing to write then.
    if (m_pCacheRecord == nullptr) return;
    TSceneItemCache& r = *m_pCacheRecord;
    const CVector3D& c = m_sphere.GetCenter();
    r.m_fCenterX = c.x;
    r.m_fCenterY = c.y;
    r.m_fCenterZ = c.z;
    r.m_fRadius = m_sphere.GetRadius();
    // Starting from the bound bit alone drops stale bits, so the lines below only need to set. A
    // bound item without a parent, not hidden and with every other switch on ends at 0x603F0000.
    uint32_t flags = r.m_uFlags & TSceneItemCache::E_BOUND;
    if (m_bRenderable) flags |= TSceneItemCache::E_RENDERABLE;
    if (m_bVisible) flags |= TSceneItemCache::E_VISIBLE;
    if (m_bCullingEnabled) flags |= TSceneItemCache::E_CULLING;
    if (m_bInView) flags |= TSceneItemCache::E_IN_VIEW;
    if (!m_bHidden) flags |= TSceneItemCache::E_SHOWN;
    if (m_pParent == nullptr) flags |= TSceneItemCache::E_ROOT;
    if (m_bUpdatable) flags |= TSceneItemCache::E_UPDATABLE;
    r.m_uFlags = flags;
    r.m_iOrder = m_iOrder;
}

void CSceneItem::BindCacheRecord() {
    if (m_pCacheRecord == nullptr) return;
    // Must come before the sync, which carries the bound bit over but does not set it.
    m_pCacheRecord->m_uFlags |= TSceneItemCache::E_BOUND;
    m_pCacheRecord->m_pSceneItem = static_cast<ISceneItem*>(this);
    base::global::CRntVector<IRenderItem*> items;
    CollectRenderItems(items);
    // With no render item or with two or more the record holds null, and GetBoundingVertices then
    // answers false.
    m_pCacheRecord->m_pRenderItem = items.GetCount() == 1 ? items[0] : nullptr;
    SyncCacheRecord();
}

void CSceneItem::OnAfterUpdate() {}

// The pointer is stored before the hook runs, so an override can read the new resource through
// GetResource.
void CSceneItem::SetResource(base::res::CRes* pRes) {
    m_pResource = pRes;
    OnResourceSet();
}

// Adds nothing, so a class that does not override this binds with a null render item.
void CSceneItem::CollectRenderItems(base::global::CRntVector<IRenderItem*>&) {}

bool CSceneItem::GetBoundingSphere(CSphere& out) {
    out.Set(m_sphere);
    return true;
}

void CSceneItem::SetBoundingSphere(const CSphere& sphere) {
    m_sphere.Set(sphere);
    WriteRecordSphere();
}

// Asks the record's single render item; on false the output is left untouched.
bool CSceneItem::GetBoundingVertices(engine::spatial::CVertexCloud& out) {
    if (m_pCacheRecord == nullptr || m_pCacheRecord->m_pRenderItem == nullptr) return false;
    m_pCacheRecord->m_pRenderItem->GetBoundingVertices(out);
    return true;
}

void CSceneItem::SetInView(bool bInView) {
    if (bInView == m_bInView) return;
    m_bInView = bInView;
    WriteRecordFlag(TSceneItemCache::E_IN_VIEW, bInView);
}

// The record holds the opposite sense: hiding clears E_SHOWN and showing sets it.
void CSceneItem::SetHidden(bool bHidden) {
    if (bHidden == m_bHidden) return;
    m_bHidden = bHidden;
    WriteRecordFlag(TSceneItemCache::E_SHOWN, !bHidden);
}

void CSceneItem::SetRenderable(bool bRenderable) {
    if (bRenderable == m_bRenderable) return;
    m_bRenderable = bRenderable;
    WriteRecordFlag(TSceneItemCache::E_RENDERABLE, bRenderable);
}

void CSceneItem::SetUpdatable(bool bUpdatable) {
    if (bUpdatable == m_bUpdatable) return;
    m_bUpdatable = bUpdatable;
    WriteRecordFlag(TSceneItemCache::E_UPDATABLE, bUpdatable);
}

void CSceneItem::SetCullingEnabled(bool bEnabled) {
    if (bEnabled == m_bCullingEnabled) return;
    m_bCullingEnabled = bEnabled;
    // Without culling the item counts as in view, so a false left from an earlier cull must not
    // remain. Switching culling on leaves the in-view value as it is.
    if (!bEnabled) SetInView(true);
    WriteRecordFlag(TSceneItemCache::E_CULLING, bEnabled);
}

void CSceneItem::SetOrder(int iOrder) {
    if (iOrder == m_iOrder) return;
    // A changed order makes the organizer's sorting stale; an equal one has already returned above
    // and costs no sort.
    if (m_pScene != nullptr && m_pScene->GetOrganizer() != nullptr) m_pScene->GetOrganizer()->MarkNeedsSort();
    m_iOrder = iOrder;
    if (m_pCacheRecord != nullptr) m_pCacheRecord->m_iOrder = iOrder;
}

void CSceneItem::SetName(base::global::CStrId name) {
    if (name == m_name) return;
    // Copied before CNode::SetName replaces it, because the scene is told the old name as well.
    base::global::CStrId old = m_name;
    CNode::SetName(name);
    if (m_pScene != nullptr) m_pScene->OnItemRenamed(static_cast<ISceneItem*>(this), old);
}

void CSceneItem::SetCacheRecord(TSceneItemCache* pRecord) {
    m_pCacheRecord = pRecord;
    // Null takes the item out of its record.
    if (pRecord == nullptr) return;
    // Clears what an earlier item left in the record, its bound bit included, before this item
    // binds.
    pRecord->Reset();
    BindCacheRecord();
}

void CSceneItem::SetPosition(const CVector3D& vPosition) {
    CTransform::SetPosition(vPosition);
    // The centre takes the position as passed; OnTransformUpdated later replaces it with the world
    // position.
    m_sphere.SetCenter(vPosition);
    WriteRecordSphere();
}

void CSceneItem::SetVisible(bool bVisible) {
    if (bVisible == m_bVisible) return;
    CTransform::SetVisible(bVisible);
    WriteRecordFlag(TSceneItemCache::E_VISIBLE, bVisible);
}

void CSceneItem::OnTransformUpdated(float) {
    CVector3D world;
    m_sphere.SetCenter(GetWorldPosition(world));
    SyncCacheRecord();
}

void CSceneItem::SetParent(engine::scene::sceneNodes::INode* pParent) {
    if (pParent == m_pParent) return;
    CNode::SetParent(pParent);
    WriteRecordFlag(TSceneItemCache::E_ROOT, pParent == nullptr);
}

void CSceneItem::Update(float dt) {
    if (!IsUpdatable()) return;
    CTransform::Update(dt);
    // The transform update may have changed mirrored values, so the whole record is copied before
    // the OnAfterUpdate hook runs.
    if (m_iChildCount > 0) SyncCacheRecord();
    OnAfterUpdate();
}

void CSceneItem::WriteRecordFlag(uint32_t uMask, bool bSet) {
    if (m_pCacheRecord == nullptr) return;
    // Other bits stay as they are: clearing E_SHOWN (0x100000) in 0x603F0000 leaves 0x602F0000.
    if (bSet) m_pCacheRecord->m_uFlags |= uMask;
    else m_pCacheRecord->m_uFlags &= ~uMask;
}

void CSceneItem::WriteRecordSphere() {
    if (m_pCacheRecord == nullptr) return;
    const CVector3D& c = m_sphere.GetCenter();
    m_pCacheRecord->m_fCenterX = c.x;
    m_pCacheRecord->m_fCenterY = c.y;
    m_pCacheRecord->m_fCenterZ = c.z;
    m_pCacheRecord->m_fRadius = m_sphere.GetRadius();
}

}  // namespace engine::scene::sceneItems
