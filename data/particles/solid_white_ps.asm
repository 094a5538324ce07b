// Test models: white.
ps_2_0
def c0, 1.0, 1.0, 1.0, 1.0
mov oC0, c0
