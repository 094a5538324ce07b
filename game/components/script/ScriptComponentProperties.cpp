// CScriptComponent: the entity's script-visible properties by name (names
// compare exactly, letter case included).
#include <cstring>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Box.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptEntityAngles.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Serves a script's property reads and writes by walking a chain of name comparisons in one
// accessor per value type. bSet picks the direction, and the same reference parameters carry the
// value in on a write and out on a read. The result tells whether the access was taken, so false
// covers both an unknown name and a direction the property does not offer. Values come from the
// entity, its cached movement, or the life and model updater references, which are fetched again
// on each call because they can be empty.
bool Is(const char* pName, const char* pWanted) { return std::strcmp(pName, pWanted) == 0; }

// The component as a movement component, or null.
CMovementComponent* AsMovement(CComponent* p) {
    // The type test must come before the static_cast: the cast checks nothing, and a pointer to
    // another component class would be used with the wrong layout.
    return CTypedObject::IsA(p, CMovementComponent::GetStaticType()) ? static_cast<CMovementComponent*>(p) : nullptr;
}

// The component as a model updater, or null.
CModelUpdaterComponent* AsModelUpdater(CComponent* p) {
    return CTypedObject::IsA(p, CModelUpdaterComponent::GetStaticType()) ? static_cast<CModelUpdaterComponent*>(p)
                                                                         : nullptr;
}

}  // namespace

// Works on copies: vIn takes the caller's numbers, and vOut reaches x, y and z only at the end. A
// branch that returns early therefore leaves the caller's values as they were.
bool CScriptComponent::AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A key that is not a text names no property.
    if (pName == nullptr) return false;
    CEntity& entity = *m_pOwner;
    const CVector3D vIn(x, y, z);
    CVector3D vOut;
    if (Is(pName, "Pos")) {
        if (bSet) {
            entity.StorePosition(vIn);
            return true;
        }
        vOut = entity.GetPosition();
    } else if (Is(pName, "RawPos")) {
        // Write-only: a read answers false, and the position is read back through "Pos".
        if (!bSet) return false;
        entity.SetPosition(false, vIn);
        return true;
    } else if (Is(pName, "RawAng")) {
        if (!bSet) return false;
        entity.SetDirection(vIn);
        return true;
    } else if (Is(pName, "Forward")) {
        if (bSet) return false;
        // Turns the +Z unit axis by the entity's Euler angles, so with angles (0, 0, 0) the answer
        // is (0, 0, 1).
        vOut = base::math::RotateByEulerAngles(CVector3D(0.0f, 0.0f, 1.0f), entity.GetDirection());
    } else if (Is(pName, "Ang")) {
        if (bSet) {
            // Writes the angle field directly without telling the entity's components, unlike
            // "RawAng", which goes through SetDirection.
            StoreEntityAngles(entity, vIn);
            return true;
        }
        vOut = entity.GetDirection();
    } else if (Is(pName, "Dir") || Is(pName, "ViewDir")) {
        // Both names share the movement lookup; the flag then picks facing direction for "ViewDir"
        // and move direction for "Dir".
        const bool bView = Is(pName, "ViewDir");
        CComponent* pCached = entity.GetCachedComponent(E_CACHED_MOVEMENT);
        // An entity without a movement has no direction to give or take.
        if (pCached == nullptr) return true;
        CMovementComponent* pMovement = AsMovement(pCached);
        if (bSet) {
            if (pMovement != nullptr && bView) pMovement->SetFacingDirection(vIn);
            if (pMovement != nullptr && !bView) pMovement->SetMoveDirection(vIn);
            return true;
        }
        // When the cached component is of another class, vOut keeps its constructed value and is
        // still copied out below; with no cached component the caller's values stay.
        if (pMovement != nullptr) vOut = bView ? pMovement->GetFacingDirection() : pMovement->GetMoveDirection();
    } else if (Is(pName, "Dimensions")) {
        if (bSet) return false;
        const base::math::CBox box = entity.GetBoundingBox();
        // The size along each axis: corners (-1, 0, -1) and (1, 2, 1) give (2, 2, 2).
        vOut = box.m_vMax - box.m_vMin;
    } else {
        return false;
    }
    x = vOut.x;
    y = vOut.y;
    z = vOut.z;
    return true;
}

bool CScriptComponent::AccessFloatProperty(const char* pName, float& fValue, bool bSet) {
    // A key that is not a text names no property.
    if (pName == nullptr) return false;
    CLifeComponent* pLife = CLifeComponent::From(GetLife());
    if (Is(pName, "CurrentLife")) {
        if (bSet) {
            // A write without a life component is dropped yet still counts as handled, whereas a
            // read in the same state answers false.
            if (pLife != nullptr) pLife->SetLife(fValue, true);
            return true;
        }
        // Without a life component there is no life to read.
        if (pLife == nullptr) return false;
        fValue = pLife->GetCurrentLife();
        return true;
    }
    if (Is(pName, "CurrentLifePct")) {
        // Without a life component there is no ratio to read.
        if (bSet || pLife == nullptr) return false;
        fValue = pLife->GetLifeRatio();
        return true;
    }
    return false;
}

