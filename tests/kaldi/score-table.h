// Test support for the decoder: a decodable over a plain table of scores and
// readers of the reference files.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "itf/decodable-itf.h"

namespace zorvel_test {

// Scores frame t, label i as scale * rows[t][i - 1]. `ready` limits the
// frames offered, to imitate input that arrives over time.
class ScoreTable : public kaldi::DecodableInterface {
 public:
  explicit ScoreTable(std::vector<std::vector<float>> rows, float scale = 1.0f)
      : rows_(std::move(rows)), scale_(scale), ready_(static_cast<int>(rows_.size())) {}
  float LogLikelihood(int frame, int index) override {
    ++lookups;
    return scale_ * rows_.at(frame).at(index - 1);
  }
  bool IsLastFrame(int frame) const override { return frame == static_cast<int>(rows_.size()) - 1; }
  int NumFramesReady() const override { return ready_; }
  int NumIndices() const override { return rows_.empty() ? 0 : static_cast<int>(rows_[0].size()); }
  void SetReady(int frames) { ready_ = frames; }
  long lookups = 0;

 private:
  std::vector<std::vector<float>> rows_;
  float scale_;
  int ready_;
};

// A plain matrix file: one row per line, numbers separated by blanks.
inline std::vector<std::vector<float>> ReadRows(const std::string &path) {
  std::ifstream in(path);
  std::vector<std::vector<float>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<float> row;
    float v;
    while (fields >> v) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// All integers of a file, in order.
inline std::vector<int> ReadInts(const std::string &path) {
  std::ifstream in(path);
  std::vector<int> values;
  int v;
  while (in >> v) values.push_back(v);
  return values;
}

}  // namespace zorvel_test
