// Depth of field: the sharp image (input 1) towards the blurred one
// (input 2) by the amount (the configuration's z).
ps_2_0
// @const float4 uDOFCfg c0
// @const sampler2D Depth s0
// @const sampler2D Sharp s1
// @const sampler2D Blurred s2
dcl t0.xy
dcl_2d s1
dcl_2d s2
texld r1, t0, s1
texld r2, t0, s2
lrp r0, c0.z, r2, r1
mov oC0, r0
