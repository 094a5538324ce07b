// Depth passes: position through the world-view-projection matrix; the
// clip-space depth and w go to texture coordinate 0.
vs_2_0
// @const float4x4 WorldViewProj c0
dcl_position v0
m4x4 r0, v0, c0
mov oPos, r0
mov oT0, r0.zwzw
