// The FMOD Ex calls of the game over the project's own mixer: System,
// Channel, ChannelGroup and Sound. Test controls: platform/fmod/FmodTestControls.h.
#pragma once

#include "platform/fmod/FmodChannel.h"
#include "platform/fmod/FmodChannelGroup.h"
#include "platform/fmod/FmodSound.h"
#include "platform/fmod/FmodSystem.h"
#include "platform/fmod/FmodTypes.h"
