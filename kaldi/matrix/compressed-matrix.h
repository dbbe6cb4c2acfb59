// The toolkit's compressed matrix forms, read so that feature archives and
// network files written with compression load into an ordinary Matrix.
//
// Binary layout after the token ("CM", "CM2" or "CM3"): float min_value,
// float range, int32 num_rows, int32 num_cols, then
//   CM:  per column four uint16 percentiles (0, 25, 75, 100), then one byte
//        per element, column by column;
//   CM2: one uint16 per element, row by row (min + range * v / 65535);
//   CM3: one byte per element, row by row (min + range * v / 255).
#ifndef KALDI_MATRIX_COMPRESSED_MATRIX_H_
#define KALDI_MATRIX_COMPRESSED_MATRIX_H_

#include <istream>
#include <ostream>
#include <vector>

#include "matrix/kaldi-matrix.h"

namespace kaldi {

class CompressedMatrix {
 public:
  CompressedMatrix() {}

  MatrixIndexT NumRows() const { return header_.num_rows; }
  MatrixIndexT NumCols() const { return header_.num_cols; }

  // Reads a compressed matrix, or an ordinary matrix in either form.
  void Read(std::istream &is, bool binary);
  // Writes the compressed bytes as read (binary), or the values as an
  // ordinary text matrix.
  void Write(std::ostream &os, bool binary) const;

  // mat must already have the right size (transposed when trans == kTrans).
  template <typename Real>
  void CopyToMat(MatrixBase<Real> *mat, MatrixTransposeType trans = kNoTrans) const;

 private:
  struct GlobalHeader {
    int32 format = 0;  // 1 = CM, 2 = CM2, 3 = CM3, 0 = held as plain values
    float min_value = 0.0f;
    float range = 0.0f;
    int32 num_rows = 0;
    int32 num_cols = 0;
  };
  struct PerColHeader {
    uint16 percentile_0;
    uint16 percentile_25;
    uint16 percentile_75;
    uint16 percentile_100;
  };

  float Uint16ToFloat(uint16 value) const;
  static float CharToFloat(float p0, float p25, float p75, float p100, uint8 value);
  size_t DataBytes() const;

  GlobalHeader header_;
  std::vector<char> data_;  // what follows the header, as stored
  Matrix<float> plain_;     // values of an ordinary matrix read in its place
};

}  // namespace kaldi

#endif  // KALDI_MATRIX_COMPRESSED_MATRIX_H_
