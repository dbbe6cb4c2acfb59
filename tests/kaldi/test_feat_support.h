// Support for the tests of the toolkit subset's I/O and features: fixture
// paths, a canonical 44-byte-header WAV reader, readers of the reference
// text archives and plain matrices, and a way to silence expected errors.
#ifndef ZORVEL_TESTS_KALDI_TEST_FEAT_SUPPORT_H_
#define ZORVEL_TESTS_KALDI_TEST_FEAT_SUPPORT_H_

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/kaldi-common.h"
#include "matrix/kaldi-matrix.h"

namespace feat_test {

inline std::string RefPath(const std::string &relative) {
  return std::string(ZORVEL_FIXTURES_DIR) + "/kaldi-ref/" + relative;
}

inline bool FileExists(const std::string &path) {
  std::ifstream is(path.c_str());
  return is.good();
}

// Whole file as bytes; a missing file fails the calling test.
inline std::string ReadFileBytes(const std::string &path) {
  std::ifstream is(path.c_str(), std::ios::binary);
  EXPECT_TRUE(is.good()) << "missing reference file " << path;
  std::ostringstream os;
  os << is.rdbuf();
  return os.str();
}

// 16-bit PCM mono with the canonical 44-byte header; samples as floats in the
// 16-bit range, as the detectors pass them.
inline kaldi::Vector<kaldi::BaseFloat> ReadWav(const std::string &path, int32_t *rate = NULL) {
  std::string bytes = ReadFileBytes(path);
  kaldi::Vector<kaldi::BaseFloat> out;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    ADD_FAILURE() << "not a canonical WAV file: " << path;
    return out;
  }
  uint16_t channels, bits;
  uint32_t sample_rate, data_bytes;
  std::memcpy(&channels, bytes.data() + 22, 2);
  std::memcpy(&sample_rate, bytes.data() + 24, 4);
  std::memcpy(&bits, bytes.data() + 34, 2);
  std::memcpy(&data_bytes, bytes.data() + 40, 4);
  EXPECT_EQ(channels, 1u);
  EXPECT_EQ(bits, 16u);
  if (rate != NULL) *rate = static_cast<int32_t>(sample_rate);
  size_t n = std::min<size_t>(data_bytes, bytes.size() - 44) / 2;
  out.Resize(static_cast<kaldi::MatrixIndexT>(n));
  for (size_t i = 0; i < n; i++) {
    int16_t s;
    std::memcpy(&s, bytes.data() + 44 + 2 * i, 2);
    out(static_cast<kaldi::MatrixIndexT>(i)) = s;
  }
  return out;
}

// One matrix of a text archive "key  [ ... ]" (the first one).
inline kaldi::Matrix<kaldi::BaseFloat> ReadTextArchiveMatrix(const std::string &path,
                                                             std::string *key = NULL) {
  kaldi::Matrix<kaldi::BaseFloat> m;
  std::ifstream is(path.c_str());
  if (!is.good()) {
    ADD_FAILURE() << "missing reference file " << path;
    return m;
  }
  std::string k;
  is >> k;
  if (key != NULL) *key = k;
  m.Read(is, false);
  return m;
}

// A plain matrix: one row per line, numbers separated by blanks.
inline kaldi::Matrix<kaldi::BaseFloat> ReadPlainMatrix(const std::string &path) {
  kaldi::Matrix<kaldi::BaseFloat> m;
  std::ifstream is(path.c_str());
  if (!is.good()) {
    ADD_FAILURE() << "missing reference file " << path;
    return m;
  }
  std::vector<std::vector<double> > rows;
  std::string line;
  while (std::getline(is, line)) {
    std::istringstream ls(line);
    std::vector<double> row;
    double x;
    while (ls >> x) row.push_back(x);
    if (!row.empty()) rows.push_back(row);
  }
  if (rows.empty()) return m;
  m.Resize(static_cast<kaldi::MatrixIndexT>(rows.size()),
           static_cast<kaldi::MatrixIndexT>(rows[0].size()));
  for (size_t r = 0; r < rows.size(); r++) {
    EXPECT_EQ(rows[r].size(), rows[0].size()) << path << " row " << r;
    for (size_t c = 0; c < rows[r].size() && c < rows[0].size(); c++)
      m(static_cast<kaldi::MatrixIndexT>(r), static_cast<kaldi::MatrixIndexT>(c)) =
          static_cast<float>(rows[r][c]);
  }
  return m;
}

inline double MaxAbsDiff(const kaldi::MatrixBase<kaldi::BaseFloat> &a,
                         const kaldi::MatrixBase<kaldi::BaseFloat> &b) {
  double worst = 0.0;
  for (kaldi::MatrixIndexT r = 0; r < a.NumRows(); r++)
    for (kaldi::MatrixIndexT c = 0; c < a.NumCols(); c++)
      worst = std::max(worst, std::abs(static_cast<double>(a(r, c)) - b(r, c)));
  return worst;
}

// Silences the toolkit's log lines while expected errors are provoked.
class QuietLog {
 public:
  QuietLog() : old_(kaldi::SetLogHandler(&Drop)) {}
  ~QuietLog() { kaldi::SetLogHandler(old_); }

 private:
  static void Drop(kaldi::LogSeverity, const std::string &) {}
  kaldi::LogHandler old_;
};

// Runs f, expects a KaldiFatalError whose message contains `part`.
template <typename F>
void ExpectKaldiError(F f, const std::string &part) {
  QuietLog quiet;
  try {
    f();
    ADD_FAILURE() << "no error raised; expected one containing \"" << part << "\"";
  } catch (const kaldi::KaldiFatalError &e) {
    EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
        << "message \"" << e.what() << "\" lacks \"" << part << "\"";
  }
}

}  // namespace feat_test

#endif  // ZORVEL_TESTS_KALDI_TEST_FEAT_SUPPORT_H_
