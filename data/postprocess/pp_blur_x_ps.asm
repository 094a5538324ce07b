// blur along x: the average of the input at -step, 0 and +step,
// the step being the configuration's x.
ps_2_0
// @const float4 uBlurCfg c0
// @const sampler2D Input s0
def c1, 1, 0, 0.33333334, 0
dcl t0.xy
dcl_2d s0
mul r0, c0.x, c1.xyyy
add r1, t0, r0
sub r2, t0, r0
texld r3, t0, s0
texld r4, r1, s0
texld r5, r2, s0
add r3, r3, r4
add r3, r3, r5
mul r3, r3, c1.z
mov oC0, r3
