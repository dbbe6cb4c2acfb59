// Auto-labelling runs from the window, and the batch and export dialogs.
#include "workbench/main_window.h"

void Zorvel::export_label() {}
void Zorvel::auto_label(bool on) {}
void Zorvel::auto_label_finished(QString oldfilename, QString newfilename) {}
void Zorvel::file_process() {}
