#include "engine/frame_stats.h"

#include <cstdlib>

FvadPtr fvad_open(int rate, int mode) {
    FvadPtr inst(fvad_new());
    if (!inst || fvad_set_sample_rate(inst.get(), rate) != 0)
        return nullptr;
    fvad_set_mode(inst.get(), mode);
    return inst;
}

double frame_mean_abs(const std::int16_t* frame, std::size_t length) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += std::abs(static_cast<std::int32_t>(frame[i]));
    return static_cast<double>(sum) / static_cast<double>(length);
}

bool frame_voiced_and_loud(Fvad* inst, const std::int16_t* frame, std::size_t length, int threshold) {
    const bool voiced = fvad_process(inst, frame, length) == 1;
    return voiced && frame_mean_abs(frame, length) > threshold / 3;
}
