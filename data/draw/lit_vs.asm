// Positions through the transform; the texture sizes are declared only to be
// read back.
vs_2_0
// @const float4x4 Transform c0
// @const float4 TextureSizes c4
dcl_position v0
m4x4 oPos, v0, c0
