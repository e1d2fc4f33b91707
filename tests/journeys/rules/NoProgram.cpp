// The judgements are tried on windows of the test's own: no program runs beside
// them (the journeys' main, which runs one, is not linked here).
#include "journeys/Journey.h"

namespace journey {

bool RequestProgramStart(bool) { return false; }
int WaitForProgramEnd(int) { return -1; }
bool ProgramRunning() { return false; }

}  // namespace journey
