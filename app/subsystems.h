#pragma once
// Puts every subsystem's commands and services in the core's hooks. The
// program calls it before start-up; the whole-program tests call it too, so
// they drive the same set of commands a user gets.

namespace qf {

void installAllSubsystems();

} // namespace qf
