// The engine's creators of skeletal models, attach transforms and the three
// animation handles.
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/AttachTransform.h"
#include "engine/items/models/CameraAnimation.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/items/models/SkeletalModelAnimation.h"
#include "engine/items/models/SkeletalModelSecondaryAnimation.h"

namespace {

// Builds a handle under the next id and runs the remaining creation steps; a
// handle the registry refuses is released and deleted, never leaked.
template <class T>
T* CreateHandle(CEngine& engine, const char* pPath) {
    T* p = base::mem::New<T>(base::mem::E_ALLOC_GRX, engine.TakeNextItemId());
    PROJECT_GUARD(p != nullptr, "engine", nullptr);
    if (!engine.FinishItemCreation(p, pPath)) {
        p->Release();
        base::mem::Delete(p);
        return nullptr;
    }
    return p;
}

}  // namespace

engine::items::model::CSkeletalModel* CEngine::CreateSkeletalModel(const char* pPath) {
    return CreateHandle<engine::items::model::CSkeletalModel>(*this, pPath);
}

engine::items::transform::CAttachTransform* CEngine::CreateAttachTransform() {
    return CreateHandle<engine::items::transform::CAttachTransform>(*this, nullptr);
}

engine::items::animation::CCameraAnimation* CEngine::CreateCameraAnimation(const char* pPath) {
    return CreateHandle<engine::items::animation::CCameraAnimation>(*this, pPath);
}

engine::items::animation::CSkeletalModelAnimation* CEngine::CreateSkeletalModelAnimation(const char* pPath) {
    return CreateHandle<engine::items::animation::CSkeletalModelAnimation>(*this, pPath);
}

engine::items::animation::CSkeletalModelSecondaryAnimation* CEngine::CreateSkeletalModelSecondaryAnimation(
    const char* pPath) {
    return CreateHandle<engine::items::animation::CSkeletalModelSecondaryAnimation>(*this, pPath);
}
