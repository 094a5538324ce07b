// CQuillaneAIComponent: the AI component of the Quillane boss. At BeginPlay a
// fight resumes silently in the stage saved in the game blackboard ("QUILLANE"
// / "stage") with the camera's "COMBAT" controller; it answers whether a grab
// may start now ("QuillaneCanGrab"); and its script methods make sure her
// animation notices always count as handled and move the player away from her
// when a stage changes ("TeleportOnStageChange").
//
// No members of its own. Main thread only.
#pragma once

#include <cstdint>

#include "game/components/ai/component/AIComponent.h"

class CQuillaneAIComponent : public CAIComponent {
    DECLARE_TYPE(CQuillaneAIComponent, CAIComponent)

public:
    // A grab needs its target nearer than this.
    static constexpr float kGrabReach = 600.0f;
    // The teleport moves the player this far away from her (or to a wall) and puts her this far from him.
    static constexpr float kTeleportDistance = 500.0f;
    // The yaw of a turn to either side, as the fight's data expects it.
    static constexpr float kSideYaw = 1.57f;
    // The normal threshold of the teleport's wall test.
    static constexpr float kWallThreshold = 0.4f;

    CQuillaneAIComponent();
    ~CQuillaneAIComponent() override;

    // The base's, then the saved stage, switched to without its actions.
    void BeginPlay() override;
    // "QuillaneCanGrab" (the answer written as "b"); others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // The base's methods first; then "OnAnimStart", "OnAnimEnd" and "TeleportOnStageChange".
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    // Whether a grab may start now.
    bool CanGrab() const;
    // Moves the player away from her and turns the two to face each other.
    void TeleportOnStageChange();
};
