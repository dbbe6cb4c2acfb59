// The steps of whole-buffer detection (sad_detect), one function each, so
// that the benchmark can time them apart. All of them raise
// kaldi::KaldiFatalError on a toolkit error; sad_detect catches it.
#pragma once

#include <vector>

#include "engine/sad_model.h"

// MFCC features of the whole buffer (frames x coefficients) with the model's
// options at `rate`; no rows for a buffer shorter than one window.
kaldi::Matrix<kaldi::BaseFloat> sad_whole_features(const SadModel& model, const std::int16_t* samples,
                                                   u64 count, int rate);

// The network's log-softmax output for every feature frame (frames x 2).
kaldi::Matrix<kaldi::BaseFloat> sad_whole_network(const SadModel& model,
                                                  const kaldi::Matrix<kaldi::BaseFloat>& features);

// In place: exp, division by the priors (when the model has them), a floor
// at 1e-20 and log.
void sad_whole_correct(const SadModel& model, kaldi::Matrix<kaldi::BaseFloat>* scores);

// The best path's input labels (1 or 2, one per frame) from 0.3 x scores;
// false when the search reached no final state or the path is not linear.
bool sad_whole_decode(const SadModel& model, const kaldi::Matrix<kaldi::BaseFloat>& scores,
                      std::vector<int>* labels);
