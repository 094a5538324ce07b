/*
 * Update calls CComponent's version directly, bypassing the one in CTargetComponent.
 */
#include "tests/support/ai/TestTarget.h"

DEFINE_TYPE(CTestTargetComponent) {}

void CTestTargetComponent::Update(float fElapsed) { CComponent::Update(fElapsed); }
