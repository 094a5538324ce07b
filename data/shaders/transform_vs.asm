// Position through a matrix, one colour for every vertex.
vs_2_0
// @const float4x4 WorldViewProj c0
// @const float4 Tint c4
dcl_position v0
m4x4 oPos, v0, c0
mov oD0, c4
