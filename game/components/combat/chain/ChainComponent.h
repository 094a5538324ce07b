// CChainComponent: a character's whip ("CHAIN"), drawn as an engine
// curve-models effect: copies of one link model laid along a curve whose
// control points are named nodes of the owner's skeleton, refreshed every
// frame. Also shows and hides the whip held in the hand (mesh groups of the
// owner's own model). Does no damage. Owns its chain model item; per frame
// one pass over the control nodes and no allocation. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"

class CAnimationComponent;
class CModelUpdaterComponent;

namespace engine::items {
class IItem;
class IPlaceableItem;
}  // namespace engine::items
namespace engine::items::effect {
class CCurveModelsEffect;
class CTrailEffect;
}  // namespace engine::items::effect

class CChainComponent : public CComponent {
    DECLARE_TYPE(CChainComponent, CComponent)

public:
    // The component's key.
    static constexpr const char* kKey = "CHAIN";

    CChainComponent();
    // Destroys the chain model through the engine.
    ~CChainComponent() override;

    // The chain of the entity under "CHAIN", or null.
    static CChainComponent* Of(const CEntity* pEntity);

    // Binds "ANIMATION" and "MODELUPDATER" when unbound or gone. True.
    bool BindSiblings() override;
    // Link model, link cap, spacing, control node names (appended); builds the chain model.
    void SetParams(base::file::CRntFile& params) override;
    // The chain model hidden, then shown along the control nodes while the animation lives.
    void Update(float fElapsed) override;
    // "SetSceneIdx" ("i", then the base) and "AddPrimaryWeaponNode" ("s", command); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Stores the flag; switching off hides the chain model.
    void SetEnabled(bool bEnabled) override;
    // The chain model's render switch.
    void SetVisible(bool bVisible) override;

    // Shows the primary weapon nodes' mesh groups on the owner's model.
    virtual void ShowNodes();
    // Hides them.
    virtual void HideNodes();
    // The chain model to draw this frame.
    virtual engine::items::effect::CCurveModelsEffect* GetModelItem();

    // The slot the items go to: max(0, scene index).
    int32_t GetSceneSlot() const { return m_iSceneIdx > 0 ? m_iSceneIdx : 0; }
    int32_t GetSceneIdx() const { return m_iSceneIdx; }
    const base::global::CRntString& GetModelFileName() const { return m_sModelFileName; }
    const base::global::CRntVector<base::global::CStrId>& GetControlNodes() const { return m_ControlNodes; }
    int32_t GetMaxLinks() const { return m_iMaxLinks; }
    float GetLinkSpacing() const { return m_fLinkSpacing; }
    const base::global::CRntList<base::global::CStrId>& GetPrimaryWeaponNodes() const { return m_PrimaryWeaponNodes; }
    // The chain's own model item, or null before SetParams.
    engine::items::effect::CCurveModelsEffect* GetChainModel() const { return m_pChainModel; }

    // The folder of a file name up to its last "/" followed by "textures/"; empty without "/".
    static base::global::CRntString TextureFolderOf(const char* pName);
    // Reads one "s" field while the stream has data; the empty text otherwise.
    static base::global::CRntString ReadText(base::file::CRntFile& params);
    // Destroys the item through the engine and clears the pointer; nothing for null.
    template <class T>
    static void DestroyItem(T*& pItem) {
        DestroyEngineItem(pItem);
        pItem = nullptr;
    }
    // Shows or hides the item; nothing for null.
    static void ShowItem(engine::items::IPlaceableItem* pItem, bool bVisible);
    // The item's render switch; nothing for null.
    static void SetItemRenderable(engine::items::IPlaceableItem* pItem, bool bRenderable);

protected:
    // Binds the reference to the owner's component under the key when it is unbound or gone.
    static void BindByKey(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey);
    // The live target when it is a T, or null.
    template <class T>
    static T* LiveOf(const base::global::CWeakPtr<CTypedObject>& ref) {
        CTypedObject* p = ref.Get();
        return CTypedObject::IsA(p, T::GetStaticType()) ? static_cast<T*>(p) : nullptr;
    }
    // The live siblings, or null.
    CAnimationComponent* GetAnimation() const;
    CModelUpdaterComponent* GetModelUpdater() const;
    // The owner's model updater's model shows or hides the named mesh groups; nothing without one.
    void SetMeshGroupsVisible(const base::global::CRntList<base::global::CStrId>& groups, bool bVisible) const;

    int32_t m_iSceneIdx = -1;
    base::global::CRntString m_sModelFileName;
    base::global::CRntVector<base::global::CStrId> m_ControlNodes{10, 10};
    int32_t m_iMaxLinks = 0;
    float m_fLinkSpacing = 0.0f;
    engine::items::effect::CCurveModelsEffect* m_pChainModel = nullptr;  // owned
    base::global::CWeakPtr<CTypedObject> m_Animation;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
    base::global::CRntList<base::global::CStrId> m_PrimaryWeaponNodes;

private:
    static void DestroyEngineItem(engine::items::IItem* pItem);
};
