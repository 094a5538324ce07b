// Shadow-map depth: z / w in every channel.
ps_2_0
dcl t0.xy
rcp r0.w, t0.y
mul r0, t0.x, r0.w
mov oC0, r0
