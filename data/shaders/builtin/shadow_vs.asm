// Shadow blending: position through the world-view-projection matrix,
// texture coordinate 0 passed on.
vs_2_0
// @const float4x4 WorldViewProj c0
dcl_position v0
dcl_texcoord v1
m4x4 oPos, v0, c0
mov oT0, v1
