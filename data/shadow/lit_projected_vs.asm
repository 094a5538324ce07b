// Lit fixture: the position through world-view (vertex id 0) and the
// projection (vertex id 1).
vs_2_0
// @const float4x4 WorldView c0
// @const float4x4 Projection c4
dcl_position v0
m4x4 r0, v0, c0
m4x4 oPos, r0, c4
