// Whole-buffer neural speech detection (placeholder: no model, so -1).
#include "engine/sad_engine.h"

int sad_detect(const std::int16_t*, u64, int, int, SadLabelCallback, void*) { return -1; }
