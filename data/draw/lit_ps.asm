// The ambient colour plus the first light slot's colour.
ps_2_0
// @const float4 Ambient c0
// @const float4 SlotKind c1
// @const float4 SlotColour c2
add r0, c0, c2
mov oC0, r0
