// What the widgets share: the colour factor their engine items take, the HUD
// conversion of a stage's points, the alpha-mask area as the engine's clip
// rectangle, the "x"/"y" table some script methods answer and the display
// object a script handle argument names.
#pragma once

#include <cstdint>

#include "base/math/Vector2D.h"
#include "engine/render/hud/SClipRect.h"
#include "gui/core/DisplayObject.h"

struct lua_State;
struct SScriptCallArgs;

namespace GUI::widgets {

// Engine items multiply the converted GUI colour (a quarter of it) by this.
inline constexpr float kColourFactor = 4.0f;
// Texture and natural sizes up to this count as none.
inline constexpr float kNoSize = 1.1920929e-7f;

// The slot's viewport width / height in whole pixels; 1 for a slot without a viewport.
float SlotAspect(int32_t iSlot);
// A GUI point of a stage as a HUD point: (2x - 1, (2y - 1) / aspect).
base::math::CVector2D ToHud(const base::math::CVector2D& vPoint, float fAspect);
// The six alpha-mask values in the engine's order.
engine::render::SClipRect ToClipRect(const CDisplayObject::SAlphaMaskArea& area);
// Pushes a table with the fields "x" and "y"; the number of results (1).
int PushXYTable(lua_State* pState, const base::math::CVector2D& v);
// The display object of a record whose first value is an "o": a script handle,
// whose slot holds the object's weak-reference record. Null for an empty
// handle, an object that died or one that is no display object.
CDisplayObject* ReadDisplayObjectArg(SScriptCallArgs& args);

}  // namespace GUI::widgets
