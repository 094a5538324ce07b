// The interpolated colour times a constant.
ps_2_0
// @const float4 Colour c0
dcl v0
mul r0, v0, c0
mov oC0, r0
