// A round glow: with the quad's texture coordinates taken to -1..1 about its
// centre, f = 1 - (x² + y²); pixels where f < 0 (outside the circle) are left
// out, the others take the vertex colour times 0.5 + 0.5 f.
ps_2_0
def c0, 0.5, 2, 1, 0
dcl t0.xy
dcl v0
add r0.xy, t0, -c0.x
mul r0.xy, r0, c0.y
mov r0.z, c0.w
dp3 r0.w, r0, r0
add r1, c0.z, -r0.w
texkill r1
mad r2.x, r1.x, c0.x, c0.x
mul r3.xyz, v0, r2.x
mov r3.w, v0.w
mov oC0, r3
