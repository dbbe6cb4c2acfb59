// The speech-activity detection engine: audio in and out, the frame VAD handle,
// the neural SAD model with its whole-buffer and streaming detection, and the
// builders of step curves.
//
// Working audio is 16-bit signed, one channel, 8000 Hz. Sample buffers come
// from the C allocator; whoever receives one releases it with free(). Counts
// are unsigned 64-bit, rates and channel counts unsigned 32-bit. Paths are
// NUL-terminated strings in the local 8-bit encoding.
//
// Results: -1 for an error (no model, no input, a toolkit failure), 0 for no
// or non-speech, 1 for yes or speech. The engine never shows or logs anything.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

typedef std::uint64_t u64;
typedef std::uint32_t u32;

// ---------------------------------------------------------------- audio files

// Decodes a whole file with all its channels as interleaved 16-bit samples,
// chosen by the extension (".wav", ".mp3", ".flac" ignoring case; any other
// through libsndfile). On success writes the channel count, the rate and the
// total (channels x frames). Returns null for a path without '.', an
// unreadable file or zero channels. Caller owns the buffer; free() it.
std::int16_t* audio_load_s16(const char* path, u64* total_out, u32* rate_out, u32* channels_out);

// Decodes like audio_load_s16, reduces to one channel by downmix_code and
// resamples to target_rate (8000 from every caller). Writes the sample count.
// With one channel at target_rate the decoder's own buffer comes back.
// downmix_code: 0 the average of all channels, 10 + k channel k (the last
// channel when k is past it). Caller owns the buffer; free() it.
std::int16_t* audio_load_mono(const char* path, u64* count_out, u32 target_rate, int downmix_code);

// Reduces an interleaved buffer to one channel in place (frame i goes to
// position i); returns the number of frames, total / channels.
u64 audio_downmix(std::int16_t* samples, u64 total, u32 channels, int downmix_code);

// Equal rates: returns samples itself and count_out = total. Otherwise a new
// buffer from audio_resample (count_out 0 and null when that fails). The input
// stays the caller's in every case.
std::int16_t* audio_resample_if_needed(std::int16_t* samples, u64 total, u32 in_rate, u32 channels,
                                       u64* count_out, u32 out_rate);

// Linear interpolation on a 32.32 fixed-point position, no low-pass filter.
// Stores a new buffer (caller frees) in buffer_out and returns its total
// (channels x output frames); 0 and nothing stored for a missing input or a
// failed allocation.
u64 audio_resample(const std::int16_t* samples, u64 total, u32 in_rate, u32 channels, u32 out_rate,
                   std::int16_t** buffer_out);

// ---------------------------------------------------------- sample operations

// sample = trunc(sample x gain), in place, saturating to 16 bits (gains
// between 0 and 1 never reach the limits); a NaN product gives 0.
void audio_apply_gain(std::int16_t* samples, u64 count, double gain);

// destination[i] += source[i] saturating to 16 bits for i < min(counts);
// returns the number of samples mixed.
u64 audio_mix(const std::int16_t* source, u64 source_count, std::int16_t* destination,
              u64 destination_count);

// Mean magnitude of the samples louder than the running mean magnitude before
// them. NaN when no sample counts (fewer than three, constant, silence); 0 for
// a missing buffer or a count of 0.
double audio_level_above_mean(const std::int16_t* samples, u64 count);

// Writes a 44-byte-header RIFF WAVE file of 16-bit PCM; total counts the
// samples of all channels. Replaces an existing file. True when every frame
// was written.
bool audio_save_wav_s16(const char* path, const std::int16_t* samples, u64 total, u32 rate,
                        u32 channels);

// ------------------------------------------------------------------ SAD model

// A loaded model folder ("HCLG.fst", "final.raw", "mfcc.conf",
// "post_output.vec"); defined in engine/sad_model.h.
struct SadModel;

// 0 for a folder, 1 for a regular file, -1 for anything else, a missing path
// or a null argument. Trailing '/' and '\' are ignored.
int path_kind(const char* path);

// Loads a model folder; null on any failure. Caller owns it: sad_model_free.
SadModel* sad_model_load(const char* folder);
// Destroys a model; null accepted. A model held by the process-wide slot is
// freed by sad_global_unload, never by this.
void sad_model_free(SadModel* model);

// The process-wide model. Load, replace and unload on the GUI thread only.
// Detections and streams that started on a model keep it alive until they
// end, so replacing or unloading the model while a batch run detects is safe:
// the old model is freed when its last user lets go.
bool sad_global_load(const char* folder);  // frees the current one first
void sad_global_unload();
// The current model or null. The pointer is only safe to use on the GUI
// thread between loads; other threads use sad_global_acquire.
SadModel* sad_global_model();
// Any thread: a reference that keeps the current model (or null) alive.
std::shared_ptr<SadModel> sad_global_acquire();

// ----------------------------------------------------- whole-buffer detection

// Called once per decoded frame with (user, frame length in samples, label
// 1 non-speech / 2 speech), then once with label 0 at the end of input.
typedef void (*SadLabelCallback)(void* user, u32 frame_samples, u32 label);

