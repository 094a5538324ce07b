// The ray segment's positions: the z of a position is its bone index (0 the
// segment's start node, 1 its end node); the position (x, y, 0, 1) follows
// that bone's palette matrix (three rows per matrix), then world-view and the
// camera's projection.
vs_2_0
// @const float4x4 WorldView c0
// @const float4x4 Projection c4
// @const float4 Palette[6] c8
def c14, 3, 0, 0, 1
dcl_position v0
mul r0.x, v0.z, c14.x
mova a0.x, r0.x
mov r2, v0
mov r2.zw, c14.zw
dp4 r1.x, r2, c8[a0.x]
dp4 r1.y, r2, c9[a0.x]
dp4 r1.z, r2, c10[a0.x]
mov r1.w, c14.w
m4x4 r3, r1, c0
m4x4 oPos, r3, c4
