// Loading and freeing of the neural speech-activity model (placeholder until
// the toolkit's network and feature code is in place: every load fails).
#include "engine/sad_engine.h"

#include <string>
#include <sys/stat.h>

int path_kind(const char* path) {
    if (!path)
        return -1;
    std::string p(path, 0, 259);
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\'))
        p.pop_back();
    struct stat st;
    if (::stat(p.c_str(), &st) != 0)
        return -1;
    if (S_ISREG(st.st_mode))
        return 1;
    if (S_ISDIR(st.st_mode))
        return 0;
    return -1;
}

SadModel* sad_model_load(const char*) { return nullptr; }

void sad_model_free(SadModel*) {}
