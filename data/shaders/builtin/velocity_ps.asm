// Velocity: no motion (0.5, 0.5) for what is drawn.
ps_2_0
def c0, 0.5, 0.5, 0, 1
mov oC0, c0
