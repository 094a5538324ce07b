-- Fixture: a library with a main, numbers, strings, nested functions and upvalues.
Sample = Sample or {}
local greeting = "hello"
local function twice(f, v) return f(f(v)) end
function Sample.main()
  Sample.mainCalls = (Sample.mainCalls or 0) + 1
end
function Sample.compute(n)
  local total = 0
  for i = 1, n do total = total + twice(function(x) return x * 2 end, i) end
  return total, greeting .. " " .. tostring(n), 0.5, true
end
Sample.loaded = true
return 42
