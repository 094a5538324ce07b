// Shadow blending: the shadow texture, its alpha scaled by the first
// shadow parameter; the pass blends it by that alpha.
ps_2_0
// @const float4x4 ShadowMatrix c0
// @const float4 ShadowParams c4
// @const sampler2D ShadowMap s0
dcl t0.xy
dcl_2d s0
texld r0, t0, s0
mul r0.w, r0.w, c4.x
mov oC0, r0
