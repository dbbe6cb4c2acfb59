// Playback of the loaded file and of its segments.
#include "workbench/main_window.h"

void Zorvel::play_file() {}
void Zorvel::segment_play(bool on) {}
void Zorvel::loop_play(bool on) {}
void Zorvel::stop_play() {}
void Zorvel::onCurveClicked(QString curve, int index) {}
void Zorvel::onCurveDblClicked(QString curve, int index) {}
