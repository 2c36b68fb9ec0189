// The game clock as component code sees it.
#pragma once

#include <cstdint>

namespace eng::Time {

float deltaTime();         // game seconds of this frame
float unscaledDeltaTime(); // real seconds of this frame
float time();              // game seconds since boot
float unscaledTime();      // real seconds since boot
float realtimeSinceStartup();
float fixedDeltaTime();
float timeScale();
// Goes through Engine::setTimeScale; `who` names the writer (its class and operation) for
// the record of who set the scale last.
void setTimeScale(float scale, const char* who = "unnamed");
std::uint64_t frameCount();

} // namespace eng::Time
