// The names and sample arithmetic of the join, mix and noise operations, as
// plain functions that a test calls without a queue or a pool.
//
// Any thread.
#pragma once

#include "engine/sad_engine.h"

#include <QString>

#include <functional>

// The base name of a joined file. When both bases are labelled (five or more
// fields) with boundary lists of two or more entries, the back file's list,
// its first 0 dropped and shifted by the source's last entry, is appended to
// the source's; a source that ends in non-speech first loses its last entry,
// so that its final silence and the back file's first become one segment.
// Otherwise source_base unchanged. back_base may be empty.
QString joined_base_name(const QString &source_base, const QString &back_base);

// The base name of a "mixfull" output of back_count samples: a labelled base
// with four or more fields gets back_count as the last entry of its boundary
// list; any other base stays as it is.
QString mixfull_base_name(const QString &base, u64 back_count);

// "%1/label-%2_噪音__0-%3_.wav": a noise file whose whole length is one
// non-speech segment.
QString noise_file_path(const QString &dst, int left, u64 count);

// Where the noise starts when a longer noise is laid under a source:
// (r1 x r2) mod (noise_count - source_count); 0 unless the noise is longer.
u64 mix_offset(u64 source_count, u64 noise_count, int r1, int r2);

// One draw for mix_offset: 0 to 32767 from the C runtime's generator, which
// is never seeded, whatever the runtime's own RAND_MAX.
int mix_random();

enum MixMode { MixOnce = 0, MixFull = 1, MixLoop = 2 };

// Lays noise under source. The noise is scaled, in place, to at most half the
// source's level (audio_level_above_mean; never made louder). With MixFull
// and a noise at least as long as the source, the source is added onto the
// noise's first samples and true comes back: the output is the noise
// buffer, noise_count samples. Otherwise the noise from a random offset
// (two draws of random) is added onto the source and false comes back: the
// output is the source buffer, source_count samples. Sums saturate.
bool mix_background(std::int16_t *source, u64 source_count, std::int16_t *noise, u64 noise_count,
                    int mix_mode, const std::function<int()> &random);