// Neural detection over one buffer on the process-wide model. -1 for no
// model, count 0 or a toolkit error (the callback is then never called); 1
// when speech frames x 10 ms > min_speech_ms (0 or less counts as 1), else 0.
// Any thread.
int sad_detect(const std::int16_t* samples, u64 count, int rate, int min_speech_ms,
               SadLabelCallback callback, void* user);

// -------------------------------------------------------- streaming detection

// An incremental detection pass; defined in engine/sad_stream.h. One thread
// at a time; it keeps its model alive while it lives.
struct SadStream;

// Null for a missing model.
SadStream* sad_stream_create(SadModel* model);
// Feeds samples (last marks the end of input); returns the current label,
// 0 non-speech or 1 speech. Toolkit errors are absorbed: the label stays.
int sad_stream_feed(SadStream* stream, const std::int16_t* samples, u64 count, unsigned rate, bool last);
// Samples fed since the current label began.
u64 sad_stream_since_change(const SadStream* stream);
// Fed samples beyond the frames decoded at the last look.
u64 sad_stream_undecoded(const SadStream* stream);
// Ends the input, reports where speech starts and ends (each output may be
// null) and destroys the stream. 1 when speech was found.
int sad_stream_finish(SadStream* stream, u64* fed_out, u64* start_out, u64* end_out);
// Destroys the stream without finishing it; null accepted.
void sad_stream_free(SadStream* stream);

// -------------------------------------------------------------- SAD step curve

// State of sad_curve_add_label while a detection calls it.
struct SadCurveContext {
    std::int32_t frame_index = 0;  // frames seen so far
    std::vector<double> xs;        // boundary positions, samples
    std::vector<double> ys;        // levels: 1000 speech, 500 non-speech
    std::int32_t label = 0;        // label of the current segment; 0 before the first frame
    std::int32_t speech_start = 0; // sample where the latest speech segment began
    u64 total_samples = 0;         // length of the signal
};

// The SadLabelCallback that builds the raw curve; user is a SadCurveContext.
void sad_curve_add_label(void* context, u32 frame_samples, u32 label);

// Replaces xs and ys by the step curve of sad_detect's labels; with refine,
// shrinks speech to its voiced 10 ms frames (libfvad mode vad_mode, amplitude
// threshold) and merges speech separated by less than min_gap samples.
// Returns sad_detect's result, or 0 at once for count 0 (xs, ys untouched).
int sad_step_curve(int rate, const std::int16_t* samples, u64 count, std::vector<double>& xs,
                   std::vector<double>& ys, bool refine, int vad_mode, int threshold, int min_gap);

// ------------------------------------------------------------ frame VAD handle

// The frame VAD handle; defined in engine/vad_handle.h. One thread at a time.
struct VadHandle;

enum VadState { VAD_STATE_SILENCE = 0, VAD_STATE_PENDING = 1, VAD_STATE_SPEECH = 2 };

// Every caller passes (8000, 10, 0, mode, min activity ms, min silence ms,
// threshold, noise-filter level). Null when libfvad refuses the rate.
VadHandle* vad_create(int rate, int frame_ms, u64 buffer_ms, int mode, int min_activity_ms,
                      int min_silence_ms, int threshold, double filter);
void vad_free(VadHandle* handle);  // null accepted
// New parameters and a full reset; null does nothing.
void vad_set_params(VadHandle* handle, int mode, int min_activity_ms, int min_silence_ms,
                    int threshold, double filter);
void vad_reset(VadHandle* handle);  // full reset, parameters kept
// Buffers samples and runs every whole frame: 1 while speech is reported, 0
// otherwise, -1 for null arguments or more samples than the ring has room for.
int vad_process(VadHandle* handle, const std::int16_t* samples, u64 count);
// Settles the last segment at the end of input; 1 when speech is reported.
int vad_flush(VadHandle* handle);
u64 vad_segment_samples(const VadHandle* handle);           // 0 for null
u64 vad_previous_segment_samples(const VadHandle* handle);  // 0 for null
u64 vad_tail_samples(const VadHandle* handle);              // 0 for null
int vad_frame_samples(const VadHandle* handle);             // 0 for null
int vad_min_silence_ms(const VadHandle* handle);            // whole frames, ms; 0 for null
int vad_sample_rate(const VadHandle* handle);
int vad_samples_per_ms(const VadHandle* handle);
int vad_mode(const VadHandle* handle);
int vad_threshold(const VadHandle* handle);

// -------------------------------------------------------------- VAD step curve

// Runs a whole signal through the handle frame by frame and appends its step
// curve to xs and ys (passed empty): speech ends at base + amp, everything
// else at base. refine_flags bit 0 moves speech starts, bit 1 speech ends,
// with a libfvad pass in refine_mode; speech separated by less than the
// handle's minimum silence is always merged.
void vad_step_curve(VadHandle* handle, const std::int16_t* samples, u64 n, double base, double amp,
                    std::vector<double>& xs, std::vector<double>& ys, int refine_mode,
                    int refine_flags);
