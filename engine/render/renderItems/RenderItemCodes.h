// The family (category) and kind codes that render items answer. The draw
// services compare them with equality, so the values are fixed.
#pragma once

namespace engine::render {

// Answers of IRenderItem::GetCategory: one bit per family, 0 for none.
enum ERenderItemCategory : int {
    E_RENDER_CATEGORY_NONE = 0,
    E_RENDER_CATEGORY_MODEL = 2,
    E_RENDER_CATEGORY_ANIMATION = 4,
    E_RENDER_CATEGORY_CAMERA = 8,
    E_RENDER_CATEGORY_LIGHT = 16,
    E_RENDER_CATEGORY_EFFECT = 32,
    E_RENDER_CATEGORY_SPRITE = 128,
    E_RENDER_CATEGORY_SPRITE_GRID = 256,
    E_RENDER_CATEGORY_TEXT = 512,
    E_RENDER_CATEGORY_FONT = 1024
};

// Answers of IRenderItem::GetKind: a bit within the family, 1 where the
// family has no kinds.
enum ERenderItemKind : int {
    E_RENDER_KIND_DEFAULT = 1,
    E_RENDER_KIND_MODEL_SKELETAL = 4,
    E_RENDER_KIND_LIGHT_AMBIENT = 32,
    E_RENDER_KIND_LIGHT_DIRECTIONAL = 128,
    E_RENDER_KIND_LIGHT_SPOT = 256,
    E_RENDER_KIND_LIGHT_OMNI = 512,
    E_RENDER_KIND_EFFECT_PARTICLES = 1024,  // the ragdoll effect too
    E_RENDER_KIND_EFFECT_CURVE_MODELS = 2048,
    E_RENDER_KIND_EFFECT_CURVE_PARTICLES = 4096,
    E_RENDER_KIND_EFFECT_CUSTOM_MATERIAL = 8192,
    E_RENDER_KIND_EFFECT_LIGHTNING = 16384
};

}  // namespace engine::render
