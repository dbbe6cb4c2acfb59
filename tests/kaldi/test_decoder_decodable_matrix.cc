// Matrix scores for the decoder: label i reads column i - 1, scaled.
#include <gtest/gtest.h>

#include "base/kaldi-error.h"
#include "decoder/decodable-matrix.h"
#include "decoder/faster-decoder.h"
#include "fstext/fstext-utils.h"

using kaldi::DecodableMatrixScaled;
using kaldi::Matrix;

TEST(DecodableMatrixScaledTest, ScoresFramesAndLabels) {
  Matrix<float> likes(3, 2);
  likes(0, 0) = -1.0f;
  likes(0, 1) = -2.0f;
  likes(1, 0) = -4.0f;
  likes(1, 1) = -0.5f;
  likes(2, 0) = -0.25f;
  likes(2, 1) = -8.0f;
  DecodableMatrixScaled d(likes, 0.5f);
  EXPECT_EQ(d.NumFramesReady(), 3);
  EXPECT_EQ(d.NumIndices(), 2);
  EXPECT_FALSE(d.IsLastFrame(1));
  EXPECT_TRUE(d.IsLastFrame(2));
  EXPECT_FLOAT_EQ(d.LogLikelihood(0, 1), -0.5f);
  EXPECT_FLOAT_EQ(d.LogLikelihood(1, 2), -0.25f);
  EXPECT_FLOAT_EQ(d.LogLikelihood(2, 1), -0.125f);
  // Outside the matrix: an error, not a read past its end.
  EXPECT_THROW(d.LogLikelihood(0, 3), kaldi::KaldiFatalError);
  EXPECT_THROW(d.LogLikelihood(0, 0), kaldi::KaldiFatalError);
  EXPECT_THROW(d.LogLikelihood(3, 1), kaldi::KaldiFatalError);
  EXPECT_THROW(d.IsLastFrame(3), kaldi::KaldiFatalError);

  // Decoded over a free choice every frame, it picks the better column.
  fst::StdVectorFst g;
  g.AddState();
  g.SetStart(0);
  g.AddArc(0, fst::StdArc(1, 1, 0.0f, 0));
  g.AddArc(0, fst::StdArc(2, 2, 0.0f, 0));
  g.SetFinal(0, 0.0f);
  kaldi::FasterDecoder decoder(g, kaldi::FasterDecoderOptions());
  decoder.Decode(&d);
  kaldi::Lattice path;
  ASSERT_TRUE(decoder.GetBestPath(&path));
  std::vector<int> labels;
  kaldi::LatticeWeight w;
  ASSERT_TRUE(fst::GetLinearSymbolSequence(path, &labels, static_cast<std::vector<int> *>(nullptr), &w));
  EXPECT_EQ(labels, (std::vector<int>{1, 2, 1}));
  EXPECT_FLOAT_EQ(w.Value2(), 0.5f + 0.25f + 0.125f);
}
