// Alpha-tested velocity: no motion, the stage-0 texture's alpha for the test.
ps_2_0
// @const sampler2D Diffuse s0
def c0, 0.5, 0.5, 0, 1
dcl t0.xy
dcl_2d s0
texld r0, t0, s0
mov r1, c0
mov r1.w, r0.w
mov oC0, r1
