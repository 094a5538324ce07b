// Shadow blending: the world position through the light matrix; where the
// map holds a nearer depth than the pixel's (less a small bias) the pixel is
// black with the first shadow parameter as alpha, elsewhere transparent.
ps_2_0
// @const float4x4 ShadowMatrix c0
// @const float4 ShadowParams c4
// @const sampler2D ShadowMap s0
def c5, 0.5, -0.5, 0.001, 0
dcl t0
dcl_2d s0
m4x4 r0, t0, c0
rcp r1.w, r0.w
mul r0.xyz, r0, r1.w
mad r2.x, r0.x, c5.x, c5.x
mad r2.y, r0.y, c5.y, c5.x
mov r2.zw, c5.w
texld r3, r2, s0
add r4.x, r0.z, -c5.z
add r4.x, r3.x, -r4.x
cmp r5.w, r4.x, c5.w, c4.x
mov r5.xyz, c5.w
mov oC0, r5
