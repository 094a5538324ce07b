// CGameEntityModel: the game's answers to the entity's model and animation
// calls, from its model updater and animation components.
#pragma once

#include "game/core/entity/IEntityModel.h"

class CGameEntityModel : public IEntityModel {
public:
    engine::items::IPlaceableItem* GetModelItem(CComponent* pModelUpdater) override;
    float GetVerticalModelOffset(CComponent* pModelUpdater) override;
    bool GetNodePosition(CComponent* pModelUpdater, const base::global::CRntString& sNode,
                         base::math::CVector3D& vOut) override;

    void ReapplyActionTime(CComponent* pAnimation) override;
    void RequestAction(CComponent* pAnimation, const char* szAction) override;
    int32_t GetCurrentFrame(CComponent* pAnimation) override;
    CProps* GetEventParams(CComponent* pAnimation, const base::global::CRntString& sTrack, int32_t iFrame) override;
};
