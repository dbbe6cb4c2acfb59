/* libfvad's interface over the WebRTC VAD of the audio-processing library.
 *
 * The library exports the detector's C functions but installs no header for
 * them, so the few used here are declared below. Its detector keeps no sample
 * rate of its own: the rate travels with every frame, so this layer keeps it
 * and checks frame lengths before the detector sees them. */
#include "fvad.h"

#include <stdlib.h>

typedef struct WebRtcVadInst VadInst;

VadInst *WebRtcVad_Create(void);
void WebRtcVad_Free(VadInst *handle);
int WebRtcVad_Init(VadInst *handle);
int WebRtcVad_set_mode(VadInst *handle, int mode);
int WebRtcVad_Process(VadInst *handle, int fs, const int16_t *audio_frame, size_t frame_length);
int WebRtcVad_ValidRateAndFrameLength(int rate, size_t frame_length);

struct Fvad {
    VadInst *core;
    int rate; /* Hz */
};

static const int valid_rates[] = {8000, 16000, 32000, 48000};
static const size_t valid_frame_ms[] = {10, 20, 30};

static int is_valid_rate(int rate) {
    size_t i;
    for (i = 0; i < sizeof valid_rates / sizeof valid_rates[0]; ++i)
        if (valid_rates[i] == rate) return 1;
    return 0;
}

static int is_valid_length(int rate, size_t length) {
    size_t i;
    for (i = 0; i < sizeof valid_frame_ms / sizeof valid_frame_ms[0]; ++i)
        if (length == (size_t)rate / 1000 * valid_frame_ms[i]) return 1;
    return 0;
}

Fvad *fvad_new(void) {
    Fvad *inst = (Fvad *)malloc(sizeof *inst);
    if (!inst) return NULL;
    inst->core = WebRtcVad_Create();
    if (!inst->core) {
        free(inst);
        return NULL;
    }
    fvad_reset(inst);
    return inst;
}

void fvad_free(Fvad *inst) {
    if (!inst) return;
    WebRtcVad_Free(inst->core);
    free(inst);
}

void fvad_reset(Fvad *inst) {
    /* Initialising the detector also puts it back into mode 0. */
    WebRtcVad_Init(inst->core);
    inst->rate = 8000;
}

int fvad_set_mode(Fvad *inst, int mode) {
    if (mode < 0 || mode > 3) return -1;
    return WebRtcVad_set_mode(inst->core, mode) == 0 ? 0 : -1;
}

int fvad_set_sample_rate(Fvad *inst, int sample_rate) {
    if (!is_valid_rate(sample_rate)) return -1;
    inst->rate = sample_rate;
    return 0;
}

int fvad_process(Fvad *inst, const int16_t *frame, size_t length) {
    int result;
    if (!frame || !is_valid_length(inst->rate, length)) return -1;
    if (WebRtcVad_ValidRateAndFrameLength(inst->rate, length) != 0) return -1;
    result = WebRtcVad_Process(inst->core, inst->rate, frame, length);
    if (result < 0) return -1;
    return result > 0 ? 1 : 0;
}
