// The baseline of the level render benchmark: an SDL2 window with a GL 3.3
// core context (an OpenGL ES 3.0 one with --gles) that only clears and
// swaps. Prints the median real frame time (frame start to frame start) of
// FRAMES frames, and when its first frame was on screen (steady clock, for
// the start-up comparison):
//   bare_swap FRAMES [--gles]  ->  "first frame at: ... ms", "bare frame: median 1.234 ms"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/render/window.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  nl::WindowOptions o;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  o.resizable = false;
  o.gles = argc > 2 && std::strcmp(argv[2], "--gles") == 0;
  nl::Window::Result w = nl::Window::create(o);
  if (!w.window) {
    std::fprintf(stderr, "bare_swap: %s\n", w.error.c_str());
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> ms;
  auto last = Clock::now();
  for (int i = 0; i < frames; ++i) {
    w.window->pollEvents([](const nl::WindowEvent&) {});
    glViewport(0, 0, 1280, 720);
    glClearColor(0.02f, 0.02f, 0.03f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    w.window->swap();
    const auto now = Clock::now();
    if (i == 0)
      std::printf("first frame at: %.3f ms (steady clock)\n",
                  std::chrono::duration<double, std::milli>(now.time_since_epoch()).count());
    ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  ms.erase(ms.begin(), ms.begin() + 5);  // the first frames set the context up
  std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
  std::printf("bare frame: median %.3f ms\n", ms[ms.size() / 2]);
  return 0;
}
