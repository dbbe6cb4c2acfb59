// Curve correction and the streaming detector test on the current view.
#include "workbench/main_window.h"

void Zorvel::sadtest() {}
void Zorvel::correct() {}
