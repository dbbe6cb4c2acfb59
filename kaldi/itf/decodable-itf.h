// The decoder sees acoustic scores only through this interface, so a test can
// hand it a plain matrix and the network can stream them frame by frame.
#ifndef KALDI_ITF_DECODABLE_ITF_H_
#define KALDI_ITF_DECODABLE_ITF_H_

#include "base/kaldi-error.h"
#include "base/kaldi-types.h"

namespace kaldi {

class DecodableInterface {
 public:
  // Score of graph input label `index` (1-based) at `frame` (0-based); a
  // log-likelihood, larger is better.
  virtual BaseFloat LogLikelihood(int32 frame, int32 index) = 0;

  // True when `frame` is the last frame there will ever be.
  virtual bool IsLastFrame(int32 frame) const = 0;

  // Frames that can be scored now; grows as input arrives.
  virtual int32 NumFramesReady() const {
    KALDI_ERR << "NumFramesReady() not implemented for this decodable type.";
    return -1;
  }

  // Number of valid indices: 1 .. NumIndices().
  virtual int32 NumIndices() const = 0;

  virtual ~DecodableInterface() {}
};

}  // namespace kaldi

#endif  // KALDI_ITF_DECODABLE_ITF_H_
