// Positions through the transform.
vs_2_0
// @const float4x4 Transform c0
dcl_position v0
m4x4 oPos, v0, c0
