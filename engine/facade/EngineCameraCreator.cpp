// The engine's creator of cameras.
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/camera/Camera.h"

engine::items::camera::CCamera* CEngine::CreateCamera() {
    auto* p = base::mem::New<engine::items::camera::CCamera>(base::mem::E_ALLOC_GRX, TakeNextItemId());
    if (p == nullptr) return nullptr;
    if (!FinishItemCreation(p, nullptr)) {
        // A handle the registry refuses is released and deleted, never leaked.
        p->Release();
        base::mem::Delete(p);
        return nullptr;
    }
    return p;
}
