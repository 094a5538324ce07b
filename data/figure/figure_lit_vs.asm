// The position and normal through the part's bone matrix (the first palette
// entry, three rows), then the position through world-view and projection;
// the world position (t0) and world normal (t1) go to the pixel shader.
vs_2_0
// @const float4x4 WorldView c0
// @const float4x4 Projection c4
// @const float4 Palette[3] c8
// @const float4x4 Instance c11
def c15, 1, 0, 0, 0
dcl_position v0
dcl_normal v1
dp4 r1.x, v0, c8
dp4 r1.y, v0, c9
dp4 r1.z, v0, c10
mov r1.w, c15.x
m4x4 r0, r1, c0
m4x4 oPos, r0, c4
m4x4 r2, r1, c11
mov oT0, r2
dp3 r3.x, v1, c8
dp3 r3.y, v1, c9
dp3 r3.z, v1, c10
dp3 r4.x, r3, c11
dp3 r4.y, r3, c12
dp3 r4.z, r3, c13
mov r4.w, c15.y
mov oT1, r4