// On a write sValue is the input and is not changed here; on a read it receives the text.
bool CScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A key that is not a text names no property.
    if (pName == nullptr) return false;
    CEntity& entity = *m_pOwner;
    if (Is(pName, "Name")) {
        if (!bSet) {
            sValue = entity.GetName();
            return true;
        }
        // The rename goes through the game manager rather than the entity, and the script gets
        // true without learning how it went.
        CGameManager::Get().RenameEntity(&entity, sValue);
        return true;
    }
    if (Is(pName, "LuaNamespace")) {
        if (bSet) return false;
        sValue = m_sLuaNamespace;
        return true;
    }
    if (Is(pName, "CharClassName")) {
        if (bSet) return false;
        const CRntString* pClassName = entity.GetCharClassName();
        // With no class name the text is emptied as well as the answer being false, so no older
        // content stays in sValue.
        sValue = pClassName != nullptr ? pClassName->CStr() : "";
        return pClassName != nullptr;
    }
    if (Is(pName, "OwnerEntityName")) {
        if (bSet) {
            entity.SetOwnerEntityName(sValue);
        } else {
            sValue = entity.GetOwnerEntityName();
        }
        return true;
    }
    if (Is(pName, "CurrentAnim")) {
        if (bSet) return false;
        const CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity);
        // Without an animation component the text reads as empty but still counts as handled,
        // unlike a missing class name above.
        sValue = pAnimation != nullptr ? pAnimation->GetCurrentActionName() : CRntString("");
        return true;
    }
    return false;
}

bool CScriptComponent::AccessBoolProperty(const char* pName, bool& bValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A key that is not a text names no property.
    if (pName == nullptr) return false;
    if (Is(pName, "Invulnerable")) {
        CLifeComponent* pLife = CLifeComponent::From(GetLife());
        // An entity without a life component is never hurt: nothing to switch.
        if (pLife == nullptr) return true;
        if (bSet) {
            pLife->SetHitsIgnored(bValue);
            return true;
        }
        // The cutscene player is made with the first cutscene; without it none plays.
        const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
        const bool bCutscene = pCutscenes != nullptr && pCutscenes->IsPlaying();
        // The read covers more than the write: during a cutscene it gives true even if the script
        // last wrote false, because the write touches only the life component's own flag.
        bValue = pLife->AreHitsIgnored() || bCutscene;
        return true;
    }
    if (Is(pName, "GravityEnabled") || Is(pName, "IgnoreContinuousCollision")) {
        // One branch serves both switches, since they need the same movement lookup; the flag
        // picks which one is read or written.
        const bool bGravity = Is(pName, "GravityEnabled");
        CComponent* pCached = m_pOwner->GetCachedComponent(E_CACHED_MOVEMENT);
        // An entity without a movement has no gravity to switch.
        if (pCached == nullptr) return true;
        CMovementComponent* pMovement = AsMovement(pCached);
        if (bSet) {
            if (pMovement != nullptr && bGravity) pMovement->SetGravityEnabled(bValue);
            // No inversion is needed: true for "IgnoreContinuousCollision" means disabled, which
            // is also the sense of the field.
            if (pMovement != nullptr && !bGravity) pMovement->m_bContinuousCollisionDisabled = bValue;
        } else {
            // A cached component that is not a movement reads as false, while a missing one has
            // already returned above with bValue untouched.
            bValue = pMovement != nullptr &&
                     (bGravity ? pMovement->IsGravityEnabled() : pMovement->m_bContinuousCollisionDisabled);
        }
        return true;
    }
    if (Is(pName, "IsCulled")) {
        if (bSet) return false;
        const CModelUpdaterComponent* pUpdater = AsModelUpdater(GetModelUpdater());
        // The order of the tests matters: each null check guards the call after it, so an entity
        // without an updater or a model reads as not culled.
        bValue = pUpdater != nullptr && pUpdater->GetModel() != nullptr && pUpdater->GetModel()->IsCulled();
        return true;
    }
    if (Is(pName, "IsInFrustum")) {
        if (bSet) return false;
        bValue = IsPointOnScreen(*m_pOwner);
        return true;
    }
    if (Is(pName, "Visible")) {
        if (bSet) return false;
        CComponent* pUpdater = GetModelUpdater();
        // With no updater at all bValue keeps what the caller passed in; an updater of another
        // class sets it to false.
        if (pUpdater != nullptr) {
            const CModelUpdaterComponent* pModelUpdater = AsModelUpdater(pUpdater);
            bValue = pModelUpdater != nullptr && pModelUpdater->IsVisible();
        }
        return true;
    }
    return false;
}
