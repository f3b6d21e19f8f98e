-- The LÖVE peer of bench_window_frame: the same 200 x 60 grid of 10 x 20 pixel cells.
function love.conf(t)
  t.window.width = 2000
  t.window.height = 1200
  t.window.vsync = 0
  t.window.title = "kel grid peer"
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
