// The material's colour times the ambient colour plus two light slots. A slot
// of kind 1 (directional) lights by the angle to its direction; one of kind 3
// (omni) by the angle to its position, fading from its start distance to its
// end distance; other kinds (0: an empty slot) add nothing.
ps_2_0
// @const float4 Colour c0
// @const float4 Ambient c1
// @const float4 Kind0 c2
// @const float4 Distance0 c3
// @const float4 Colour0 c4
// @const float4 Position0 c5
// @const float4 Direction0 c6
// @const float4 Kind1 c7
// @const float4 Distance1 c8
// @const float4 Colour1 c9
// @const float4 Position1 c10
// @const float4 Direction1 c11
def c12, 1, 3, 0, 1
dcl t0.xyz
dcl t1.xyz
nrm r0.xyz, t1
// slot 0: r1.x directional, r1.y omni
dp3_sat r1.x, r0, -c6
add r2.xyz, c5, -t0
dp3 r2.w, r2, r2
rsq r3.x, r2.w
mul r2.xyz, r2, r3.x
rcp r3.y, r3.x
dp3_sat r1.y, r0, r2
mov r4, c3
add r3.z, r4.y, -r3.y
add r3.w, r4.y, -r4.x
rcp r3.w, r3.w
mul_sat r3.z, r3.z, r3.w
mul r1.y, r1.y, r3.z
mov r5, c2
add r6.x, r5.x, -c12.x
add r6.y, r5.x, -c12.y
abs r6.xy, r6
add_sat r6.xy, c12.x, -r6
mul r1.x, r1.x, r6.x
mad r1.x, r1.y, r6.y, r1.x
mul r7.xyz, c4, r1.x
// slot 1
dp3_sat r1.x, r0, -c11
add r2.xyz, c10, -t0
dp3 r2.w, r2, r2
rsq r3.x, r2.w
mul r2.xyz, r2, r3.x
rcp r3.y, r3.x
dp3_sat r1.y, r0, r2
mov r4, c8
add r3.z, r4.y, -r3.y
add r3.w, r4.y, -r4.x
rcp r3.w, r3.w
mul_sat r3.z, r3.z, r3.w
mul r1.y, r1.y, r3.z
mov r5, c7
add r6.x, r5.x, -c12.x
add r6.y, r5.x, -c12.y
abs r6.xy, r6
add_sat r6.xy, c12.x, -r6
mul r1.x, r1.x, r6.x
mad r1.x, r1.y, r6.y, r1.x
mul r8.xyz, c9, r1.x
add r7.xyz, r7, r8
add r7.xyz, r7, c1
mul r7.xyz, r7, c0
mov r7.w, c12.w
mov oC0, r7
