// The animation component's script methods ("SetAction" and its kin, time, freeze, prefix,
// default loops, animation sets) and the walking-entity property "Anim".
#include "game/components/movement/animation/AnimationScriptRows.h"

#include <cmath>

#include "base/file/RntFile.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/IlvaroAnimationComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethods.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/components/script/WalkingEntityScriptProperties.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/charclass/CharClassAnim.h"

namespace {

using base::file::CRntFile;
using base::global::CRntString;
using CWalking = CWalkingEntityScriptComponent;

// Lets scripts drive an entity's animation component through tables that pair a method name and
// its argument letters with a handler. A handler finds the component, reads its arguments from the
// start of the call's record, calls the component and returns how many results it pushed. Without
// a component, some handlers push an error text, others do nothing, and RotateTo declines the
// call. The tables are registered and unregistered by the two functions at the end, which must
// name the same ones.
constexpr const char* kNoAnimation = "No animation component for entity";
constexpr const char* kNoAnimationForLoop = "No animation component component for entity";

// Not every scripted entity is animated: without an animation component these rows do nothing.
CAnimationComponent* AnimationOf(CScriptComponent& script) { return CAnimationComponent::Of(script.GetOwner()); }
// The script component's own animation reference, or null.
CAnimationComponent* OwnAnimation(CScriptComponent& script) {
    // Starts from the script component's reference rather than the owner entity, as AnimationOf
    // does. The type is checked before the cast because the reference is a plain CComponent.
    CComponent* p = script.GetAnimation();
    return CTypedObject::IsA(p, CAnimationComponent::GetStaticType()) ? static_cast<CAnimationComponent*>(p) : nullptr;
}

// The record's values, read from the start; a short record leaves the defaults.
struct SValues {
    // The reads write straight into this buffer, so its size has to follow CRntFile's text field.
    // Zero filling makes an unread text empty.
    char acText[CRntFile::kTextFieldSize] = {};
    uint8_t auFlags[3] = {};
    float fValue = 0.0f;
    CRntString Text() const { return CRntString(acText); }
};

// "SetAction" "sb", "sbb", "sbbb" and "SetActionNoInterpolation" "sb": name, force, skip, blend.
template <bool bNoBlend>
int SetActionRow(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CAnimationComponent* pAnimation = AnimationOf(script);
    if (pAnimation == nullptr) {
        // The error text goes back to the script as a result, hence the count instead of 0.
        results.PushString(kNoAnimation);
        return results.GetCount();
    }
    SValues v;
    // Blending is on unless the record says otherwise, so the "sb" and "sbb" forms blend.
    v.auFlags[2] = 1;
    CRntFile& values = args.m_values;
    // ReadString and ReadFormat continue from the current position, so the record has to be
    // rewound once before the sequence.
    values.Seek(0, 0);
    values.ReadString(v.acText);
    // The letter at index 0 is the name's, so flags start at index 1. For "sb" the loop reads one
    // flag and stops at the terminator, leaving skip off and blend at its default.
    for (int i = 0; i < 3 && args.m_szLetters[i + 1] == 'b'; ++i) values.ReadFormat("b", &v.auFlags[i]);
    // SetActionNoInterpolation overrides the blend flag, whatever its value.
    pAnimation->SetAction(v.Text(), v.auFlags[0] != 0, v.auFlags[1] != 0, !bNoBlend && v.auFlags[2] != 0);
    return 0;
}

// Rewinds to the start, so it suits only methods whose first argument is the float; a missing
// value gives 0.
float ReadFloat(SScriptCallArgs& args) {
    float f = 0.0f;
    args.m_values.ReadFormatFromStart("f", &f);
    return f;
}

int SetCurrentAnimTime(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    // JumpToTime sends no frame events for the part that is skipped.
    if (CAnimationComponent* p = AnimationOf(script)) p->JumpToTime(ReadFloat(args));
    return 0;
}

int SetCurrentAnimFrame(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    // Fractions are dropped first: 12.7 becomes frame 12, which at 30 frames per second is 0.4 s.
    const float fFrame = std::trunc(ReadFloat(args));
    if (CAnimationComponent* p = AnimationOf(script)) p->JumpToTime(fFrame / CCharClassAnim::kFramesPerSecond);
    return 0;
}

int FreezeAnimationFor(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    // Replaces the remaining time instead of adding to it: asking for 0.5 with 2 left shortens the
    // freeze. Update counts it down.
    if (CAnimationComponent* p = AnimationOf(script)) p->m_fFreezeTime = ReadFloat(args);
    return 0;
}

int UnfreezeAnimation(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    // Clears only the timed freeze; the m_bFrozen switch set by FreezeAnimation is left as it is.
    if (CAnimationComponent* p = AnimationOf(script)) p->m_fFreezeTime = 0.0f;
    return 0;
}

int FreezeAnimation(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    uint8_t u = 0;
    args.m_values.ReadFormatFromStart("b", &u);
    // A lasting switch with no countdown; it stays until it is written again, and a running freeze
    // time is not changed.
    if (CAnimationComponent* p = AnimationOf(script)) p->m_bFrozen = u != 0;
    return 0;
}

int CurrentAnimIsLike(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CAnimationComponent* p = OwnAnimation(script);
    // No result is pushed here, which a script can tell apart from a pushed false.
    if (p == nullptr) return 0;  // the entity has no animation component
    SValues v;
    args.m_values.ReadFormatFromStart("s", v.acText);
    // A substring test, so "run" also matches a name such as "run_fast".
    results.PushBool(p->CurrentActionNameContains(v.acText));
    return results.GetCount();
}

int SetCustomAnimSpeedFactor(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    if (CAnimationComponent* p = OwnAnimation(script)) {
        // Update multiplies each step by this factor, so 0.5 plays at half speed. The reset flag
        // is cleared along with it.
        p->m_fSpeedFactor = ReadFloat(args);
        p->m_bResetSpeedFactorAtStart = false;
    }
    return 0;
}

// "RotateTo" "fffbbb" (vector, through the entity, in animation, on animation end) with an animation.
int RotateTo(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAnimationComponent* p = OwnAnimation(script);
    // Declining differs from returning 0, which would mean the call was handled without results.
    if (p == nullptr) return kScriptMethodDeclined;  // the entity has no animation component
    float af[3] = {};
    uint8_t au[3] = {};
    args.m_values.ReadFormatFromStart("fffbbb", &af[0], &af[1], &af[2], &au[0], &au[1], &au[2]);
    // The record's flag order is not the parameter order: the first flag goes last. Flags 1, 0, 0
    // arrive as false, false, true.
    p->SetPendingDirection(base::math::CVector3D(af[0], af[1], af[2]), au[1] != 0, au[2] != 0, au[0] != 0);
    return 0;
}

// The letters give the argument types: s a string, b a byte flag, f a float. The SetAction forms
// share one handler, which tells them apart by the letters in the call.
const SScriptMethodRow kMethodRows[] = {
    {"RotateTo", "fffbbb", RotateTo},
    {"SetAction", "sb", SetActionRow<false>},
    {"SetAction", "sbb", SetActionRow<false>},
    {"SetAction", "sbbb", SetActionRow<false>},
    {"SetActionNoInterpolation", "sb", SetActionRow<true>},
    {"SetCurrentAnimTime", "f", SetCurrentAnimTime},
    {"SetCurrentAnimFrame", "f", SetCurrentAnimFrame},
    {"FreezeAnimationFor", "f", FreezeAnimationFor},
    {"UnfreezeAnimation", nullptr, UnfreezeAnimation},
    {"FreezeAnimation", "b", FreezeAnimation},
    {"CurrentAnimIsLike", "s", CurrentAnimIsLike},
    {"SetCustomAnimSpeedFactor", "f", SetCustomAnimSpeedFactor},
};

// ---- Walking entities

int GetPrefix(CWalking& script, SScriptCallArgs&, CScriptMethodResults& results) {
    CAnimationComponent* p = AnimationOf(script);
    if (p == nullptr) return 0;  // the entity has no animation component
    // CStr can be null for a prefix, and the script then gets an empty string.
    results.PushString(p->m_sPrefix.CStr() != nullptr ? p->m_sPrefix.CStr() : "");
    return results.GetCount();
}

int SetPrefix(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CAnimationComponent* p = AnimationOf(script);
    if (p == nullptr) {
        results.PushString(kNoAnimation);
        return results.GetCount();
    }
    SValues v;
    args.m_values.ReadFormatFromStart("sb", v.acText, &v.auFlags[0]);
    // Assigned before the optional restart, so that the restarted action is started under the new
    // prefix.
    p->m_sPrefix = v.Text();
    if (v.auFlags[0] != 0) p->RestartCurrentAction();
    return 0;
}

int SetDefaultLoop(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CAnimationComponent* p = AnimationOf(script);
    if (p == nullptr) {
        results.PushString(kNoAnimationForLoop);
        return results.GetCount();
    }
    SValues v;
    args.m_values.ReadFormatFromStart("s", v.acText);
    p->SetDefaultLoop(v.Text());
    // Not forced. The name is read back from the component, so what plays is the loop it actually
    // holds.
    p->SetAction(p->GetDefaultLoop(), false, false, true);
    return 0;
}

int SetDefaultLoopFor(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CAnimationComponent* p = AnimationOf(script);
    if (p == nullptr) {
        results.PushString(kNoAnimationForLoop);
        return results.GetCount();
    }
    SValues v;
    args.m_values.ReadFormatFromStart("sf", v.acText, &v.fValue);
    // The text is the loop's name and the float how long it should stay; Update picks the loop
    // that follows once m_fDefaultLoopTime runs out.
    p->SetDefaultLoopForTime(v.Text(), v.fValue);
    p->SetAction(p->GetDefaultLoop(), false, false, true);
    return 0;
}

int LoadAnimSet(CWalking& script, SScriptCallArgs& args, CScriptMethodResults&) {
    SValues v;
    args.m_values.ReadFormatFromStart("s", v.acText);
    // An entity without an animation component ignores the call silently, and so does
    // UnloadAnimSet.
    if (CAnimationComponent* p = AnimationOf(script)) p->PopulateActions(v.acText);
    return 0;
}

int UnloadAnimSet(CWalking& script, SScriptCallArgs& args, CScriptMethodResults&) {
    SValues v;
    args.m_values.ReadFormatFromStart("s", v.acText);
    // The text is taken as a group name, so the actions of that group are removed together.
    if (CAnimationComponent* p = AnimationOf(script)) p->RemoveActionsOfGroup(v.acText);
    return 0;
}

const SWalkingEntityScriptMethodRow kWalkingRows[] = {
    {"GetPrefix", nullptr, GetPrefix},       {"SetPrefix", "sb", SetPrefix},
    {"SetDefaultLoop", "s", SetDefaultLoop}, {"SetDefaultLoopFor", "sf", SetDefaultLoopFor},
    {"LoadAnimSet", "s", LoadAnimSet},       {"UnloadAnimSet", "s", UnloadAnimSet},
};

// "Anim" is read-only: the current action's name, empty without one.
bool AnimProperty(CWalking& script, CRntString& sValue, bool bSet) {
    // Returning false refuses the write; a read succeeds even without a component and then gives
    // an empty name.
    if (bSet) return false;
    const CAnimationComponent* p = AnimationOf(script);
    sValue = p != nullptr ? p->GetCurrentActionName() : CRntString("");
    return true;
}

const SWalkingEntityStringPropertyRow kStringRows[] = {
    {"Anim", &AnimProperty},
};

}  // namespace

void RegisterAnimationScriptRows() {
    // The count comes from the array itself, so a row added to the table is registered without a
    // change here.
    RegisterScriptMethodRows(kMethodRows, sizeof(kMethodRows) / sizeof(kMethodRows[0]));
    RegisterWalkingEntityScriptMethodRows(kWalkingRows);
    RegisterWalkingEntityScriptPropertyRows(kStringRows);
}

void UnregisterAnimationScriptRows() {
    // Tables are identified by address, so a table added to the registration above needs its
    // counterpart here.
    UnregisterScriptMethodRows(kMethodRows);
    UnregisterWalkingEntityScriptMethodRows(kWalkingRows);
    UnregisterWalkingEntityScriptPropertyRows(kStringRows);
}
