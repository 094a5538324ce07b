// The game time, in seconds of scaled frame steps, for code below the frame
// clock: the frame clock (window/FrameTimer) publishes it after every tick
// and resets it to 0 when it is destroyed. 0 before the first tick.
#pragma once

namespace base::global {

// The game time of the last tick, in seconds.
float GetGameTime();
// Called by the frame clock only.
void PublishGameTime(float fSeconds);

}  // namespace base::global
