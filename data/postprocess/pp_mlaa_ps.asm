// Smoothing: the image as it is (the blend weights are declared only).
ps_2_0
// @const float4 uPixelSize c0
// @const sampler2D Image s0
dcl t0.xy
dcl_2d s0
texld r0, t0, s0
mov oC0, r0
