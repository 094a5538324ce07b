// CFXPool: preloaded effects of one resource and their used-slot mask.
#include "game/world/fx/FXPool.h"

#include "base/log/Assert.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/IEffect.h"
#include "game/world/fx/FXPoolManager.h"

using engine::items::effect::IEffect;

// Keeps loaded effects in an array and tracks which are out with one bit per index, so handing one
// out needs no load. Slots past the current count keep their bits set, so a full mask means
// nothing is free, whether the pool is empty or exhausted. Fill adds effects with their bits
// cleared, Acquire sets a bit, Release clears it, and Clear restores the empty state made here.
CFXPool::CFXPool(EFXKind eKind) : m_effects(0, 10), m_eKind(eKind) {}

IEffect* CFXPool::Acquire() {
    if (m_uUsedMask == 0xFFFFFFFFu) return nullptr;
    for (uint32_t i = 0; i < GetCount(); ++i) {
        const uint32_t uBit = 1u << (i % kMaxEffects);
        if ((m_uUsedMask & uBit) != 0) continue;
        IEffect* pEffect = m_effects[i];
        pEffect->Restart();
        // With three free effects the mask is 0xFFFFFFF8; taking index 0 leaves 0xFFFFFFF9.
        m_uUsedMask |= uBit;
        return pEffect;
    }
    return nullptr;
}

bool CFXPool::Release(IEffect* pEffect) {
    for (uint32_t i = 0; i < GetCount(); ++i) {
        if (m_effects[i] != pEffect) continue;
        pEffect->SetVisible(false);
        pEffect->Signal();
        m_uUsedMask &= ~(1u << (i % kMaxEffects));
        return true;
    }
    return false;
}

void CFXPool::Fill(const char* pPath, uint32_t uTarget) {
    if (uTarget > kMaxEffects) uTarget = kMaxEffects;
    CEngine* pEngine = CEngine::GetInstance();
    while (GetCount() < uTarget) {
        IEffect* pEffect = CFXPoolManager::CreateEffectItem(m_eKind, pPath);
        PROJECT_GUARD(pEffect != nullptr, "fx");
        // Without its resource the effect would not know its pool and never come back.
        if (pEffect->GetResourceName() == nullptr) {
            pEngine->DestroyItem(pEffect);
            return;
        }
        pEngine->AddItemToSceneSlot(pEffect, 0);
        pEffect->SetVisible(false);
        const uint32_t i = GetCount();
        if (!m_effects.PushBack(pEffect)) {
            pEngine->DestroyItem(pEffect);
            return;
        }
        m_uUsedMask &= ~(1u << (i % kMaxEffects));
    }
}

void CFXPool::Clear() {
    CEngine* pEngine = CEngine::GetInstancePtr();
    for (IEffect* pEffect : m_effects) {
        // Effects still handed out are destroyed too, so no caller may use its pointer after this.
        if (pEngine != nullptr) pEngine->DestroyItem(pEffect);
    }
    m_effects.Resize(0);
    m_uUsedMask = 0xFFFFFFFFu;
}

bool CFXPool::Contains(IEffect* pEffect) const {
    for (IEffect* p : m_effects) {
        if (p == pEffect) return true;
    }
    return false;
}
