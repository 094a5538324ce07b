// Shadow blending: the position through the world-view matrix (vertex id 0)
// and the camera's projection (vertex id 1); the world position (through the
// instance matrix, vertex id 6) goes to texture coordinate 0.
vs_2_0
// @const float4x4 WorldView c0
// @const float4x4 Projection c4
// @const float4x4 Instance c8
dcl_position v0
m4x4 r0, v0, c0
m4x4 oPos, r0, c4
m4x4 oT0, v0, c8
