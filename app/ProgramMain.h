#pragma once
// The whole program from its first step to its end: what `main` runs, and what
// the journeys run in their own process to drive it as a user does.
int RunVendrixProgram(int argc, char** argv);
