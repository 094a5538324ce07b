// The material's constant colour 0.
ps_2_0
// @const float4 Colour c0
mov oC0, c0
