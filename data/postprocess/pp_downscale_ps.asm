// Downscale: the input as it is (the pass's viewport makes it smaller).
ps_2_0
// @const float4 uScaleCfg c0
// @const float4 uPixelSize c1
// @const sampler2D Input s0
dcl t0.xy
dcl_2d s0
texld r0, t0, s0
mov oC0, r0
