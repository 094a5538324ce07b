// CAction: one named action of an entity: a character-class animation paired
// with the skeletal playback item that poses the model, and the rules the
// animation component applies when it starts, plays and ends (priority, loop,
// next action, blend time, root control). Created and owned by the animation
// component (tag E_ALLOC_LOGIC); owns its playback item.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/math/Vector3D.h"

class CCharClassAnim;
namespace engine::items::animation {
class CSkeletalModelAnimation;
class CSkeletalModelSecondaryAnimation;
}  // namespace engine::items::animation
namespace engine::items::model {
class CSkeletalModel;
}

class CAction {
public:
    // Name, loop and priority given; blend time 0.12; the playback item made from the
    // animation path and put into scene slot 0.
    CAction(const base::global::CRntString& sName, const char* pAnimationPath, bool bLoop, int32_t iPriority);
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;
    // Destroys the playback item through the engine.
    virtual ~CAction();

    // Lets the model be posed by the playback item.
    virtual void AttachToModel(engine::items::model::CSkeletalModel* pModel);
    // Poses the playback item at the time in seconds; nothing without an item.
    virtual void SetTime(float fSeconds);

    // A node of the skeleton at a time (a negative time: the start of the last frame);
    // true when the item found the node.
    bool QueryNodeAtTime(base::global::CStrId idNode, float fTime, base::math::CVector3D& vOut, bool bUseCache,
                         bool bToWorld) const;

    // Seconds of cross-fade when the action starts.
    static constexpr float kDefaultBlendTime = 0.12f;

    base::global::CRntString m_sName;
    bool m_bLoop = false;
    int32_t m_iPriority = 0;
    bool m_bRootControlled = false;
    base::global::CRntString m_sNextAction;
    base::global::CRntString m_sGroups;
    engine::items::animation::CSkeletalModelAnimation* m_pPlayback = nullptr;  // owned
    bool m_bExtraFlag = false;
    float m_fBlendTime = kDefaultBlendTime;
    bool m_bNoBlendOut = false;
    bool m_bModelUpdate = false;
    // The model updater refreshes the pose of this action every frame, also outside cinematic mode.
    bool m_bAlwaysRefreshPose = false;
    CCharClassAnim* m_pDefinition = nullptr;  // not owned
};

// A skeletal playback item under the item registry's next id, with the resource of the
// path (none for null), entered in the registry under "%u" of its id. The id goes to
// *puId; null when the engine or memory is missing.
engine::items::animation::CSkeletalModelAnimation* CreateSkeletalAnimationItem(const char* pAnimationPath,
                                                                               uint32_t* puId);
// The same for a secondary skeletal playback item (played over the models' actions).
engine::items::animation::CSkeletalModelSecondaryAnimation* CreateSecondaryAnimationItem(const char* pAnimationPath,
                                                                                         uint32_t* puId);
// floor(duration x 30) - 1 in single precision; -1 without a definition.
int32_t GetActionLastFrame(const CAction* pAction);
// The definition's duration in seconds; 0 without one.
float GetActionDuration(const CAction* pAction);
