// Particle quads: positions through the world-view matrix, then the camera's
// projection; the texture coordinates and the vertex colour passed on.
vs_2_0
// @const float4x4 WorldView c0
// @const float4x4 Projection c4
dcl_position v0
dcl_texcoord v1
dcl_color v2
m4x4 r0, v0, c0
m4x4 oPos, r0, c4
mov oT0, v1
mov oD0, v2
