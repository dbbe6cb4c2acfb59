// The process-wide speech-activity model.
//
// The slot holds a shared reference. Every whole-buffer detection takes its
// own reference for the length of the call and every stream for its life,
// so unloading or replacing the model on the GUI thread never pulls it from
// under a worker: the old model is freed by whoever lets go of it last.
#include <mutex>

#include "engine/sad_model.h"

namespace {

std::mutex g_slot_mutex;  // guards g_slot only, never held while loading
std::shared_ptr<SadModel> g_slot;

// Swaps the slot's content; the old model is released outside the lock.
std::shared_ptr<SadModel> exchange_slot(std::shared_ptr<SadModel> next) {
    std::lock_guard<std::mutex> lock(g_slot_mutex);
    g_slot.swap(next);
    return next;
}

}  // namespace

bool sad_global_load(const char* folder) {
    exchange_slot(nullptr);
    std::shared_ptr<SadModel> model(sad_model_load(folder));
    const bool loaded = model != nullptr;
    exchange_slot(std::move(model));
    return loaded;
}

void sad_global_unload() { exchange_slot(nullptr); }

SadModel* sad_global_model() {
    std::lock_guard<std::mutex> lock(g_slot_mutex);
    return g_slot.get();
}

std::shared_ptr<SadModel> sad_global_acquire() {
    std::lock_guard<std::mutex> lock(g_slot_mutex);
    return g_slot;
}
