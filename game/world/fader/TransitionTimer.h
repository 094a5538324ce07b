// CTransitionTimer: the two countdowns of the scripted transition fade-out,
// kept by the game manager beside the screen fader. Negative means stopped.
#pragma once

class CTransitionTimer {
public:
    // Countdown B after countdown A ran out, and after "TransitionFadeOut".
    static constexpr float kTransitionTime = 0.8f;
    static constexpr float kStopped = -1.0f;

    // Counts both running countdowns down; when A runs out, B restarts at 0.8 s
    // unless the camera is running its animated controller.
    void Update(float fElapsed);

    float m_fCountdownA = kStopped;
    float m_fCountdownB = kStopped;
};
