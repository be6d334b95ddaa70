#pragma once

// The few calls the bombs and the launcher make into the flow and camera components, kept in one
// place so that each has exactly one way in.

namespace rs {

class GameObject;

namespace launcher_links {

// Removes a bonus target: DestroyObj() of its Mark component (an error is logged without one).
void DestroyMark(GameObject& mark);
// Starts (or restarts) a shake of the main camera for `seconds`; nothing without a shake component.
void ShakeMainCamera(float seconds);

} // namespace launcher_links
} // namespace rs
