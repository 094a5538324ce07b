// Skinned positions: the z of a position is its bone index; the position
// (x, y, 0.5, 1) follows that bone's palette matrix (three rows per matrix),
// then the transform; white. The instance and second matrices are declared
// only to be read back.
vs_2_0
// @const float4x4 Transform c0
// @const float4 Palette[60] c4
// @const float4x4 Instance c66
// @const float4x4 Second c70
def c64, 3, 0, 0.5, 1
def c65, 1, 1, 1, 1
dcl_position v0
mul r0.x, v0.z, c64.x
mova a0.x, r0.x
mov r2, v0
mov r2.zw, c64.zw
dp4 r1.x, r2, c4[a0.x]
dp4 r1.y, r2, c5[a0.x]
dp4 r1.z, r2, c6[a0.x]
mov r1.w, c64.w
m4x4 oPos, r1, c0
mov oD0, c65
