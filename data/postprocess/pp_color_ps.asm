// Colour: the input times the factor plus the level.
ps_2_0
// @const float4 uColorFactor c0
// @const float4 uColorLevel c1
// @const sampler2D Input s0
dcl t0.xy
dcl_2d s0
texld r0, t0, s0
mad r0, r0, c0, c1
mov oC0, r0
