// CLogicFXPreset: the registered members and their defaults.
#include "game/world/presets/LogicFXPreset.h"

// Registers the members of CLogicFXPreset with their defaults, each under a one-letter tag: 's'
// for the text members, 'b' for the flags and 'f' for the numbers. It holds no logic; a tag has to
// match the type of its member.
DEFINE_TYPE(CLogicFXPreset) {
    TYPE_VAR(m_sID, 's', "");
    TYPE_VAR(m_sClass, 's', "");
    TYPE_VAR(m_bForce, 'b', true);
    TYPE_VAR(m_fSlomoTime, 'f', 0.0f);
    TYPE_VAR(m_fSlomo, 'f', 0.0f);
    TYPE_VAR(m_sSlomoFunction, 's', "");
    TYPE_VAR(m_fShakeTime, 'f', 0.0f);
    TYPE_VAR(m_fShakeAmplitude, 'f', 0.0f);
    TYPE_VAR(m_fShakeDistance, 'f', 0.0f);
    TYPE_VAR(m_fShakeTwist, 'f', 0.0f);
    // The only number here that does not default to zero; its value comes from the class constant.
    TYPE_VAR(m_fShakeTimeStep, 'f', CLogicFXPreset::kDefaultShakeTimeStep);
    TYPE_VAR(m_sShakeFunction, 's', "SqooooooszI");
    TYPE_VAR(m_fShakeDirectionX, 'f', 0.0f);
    TYPE_VAR(m_fShakeDirectionY, 'f', 0.0f);
    TYPE_VAR(m_fShakeDirectionZ, 'f', 0.0f);
    TYPE_VAR(m_bShakeCentered, 'b', false);
    TYPE_VAR(m_fShakeIterations, 'f', 0.0f);
    TYPE_VAR(m_fPadVibrationTime, 'f', 0.0f);
    TYPE_VAR(m_fLowActSpeed, 'f', 0.0f);
    TYPE_VAR(m_fHiActSpeed, 'f', 0.0f);
    TYPE_VAR(m_fSmallActSpeed, 'f', 0.0f);
    TYPE_VAR(m_fLargeActSpeed, 'f', 0.0f);
}
