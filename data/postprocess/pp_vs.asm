// Full-screen quads: position through the quad transform (vertex id 1),
// texture coordinate 0 passed on.
vs_2_0
// @const float4x4 Transform c0
dcl_position v0
dcl_texcoord v1
m4x4 oPos, v0, c0
mov oT0, v1
