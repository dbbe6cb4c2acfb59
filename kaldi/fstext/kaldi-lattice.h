// The lattice types the decoders write their best paths into.
#ifndef KALDI_FSTEXT_KALDI_LATTICE_H_
#define KALDI_FSTEXT_KALDI_LATTICE_H_

#include "base/kaldi-types.h"
#include "fstext/lattice-weight.h"

namespace kaldi {

typedef fst::LatticeWeightTpl<BaseFloat> LatticeWeight;
typedef fst::ArcTpl<LatticeWeight> LatticeArc;
typedef fst::VectorFst<LatticeArc> Lattice;

}  // namespace kaldi

#endif  // KALDI_FSTEXT_KALDI_LATTICE_H_
