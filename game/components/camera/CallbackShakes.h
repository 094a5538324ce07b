// The camera shakes of the animation callbacks: the game manager's pooled
// logic effect preset becomes the shake and is applied. Nothing happens
// without a game manager or without a camera component on its camera.
#pragma once

// A "CCameraFX_MotionShake" of the time and distance, along (0, 1, 0) when
// horizontal else (1, 0, 0), vibrating the pad for time x 0.75 at
// min(distance, 50) / 50.
void PlayCallbackMotionShake(float fTime, float fDistance, bool bHorizontal);
// The same with a "CCameraFX_RandShake" that also takes the roll (its twist)
// and the time step.
void PlayCallbackRandShake(float fTime, float fDistance, bool bHorizontal, float fRoll, float fStep);
