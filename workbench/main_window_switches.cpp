// Detector switches: curve visibility, the chosen curve, reset and the model.
#include "workbench/main_window.h"

void Zorvel::select_sad_model() {}
void Zorvel::reset() {}
void Zorvel::show_vad(bool visible) {}
void Zorvel::show_sad(bool visible) {}
void Zorvel::select_vad_curve(QString name) {}
