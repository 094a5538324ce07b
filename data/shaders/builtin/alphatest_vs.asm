// Alpha-tested passes: the position through the world-view matrix (vertex id
// 0), then the camera's projection (vertex id 1); texture coordinate 0
// through the 2 x 3 texture transform.
vs_2_0
// @const float4x4 WorldView c0
// @const float4x4 Projection c4
// @const float4 TextureIndex c8
// @const float3 TextureTransform[2] c9
def c11, 1, 0, 0, 0
dcl_position v0
dcl_texcoord v1
m4x4 r1, v0, c0
m4x4 oPos, r1, c4
mov r0, v1
mov r0.z, c11.x
dp3 oT0.x, r0, c9
dp3 oT0.y, r0, c10
