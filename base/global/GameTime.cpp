// The published game time.
#include "base/global/GameTime.h"

#include <atomic>

namespace base::global {

namespace {

// The pack loader's thread ticks the frame clock during loading screens.
std::atomic<float> s_fGameTime{0.0f};

}  // namespace

float GetGameTime() { return s_fGameTime.load(std::memory_order_relaxed); }

void PublishGameTime(float fSeconds) { s_fGameTime.store(fSeconds, std::memory_order_relaxed); }

}  // namespace base::global
