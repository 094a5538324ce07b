// Edges: the difference of each pixel and its right-hand neighbour.
ps_2_0
// @const float4 uPixelSize c0
// @const sampler2D Input s0
def c1, 1, 0, 0, 0
dcl t0.xy
dcl_2d s0
mul r2, c0.x, c1
add r1, t0, r2
texld r0, t0, s0
texld r3, r1, s0
add r0, r0, -r3
abs r0, r0
mov oC0, r0
