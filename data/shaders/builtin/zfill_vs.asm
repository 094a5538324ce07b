// Depth passes: the position through the world-view matrix (vertex id 0),
// then the camera's projection (vertex id 1); the clip-space depth and w go
// to texture coordinate 0.
vs_2_0
// @const float4x4 WorldView c0
// @const float4x4 Projection c4
dcl_position v0
m4x4 r1, v0, c0
m4x4 r0, r1, c4
mov oPos, r0
mov oT0, r0.zwzw
