// Scores for the decoder from a matrix of per-frame log-likelihoods.
#ifndef KALDI_DECODER_DECODABLE_MATRIX_H_
#define KALDI_DECODER_DECODABLE_MATRIX_H_

#include "base/kaldi-error.h"
#include "itf/decodable-itf.h"
#include "matrix/kaldi-matrix.h"

namespace kaldi {

// Graph label i at frame t scores scale * likes(t, i - 1): label 1 reads
// column 0. The matrix (frames x labels) is not copied and must outlive this.
// A frame or label outside the matrix raises KaldiFatalError.
class DecodableMatrixScaled : public DecodableInterface {
 public:
  DecodableMatrixScaled(const Matrix<BaseFloat> &likes, BaseFloat scale)
      : likes_(likes), scale_(scale) {}

  int32 NumFramesReady() const override { return likes_.NumRows(); }

  bool IsLastFrame(int32 frame) const override {
    KALDI_ASSERT(frame < NumFramesReady());
    return frame == NumFramesReady() - 1;
  }

  BaseFloat LogLikelihood(int32 frame, int32 index) override {
    if (frame < 0 || frame >= likes_.NumRows() || index < 1 || index > likes_.NumCols())
      KALDI_ERR << "No score for frame " << frame << ", label " << index << ": the matrix has "
                << likes_.NumRows() << " frames and " << likes_.NumCols() << " labels.";
    return scale_ * likes_(frame, index - 1);
  }

  int32 NumIndices() const override { return likes_.NumCols(); }

 private:
  const Matrix<BaseFloat> &likes_;
  BaseFloat scale_;
};

}  // namespace kaldi

#endif  // KALDI_DECODER_DECODABLE_MATRIX_H_
