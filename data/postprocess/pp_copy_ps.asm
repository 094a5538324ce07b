// Copy: the input sampled through the window, coordinate * (z, w) + (x, y).
ps_2_0
// @const float4 uSrcViewport c0
// @const sampler2D Input s0
dcl t0.xy
dcl_2d s0
mov r0, c0
mad r0.xy, t0, c0.zwzw, c0
texld r1, r0, s0
mov oC0, r1
