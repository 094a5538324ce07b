// Merge: (input 0 * x + input 1 * y) * z.
ps_2_0
// @const float4 uMergeCfg c0
// @const sampler2D Input0 s0
// @const sampler2D Input1 s1
dcl t0.xy
dcl_2d s0
dcl_2d s1
texld r0, t0, s0
texld r1, t0, s1
mul r0, r0, c0.x
mad r0, r1, c0.y, r0
mul r0, r0, c0.z
mov oC0, r0
