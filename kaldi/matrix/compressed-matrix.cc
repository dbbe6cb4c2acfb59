/*
 * Holds a matrix either as the compressed bytes found in a stream or, if the stream had an
 * ordinary matrix, as plain floats. Read fills the header and one of these two stores, and
 * header_.format then tells Write and CopyToMat which one to use. The bytes are decoded only in
 * CopyToMat, so a binary Write can put them back unchanged.
 */
#include "matrix/compressed-matrix.h"

#include <cstring>

namespace kaldi {

// Maps 0 to min_value and 65535 to about min_value + range: with minimum -1 and range 2, the value
// 32768 lands close to 0.
float CompressedMatrix::Uint16ToFloat(uint16 value) const {
  // 1.52590218966964e-05 is 1 / 65535, in the toolkit's float arithmetic.
  return header_.min_value + header_.range * 1.52590218966964e-05F * value;
}

// Interpolates linearly inside each span. With percentiles 0, 1, 3 and 4, byte 32 gives 0.5, byte
// 128 gives 2 and byte 255 gives 4. The top span has 63 steps rather than 64, so that 255 reaches
// p100 exactly at its end.
float CompressedMatrix::CharToFloat(float p0, float p25, float p75, float p100, uint8 value) {
  // Bytes 0..64 span the lowest quarter, 64..192 the middle half, 192..255 the top.
  if (value <= 64) return p0 + (p25 - p0) * value * (1 / 64.0);
  if (value <= 192) return p25 + (p75 - p25) * (value - 64) * (1 / 128.0);
  return p75 + (p100 - p75) * (value - 192) * (1 / 63.0);
}

// Size of the data after the header. A 2 x 3 matrix takes 3 * 8 + 6 = 30 bytes as CM, 12 as CM2
// and 6 as CM3. The counts are widened to size_t first, so the products are not computed in 32
// bits.
size_t CompressedMatrix::DataBytes() const {
  size_t rows = static_cast<size_t>(header_.num_rows), cols = static_cast<size_t>(header_.num_cols);
  switch (header_.format) {
    case 1: return cols * sizeof(PerColHeader) + rows * cols;
    case 2: return rows * cols * 2;
    case 3: return rows * cols;
    default: return 0;
  }
}

void CompressedMatrix::Read(std::istream &is, bool binary) {
  header_ = GlobalHeader();
  data_.clear();
  plain_.Resize(0, 0);
  if (binary && Peek(is, binary) == 'C') {
    std::string tok;
    ReadToken(is, binary, &tok);
    int32 format = 0;
    if (tok == "CM") format = 1;
    else if (tok == "CM2") format = 2;
    else if (tok == "CM3") format = 3;
    else KALDI_ERR << "Unexpected token " << tok << ", expecting CM, CM2 or CM3";
    GlobalHeader h;
    is.read(reinterpret_cast<char *>(&h.min_value), sizeof(h.min_value));
    is.read(reinterpret_cast<char *>(&h.range), sizeof(h.range));
    is.read(reinterpret_cast<char *>(&h.num_rows), sizeof(h.num_rows));
    is.read(reinterpret_cast<char *>(&h.num_cols), sizeof(h.num_cols));
    if (is.fail()) KALDI_ERR << "Failed to read header";
    // header_ is still at its defaults here, so the object stays 0 x 0 with format 0.
    if (h.num_cols == 0) return;  // the empty matrix
    if (h.num_rows <= 0 || h.num_cols < 0)
      KALDI_ERR << "Bad compressed matrix dimensions " << h.num_rows << " x " << h.num_cols;
    h.format = format;
    // DataBytes works from header_, so the header has to be stored before the length check. The
    // failure paths below reset it, so that a caught error does not leave dimensions without data.
    header_ = h;
    if (!StreamHasBytes(is, DataBytes())) {
      header_ = GlobalHeader();
      KALDI_ERR << "Failed to read data.";
    }
    data_.resize(DataBytes());
    is.read(data_.data(), static_cast<std::streamsize>(data_.size()));
    if (is.fail()) {
      header_ = GlobalHeader();
      data_.clear();
      KALDI_ERR << "Failed to read data.";
    }
    return;
  }
  // Format stays 0 for an ordinary matrix; its dimensions are copied so that NumRows and NumCols
  // answer from header_ in both cases.
  plain_.Read(is, binary);
  header_.num_rows = plain_.NumRows();
  header_.num_cols = plain_.NumCols();
}

void CompressedMatrix::Write(std::ostream &os, bool binary) const {
  // Format 0 has no compressed bytes to write, so it takes the ordinary matrix route even in
  // binary mode.
  if (header_.format == 0 || !binary) {
    Matrix<float> values(NumRows(), NumCols(), kUndefined);
    CopyToMat(&values);
    values.Write(os, binary);
    return;
  }
  static const char *const kTokens[] = {"", "CM", "CM2", "CM3"};
  WriteToken(os, binary, kTokens[header_.format]);
  os.write(reinterpret_cast<const char *>(&header_.min_value), sizeof(header_.min_value));
  os.write(reinterpret_cast<const char *>(&header_.range), sizeof(header_.range));
  os.write(reinterpret_cast<const char *>(&header_.num_rows), sizeof(header_.num_rows));
  os.write(reinterpret_cast<const char *>(&header_.num_cols), sizeof(header_.num_cols));
  os.write(data_.data(), static_cast<std::streamsize>(data_.size()));
  if (!os.good()) KALDI_ERR << "Error writing compressed matrix to stream.";
}

template <typename Real>
void CompressedMatrix::CopyToMat(MatrixBase<Real> *mat, MatrixTransposeType trans) const {
  if (trans == kTrans) {
    // Decodes in the stored orientation first and transposes afterwards, so the format cases below
    // need to handle one orientation only.
    Matrix<Real> tmp(NumRows(), NumCols(), kUndefined);
    CopyToMat(&tmp, kNoTrans);
    mat->CopyFromMat(tmp, kTrans);
    return;
  }
  KALDI_ASSERT(mat->NumRows() == NumRows() && mat->NumCols() == NumCols());
  const int32 rows = header_.num_rows, cols = header_.num_cols;
  if (rows == 0 || cols == 0) return;
  switch (header_.format) {
    case 0:
      mat->CopyFromMat(plain_);
      return;
    case 1: {
      const char *col_headers = data_.data();
      const uint8 *bytes =
          reinterpret_cast<const uint8 *>(data_.data() + cols * sizeof(PerColHeader));
      // CM data lies column by column, so the byte pointer runs on through the rows of one column
      // before the next column's percentiles are loaded.
      for (int32 c = 0; c < cols; c++) {
        PerColHeader ph;
        std::memcpy(&ph, col_headers + c * sizeof(PerColHeader), sizeof(ph));
        float p0 = Uint16ToFloat(ph.percentile_0), p25 = Uint16ToFloat(ph.percentile_25),
              p75 = Uint16ToFloat(ph.percentile_75), p100 = Uint16ToFloat(ph.percentile_100);
        for (int32 r = 0; r < rows; r++)
          (*mat)(r, c) = CharToFloat(p0, p25, p75, p100, *bytes++);
      }
      return;
    }
    case 2: {
      float increment = header_.range * (1.0 / 65535.0);
      for (int32 r = 0; r < rows; r++) {
        Real *row = mat->RowData(r);
        for (int32 c = 0; c < cols; c++) {
          uint16 v;
          // Copied out rather than read through a uint16 pointer, because the char buffer is not
          // typed as uint16 and the cast would break aliasing rules.
          std::memcpy(&v, data_.data() + (static_cast<size_t>(r) * cols + c) * 2, 2);
          row[c] = header_.min_value + v * increment;
        }
      }
      return;
    }
    default: {
      float increment = header_.range * (1.0 / 255.0);
      const uint8 *bytes = reinterpret_cast<const uint8 *>(data_.data());
      for (int32 r = 0; r < rows; r++) {
        Real *row = mat->RowData(r);
        for (int32 c = 0; c < cols; c++) row[c] = header_.min_value + *bytes++ * increment;
      }
      return;
    }
  }
}

// The template body is in this source file, so other files can link only against the precisions
// instantiated here.
template void CompressedMatrix::CopyToMat(MatrixBase<float> *, MatrixTransposeType) const;
template void CompressedMatrix::CopyToMat(MatrixBase<double> *, MatrixTransposeType) const;

}  // namespace kaldi
