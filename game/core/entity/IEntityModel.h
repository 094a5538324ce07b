// IEntityModel: how an entity reaches its model updater and its animation.
// Without an implementation installed the null one answers: no model item, no
// model offset, no node, frame 0, no event parameters, and requests do nothing.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;
class CProps;

namespace engine::items {
class IPlaceableItem;
}

class IEntityModel {
public:
    virtual ~IEntityModel() = default;

    // --- Model updater ---
    // Its engine model item, or null.
    virtual engine::items::IPlaceableItem* GetModelItem(CComponent* /*pModelUpdater*/) { return nullptr; }
    // The height of the model at the entity's position above its feet.
    virtual float GetVerticalModelOffset(CComponent* /*pModelUpdater*/) { return 0.0f; }
    // World position of a named model node; false without model or node.
    virtual bool GetNodePosition(CComponent* /*pModelUpdater*/, const base::global::CRntString& /*sNode*/,
                                 base::math::CVector3D& /*vOut*/) {
        return false;
    }

    // --- Animation ---
    // The current action (when there is one) re-applies its animation at the current action time.
    virtual void ReapplyActionTime(CComponent* /*pAnimation*/) {}
    // Requests an action by name.
    virtual void RequestAction(CComponent* /*pAnimation*/, const char* /*szAction*/) {}
    // The current frame.
    virtual int32_t GetCurrentFrame(CComponent* /*pAnimation*/) { return 0; }
    // The parameters of the named event track's key at the frame of the current
    // action's animation, or null.
    virtual CProps* GetEventParams(CComponent* /*pAnimation*/, const base::global::CRntString& /*sTrack*/,
                                   int32_t /*iFrame*/) {
        return nullptr;
    }

    // The installed implementation, else the null one; never null.
    static IEntityModel& Get();
    // Installs the implementation (null: the null one again).
    static void Install(IEntityModel* pModel);
    // True while an implementation other than the null one is installed.
    static bool IsInstalled();
};
