// Particle quads: position through the world-view-projection matrix, the
// vertex colour passed on.
vs_2_0
// @const float4x4 WorldViewProj c0
dcl_position v0
dcl_texcoord v1
dcl_color v2
m4x4 oPos, v0, c0
mov oT0, v1
mov oD0, v2
