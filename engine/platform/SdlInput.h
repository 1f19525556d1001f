// Turns SDL events into Input feeds; the windowed loop calls it for every event it polls.
#pragma once

union SDL_Event;

namespace engine {

class Input;

// Returns true when the event was input (and has been fed). Mouse events SDL synthesises from touches and
// touches it synthesises from the mouse are dropped, so one finger never counts twice. Call
// input.SetScreenSize with the window's size once at start; resizes are picked up here.
bool FeedSdlEvent(const SDL_Event& event, Input& input);

}  // namespace engine
