// CLogicFXPreset: a named bundle of game feel played when something strong
// happens: a slow-motion period, a camera shake and a pad vibration. A
// reflected object (type "CLogicFXPreset") whose members scripts set by name;
// the game manager keeps, plays, applies and stops the presets. Holds four
// texts and numbers only.
#pragma once

#include "base/global/RntString.h"
#include "game/core/types/TypeRegistration.h"

class CLogicFXPreset : public CTypedObject {
    DECLARE_TYPE(CLogicFXPreset, CTypedObject)

public:
    // Default shake curve, the camera shake effects' own.
    static constexpr const char* kDefaultShakeFunction = "SqooooooszI";
    static constexpr float kDefaultShakeTimeStep = 0.015f;

    CLogicFXPreset() = default;
    ~CLogicFXPreset() override = default;

    base::global::CRntString m_sID;
    base::global::CRntString m_sClass;
    // May replace a preset that is still running.
    bool m_bForce = true;
    float m_fSlomoTime = 0.0f;
    float m_fSlomo = 0.0f;
    base::global::CRntString m_sSlomoFunction;
    float m_fShakeTime = 0.0f;
    float m_fShakeAmplitude = 0.0f;
    float m_fShakeDistance = 0.0f;
    float m_fShakeTwist = 0.0f;
    float m_fShakeTimeStep = kDefaultShakeTimeStep;
    base::global::CRntString m_sShakeFunction = kDefaultShakeFunction;
    // All zero: the direction given by whoever plays the preset.
    float m_fShakeDirectionX = 0.0f;
    float m_fShakeDirectionY = 0.0f;
    float m_fShakeDirectionZ = 0.0f;
    bool m_bShakeCentered = false;
    float m_fShakeIterations = 0.0f;
    float m_fPadVibrationTime = 0.0f;
    // Pad vibration motor speeds.
    float m_fLowActSpeed = 0.0f;
    float m_fHiActSpeed = 0.0f;
    float m_fSmallActSpeed = 0.0f;
    float m_fLargeActSpeed = 0.0f;
};
