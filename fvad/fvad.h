/* libfvad's public interface: the WebRTC voice activity detector.
 *
 * An Fvad instance holds the detector's adaptive state; one thread at a time.
 * Sample rates 8000, 16000, 32000 and 48000 Hz; frames of 10, 20 or 30 ms of
 * signed 16-bit mono samples. */
#ifndef ZORVEL_FVAD_H
#define ZORVEL_FVAD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Fvad Fvad;

/* A new instance in mode 0 at 8000 Hz, or NULL when memory runs out. Release
 * it with fvad_free. */
Fvad *fvad_new(void);

/* Frees the instance; NULL is accepted. */
void fvad_free(Fvad *inst);

/* Forgets the adaptive state and returns to mode 0 and 8000 Hz. */
void fvad_reset(Fvad *inst);

/* Aggressiveness 0 (least) to 3 (most eager to call a frame non-speech).
 * 0 on success, -1 for any other mode (the mode then stays as it was). */
int fvad_set_mode(Fvad *inst, int mode);

/* 8000, 16000, 32000 or 48000 Hz: 0 on success, -1 for any other rate (the
 * rate then stays as it was). */
int fvad_set_sample_rate(Fvad *inst, int sample_rate);

/* Decides one frame of `length` samples (10, 20 or 30 ms at the current
 * rate): 1 voice, 0 no voice, -1 for an invalid frame length. */
int fvad_process(Fvad *inst, const int16_t *frame, size_t length);

#ifdef __cplusplus
}
#endif

#endif
