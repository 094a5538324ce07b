// Merge-bevel: (image * x + bloom * y) * z; the limits, the tone and the
// average colour are declared only.
ps_2_0
// @const float4 uMergeCfg c0
// @const float4 uLimits c1
// @const float4 uToneCfg c2
// @const sampler2D Image s0
// @const sampler2D Bloom s1
dcl t0.xy
dcl_2d s0
dcl_2d s1
texld r0, t0, s0
texld r1, t0, s1
mul r0, r0, c0.x
mad r0, r1, c0.y, r0
mul r0, r0, c0.z
mov oC0, r0
