// Alpha-tested passes: position through the world-view-projection matrix;
// texture coordinate 0 through the 2 x 3 texture transform.
vs_2_0
// @const float4x4 WorldViewProj c0
// @const float4 TextureIndex c4
// @const float3 TextureTransform[2] c5
def c8, 1, 0, 0, 0
dcl_position v0
dcl_texcoord v1
m4x4 oPos, v0, c0
mov r0, v1
mov r0.z, c8.x
dp3 oT0.x, r0, c5
dp3 oT0.y, r0, c6
