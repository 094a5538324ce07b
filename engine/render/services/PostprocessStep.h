// The step markers of the post-process chains: each step's name goes to the
// render system's marker and to an optional observer (profiling and tests).
#pragma once

namespace engine::render::services {

using TPostprocessStepObserver = void (*)(const char* szStep);

// Installs the observer (null: none).
void SetPostprocessStepObserver(TPostprocessStepObserver pfnObserver);
// Marks a step of a post-process chain.
void MarkPostprocessStep(const char* szStep);

}  // namespace engine::render::services
