// One frame range of an event track.
#include "game/world/charclass/TrackRange.h"

#include "base/mem/Memory.h"
#include "game/core/types/Props.h"

CTrackRange::~CTrackRange() { base::mem::Delete(m_pValues); }
