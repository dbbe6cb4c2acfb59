// What the network tests share: fixture paths, plain-matrix reading
// and model loading.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "itf/online-feature-itf.h"
#include "matrix/kaldi-matrix.h"
#include "nnet3/nnet-nnet.h"
#include "nnet3/nnet-utils.h"
#include "util/kaldi-io.h"

namespace nnet_test {

inline std::string KaldiRef(const std::string &rel) {
  return std::string(ZORVEL_FIXTURES_DIR) + "/kaldi-ref/" + rel;
}

// A plain matrix: one row per line, values separated by blanks. A missing
// file fails the calling test.
inline kaldi::Matrix<kaldi::BaseFloat> ReadPlainMatrix(const std::string &path) {
  std::ifstream is(path);
  EXPECT_TRUE(is.good()) << "missing reference file " << path;
  std::vector<std::vector<float>> rows;
  std::string line;
  while (std::getline(is, line)) {
    std::istringstream ls(line);
    std::vector<float> row;
    float v;
    while (ls >> v) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  kaldi::Matrix<kaldi::BaseFloat> m;
  if (rows.empty()) return m;
  m.Resize(static_cast<kaldi::int32>(rows.size()), static_cast<kaldi::int32>(rows[0].size()));
  for (size_t r = 0; r < rows.size(); r++) {
    EXPECT_EQ(rows[r].size(), rows[0].size()) << path << " row " << r;
    for (size_t c = 0; c < rows[r].size() && c < rows[0].size(); c++)
      m(static_cast<kaldi::int32>(r), static_cast<kaldi::int32>(c)) = rows[r][c];
  }
  return m;
}

// Reads a model through kaldi::Input, which detects the binary header.
inline void ReadNnet(const std::string &path, kaldi::nnet3::Nnet *nnet) {
  kaldi::Input ki;
  bool binary = false;
  if (!ki.Open(path, &binary)) throw kaldi::KaldiFatalError("cannot open " + path);
  nnet->Read(ki.Stream(), binary);
}

// The model as every caller prepares it for evaluation.
inline void ReadPreparedNnet(const std::string &path, kaldi::nnet3::Nnet *nnet) {
  ReadNnet(path, nnet);
  kaldi::nnet3::SetBatchnormTestMode(true, nnet);
  kaldi::nnet3::SetDropoutTestMode(true, nnet);
  kaldi::nnet3::CollapseModel(kaldi::nnet3::CollapseModelConfig(), nnet);
}

inline std::string ReadNnetFromString(const std::string &text, kaldi::nnet3::Nnet *nnet) {
  std::istringstream is(text);
  try {
    nnet->Read(is, false);
  } catch (const kaldi::KaldiFatalError &e) {
    return e.what();
  }
  return "";
}

// Writes nnet in one form, reads that back and writes it again in the same
// form.
inline void WriteReadWrite(const kaldi::nnet3::Nnet &nnet, bool binary, std::string *first,
                           std::string *second) {
  std::ostringstream os1;
  nnet.Write(os1, binary);
  kaldi::nnet3::Nnet again;
  std::istringstream is(os1.str());
  again.Read(is, binary);
  std::ostringstream os2;
  again.Write(os2, binary);
  *first = os1.str();
  *second = os2.str();
}

// A network of one component named c reading descriptor `input` from a
// 2-dimensional input node (plus any extra node lines), in the text form.
inline std::string OneComponentNet(const std::string &input, const std::string &component,
                                   const std::string &extra_nodes = "") {
  return "<Nnet3> \ninput-node name=input dim=2\n" + extra_nodes +
         "component-node name=c component=c input=" + input +
         "\noutput-node name=output input=c objective=linear\n\n<NumComponents> 1 \n"
         "<ComponentName> c " + component + " </Nnet3> ";
}

// Online features from the rows of a matrix. Released the way the online
// MFCC releases them: after n samples, 1 + (n - 200) / 80 frames (25 ms
// windows, 10 ms shift, 8 kHz); every row once Finish() is called.
class MatrixFeatureSource : public kaldi::OnlineFeatureInterface {
 public:
  explicit MatrixFeatureSource(const kaldi::Matrix<kaldi::BaseFloat> &feats) : feats_(feats) {}
  void AddSamples(kaldi::int32 n) { samples_ += n; }
  void Finish() { finished_ = true; }
  kaldi::int32 Dim() const override { return feats_.NumCols(); }
  kaldi::int32 NumFramesReady() const override {
    if (finished_) return feats_.NumRows();
    return samples_ < 200 ? 0 : std::min(feats_.NumRows(), 1 + (samples_ - 200) / 80);
  }
  bool IsLastFrame(kaldi::int32 frame) const override {
    return finished_ && frame == feats_.NumRows() - 1;
  }
  kaldi::BaseFloat FrameShiftInSeconds() const override { return 0.01f; }
  void GetFrame(kaldi::int32 frame, kaldi::VectorBase<kaldi::BaseFloat> *feat) override {
    feat->CopyFromVec(feats_.Row(frame));
  }

 private:
  const kaldi::Matrix<kaldi::BaseFloat> &feats_;
  kaldi::int32 samples_ = 0;
  bool finished_ = false;
};

}  // namespace nnet_test
