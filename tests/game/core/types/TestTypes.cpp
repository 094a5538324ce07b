// Definitions of the test classes.
#include "tests/game/core/types/TestTypes.h"

int CTestComponent::ms_iLive = 0;
int CTestPlain::ms_iLive = 0;

DEFINE_TYPE(CTestComponent) { TYPE_VAR(m_bEnabled, 'b', false); }

// Registers m_bEnabled again, with true where CTestComponent has false, so a test can tell which
// of the two defaults has won.
DEFINE_TYPE(CTestLife) {
    TYPE_VAR(m_fCurrentLife, 'f', 1.0f);
    TYPE_VAR(m_bEnabled, 'b', true);
    TYPE_VAR(m_iBurstNumRounds, 'i', -1);
    // The member is an int32_t despite its name, and the letter has to follow the member's real
    // type.
    TYPE_VAR(m_fShakeIterations, 'i', 3);
    TYPE_VAR(m_sDefaultSpawnAction, 's', "relax");
    TYPE_VAR(m_vLocalDimensions, 'v', 1.0f, 2.0f, 3.0f);
    TYPE_VAR(m_bCanAttackByAir, 'b', true);
    TYPE_FUNC(SetOnDamageCallback, "s");
}

DEFINE_TYPE_NO_FACTORY(CTestAbstract) {}

DEFINE_TYPE(CTestPlain) { TYPE_VAR(m_iValue, 'i', 42); }

DEFINE_TYPE(CTestMixed) {
    TYPE_VAR(m_fSpeed, 'f', 2.5f);
    TYPE_VAR(m_sName, 's', "");
}
