// The scenario's scene: the level scene of scene slot 0, shown or hidden through the engine.
#include "engine/facade/Engine.h"
#include "game/world/scenario/Scenario.h"

void CScenario::ShowScenarioScene() {
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->SetLevelSceneHidden(false);
}

void CScenario::HideScenarioScene() {
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->SetLevelSceneHidden(true);
}
