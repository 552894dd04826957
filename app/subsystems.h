#pragma once
// Puts every subsystem's commands and services in the core's hooks before
// start-up.

namespace qf {

// The subsystems built into the program itself.
void installBuiltInSubsystems();
// The program's: the built-in subsystems, and hooks that load the mail,
// workbook and printing modules from the program folder the first time they
// are used.
void installProgramSubsystems();
// Every subsystem with the mail, workbook and printing code linked in: what the
// whole-program tests drive, the same commands a user gets.
void installAllSubsystems();

} // namespace qf
