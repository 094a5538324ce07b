// Alpha-tested depth: the stage-0 texture; the alpha test drops what it must.
ps_2_0
// @const sampler2D Diffuse s0
dcl t0.xy
dcl_2d s0
texld r0, t0, s0
mov oC0, r0
