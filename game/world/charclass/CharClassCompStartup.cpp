// A start-up message of a component definition.
#include "game/world/charclass/CharClassCompStartup.h"

#include "base/mem/Memory.h"
#include "game/core/types/Props.h"

CCharClassCompStartup::~CCharClassCompStartup() { base::mem::Delete(m_pParameters); }
