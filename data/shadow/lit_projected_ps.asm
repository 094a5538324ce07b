// Lit fixture: a dim grey plus light slot 0's colour when the slot holds a
// directional light (its kind, 1, in the slot's first word; an unused slot
// holds 0 there).
ps_2_0
// @const float4 SlotKind c0
// @const float4 SlotColour c1
def c2, 0.1, 0.1, 0.1, 1
mad r0, c1, c0.x, c2
mov r0.w, c2.w
mov oC0, r0
