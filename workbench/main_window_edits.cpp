// Segment edits of the loaded file: trim, expand, copy and delete.
#include "workbench/main_window.h"

void Zorvel::trim_file() {}
void Zorvel::remove_file() {}
void Zorvel::dilatation() {}
void Zorvel::copy_file() {}
