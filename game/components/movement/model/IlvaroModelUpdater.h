// CIlvaroModelUpdater: Ilvaro's model updater ("MODELUPDATER"). Keeps one
// complete model per form (0 normal, 1 wolf, 2 mist) and shows one at a time:
// the base places, queries and updates the current one, the hidden forms are
// kept at the entity so a switch shows the new one in place. Swaps the hand
// meshes for the claws while the slow-fall item is owned, copies the wolf's
// pelvis to its tail, and keeps the wings entity "IlvaroWings" (class
// "ilvarowings", made on the first frame that shows wings) in step.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/WeakPtr.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"

class CEntity;
class CIlvaroMovement;

namespace engine::items::animation {
class CSkeletalModelSecondaryAnimation;
}

class CIlvaroModelUpdater : public CModelUpdaterComponent {
    DECLARE_TYPE(CIlvaroModelUpdater, CModelUpdaterComponent)

public:
    // The forms by model index.
    static constexpr int32_t kNormalForm = 0;
    static constexpr int32_t kWolfForm = 1;
    static constexpr int32_t kMistForm = 2;
    // The wings entity's class and name.
    static constexpr const char* kWingsClass = "ilvarowings";
    static constexpr const char* kWingsEntity = "IlvaroWings";

    CIlvaroModelUpdater() = default;
    // Destroys every form and the wings entity.
    ~CIlvaroModelUpdater() override;

    // The base binding, then the movement when it is Ilvaro's.
    bool BindSiblings() override;
    // Refreshes the hand meshes.
    void OnLevelLoaded() override;
    // The base update of the current form, the wolf's tail, the wings, the other forms placed.
    void Update(float fElapsed) override;
    // "LoadModel" ("s") and "LoadAlternativeModel" ("s"); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // The switch goes to every form when it changed.
    void SetEnabled(bool bEnabled) override;
    // On every form; true when every form accepts it (true without forms).
    bool SetNodeAnimated(base::global::CStrId node, bool bAnimated) override;

    // Shows the form of the index (the others hidden); the same index changes nothing.
    void SetCurrentModel(int32_t iIndex);
    // The form's visibility, shadow casting and shadow fitter; showing refreshes the hands.
    void ShowAlternativeModel(int32_t iIndex, bool bShow);
    // Applies the secondary animation to the wolf form (with two forms or more).
    void SetWolfAnimation(engine::items::animation::CSkeletalModelSecondaryAnimation* pAnimation);
    // Claws while the slow-fall item is owned, hands otherwise.
    void RefreshHandMeshes();

    // Loads the main form in place of the current one; false when no model was made.
    bool LoadMainModel(const base::global::CRntString& sPath);
    // Appends a hidden form; false when no model was made.
    bool LoadAlternativeModel(const base::global::CRntString& sPath);

    int32_t GetCurrentModelIndex() const { return m_iCurrentModel; }
    const base::global::CRntList<engine::items::model::CSkeletalModel*>& GetModels() const { return m_Models; }
    // The form of the index, or null.
    engine::items::model::CSkeletalModel* GetModelAt(int32_t iIndex) const;
    bool AreWingsShown() const { return m_bWingsShown; }
    // The live wings entity, or null.
    CEntity* GetWingsEntity() const { return m_Wings.Get(); }
    engine::items::animation::CSkeletalModelSecondaryAnimation* GetWolfAnimation() const { return m_pWolfAnimation; }
    // Shows the wing group of a form (normal, wolf, mist) on the wings' model
    // and hides the other two; any other form changes nothing.
    static void ShowWingGroup(CModelUpdaterComponent& wings, int32_t iForm);

protected:
    // The wolf form takes the entity's rotation instead of the interpolation's.
    bool UsesInterpolationRotation() const override { return m_iCurrentModel != kWolfForm; }
    // The wolf form is always stepped here.
    bool NeedsSynchronousUpdate() const override;

private:
    // The live movement of Ilvaro, or null.
    CIlvaroMovement* GetMovement() const;
    // Makes the wings entity when missing, shows it, plays the character's action on it.
    void ShowWings();
    void HideWings();

    int32_t m_iCurrentModel = kNormalForm;
    base::global::CRntList<engine::items::model::CSkeletalModel*> m_Models;
    bool m_bWingsShown = false;
    base::global::CWeakPtr<CEntity> m_Wings;
    engine::items::animation::CSkeletalModelSecondaryAnimation* m_pWolfAnimation = nullptr;  // not owned
    base::global::CWeakPtr<CTypedObject> m_Movement;
};
