// Whole-file decoding behind audio_load_s16: the decoder is chosen by the
// path's extension, the text from its last '.' to the end, ignoring case.
#pragma once

#include "engine/sad_engine.h"

enum class AudioDecoder {
    none,  // no '.' in the path: nothing is decoded
    wav,   // ".wav": RIFF, RF64 and Wave64 containers only
    mp3,   // ".mp3": MPEG audio streams only
    flac,  // ".flac": FLAC streams only
    other  // any other extension: whatever libsndfile recognises
};

// The decoder audio_load_s16 uses for this path; none for a null path.
AudioDecoder audio_decoder_for_path(const char* path);

// Decodes the whole file with the given decoder into interleaved 16-bit
// samples. On success writes channels, rate and total (channels x frames
// read) and returns a buffer from malloc (at least one sample long, so a file
// without frames comes back as a buffer with total 0). Null on any failure:
// an unreadable file, a container the decoder does not take, no channels, no
// rate, or no memory; the outputs are then untouched.
std::int16_t* audio_decode(AudioDecoder decoder, const char* path, u64* total_out, u32* rate_out,
                           u32* channels_out);
