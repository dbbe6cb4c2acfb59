// Enumerations and index type shared by the matrix and vector classes.
#ifndef KALDI_MATRIX_MATRIX_COMMON_H_
#define KALDI_MATRIX_MATRIX_COMMON_H_

#include "base/kaldi-common.h"

namespace kaldi {

// Values equal CBLAS's, so they can be passed straight through.
typedef enum { kTrans = 112, kNoTrans = 111 } MatrixTransposeType;

typedef enum { kSetZero, kUndefined, kCopyData } MatrixResizeType;

// kDefaultStride pads rows so each starts on a 16-byte boundary;
// kStrideEqualNumCols packs rows back to back.
typedef enum { kDefaultStride, kStrideEqualNumCols } MatrixStrideType;

typedef int32 MatrixIndexT;
typedef int32 SignedMatrixIndexT;
typedef uint32 UnsignedMatrixIndexT;

template <typename Real> class VectorBase;
template <typename Real> class Vector;
template <typename Real> class SubVector;
template <typename Real> class MatrixBase;
template <typename Real> class Matrix;
template <typename Real> class SubMatrix;
class CompressedMatrix;

// The other precision: float <-> double.
template <class T> struct OtherReal {};
template <> struct OtherReal<float> { typedef double Real; };
template <> struct OtherReal<double> { typedef float Real; };

}  // namespace kaldi

#endif  // KALDI_MATRIX_MATRIX_COMMON_H_
