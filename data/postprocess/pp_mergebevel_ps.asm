// Merge-bevel: (image * x + bloom * y) * z inside the limits (the game area,
// left and top edges included, right and bottom ones not), black outside
// them; the tone and the average colour are declared only.
ps_2_0
// @const float4 uMergeCfg c0
// @const float4 uLimits c1
// @const float4 uToneCfg c2
// @const sampler2D Image s0
// @const sampler2D Bloom s1
def c3, 1, 0, 0, 0
dcl t0.xy
dcl_2d s0
dcl_2d s1
texld r0, t0, s0
texld r1, t0, s1
mul r0, r0, c0.x
mad r0, r1, c0.y, r0
mul r0, r0, c0.z
add r2.xy, t0, -c1
cmp r2.xy, r2, c3.x, c3.y
add r3.xy, t0, -c1.zwzw
cmp r3.xy, r3, c3.y, c3.x
mul r2.x, r2.x, r2.y
mul r2.x, r2.x, r3.x
mul r2.x, r2.x, r3.y
mul r0, r0, r2.x
mov oC0, r0
