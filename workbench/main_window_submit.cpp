// Labelling: renaming a row in place, submitting and the quick buttons.
#include "workbench/main_window.h"

void Zorvel::rename(QListWidgetItem *item) {}
void Zorvel::submit() {}
void Zorvel::quick_choice() {}
