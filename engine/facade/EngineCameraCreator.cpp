// The engine's creator of cameras.
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/camera/Camera.h"

engine::items::camera::CCamera* CEngine::CreateCamera() {
    auto* p = base::mem::New<engine::items::camera::CCamera>(base::mem::E_ALLOC_GRX, TakeNextItemId());
    PROJECT_GUARD(p != nullptr, "engine", nullptr);
    if (!FinishItemCreation(p, nullptr)) {
        // A handle the registry refuses is released and deleted, never leaked.
        p->Release();
        base::mem::Delete(p);
        return nullptr;
    }
    return p;
}
