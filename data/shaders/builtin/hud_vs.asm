// HUD quads: position through the transform, texture coordinate 0 passed
// on, the vertex colour plus the colour offset.
vs_2_0
// @const float4x4 Transform c0
// @const float4 ColourOffset c4
dcl_position v0
dcl_texcoord v1
dcl_color v2
m4x4 oPos, v0, c0
mov oT0, v1
add oD0, v2, c4
