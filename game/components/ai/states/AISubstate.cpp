// CAISubstate: a state of a substate machine.
#include "game/components/ai/states/AISubstate.h"

DEFINE_TYPE(CAISubstate) {}

CAISubstate::CAISubstate() = default;

CAISubstate::~CAISubstate() = default;

void CAISubstate::SetDefaultName() { m_sName = "AISUBSTATE"; }
