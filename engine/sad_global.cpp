// The process-wide speech-activity model (placeholder: no model is ever held).
#include "engine/sad_engine.h"

bool sad_global_load(const char*) { return false; }

void sad_global_unload() {}

SadModel* sad_global_model() { return nullptr; }

std::shared_ptr<SadModel> sad_global_acquire() { return {}; }
