// Small functions over FSTs that the decoders' callers need.
#ifndef KALDI_FSTEXT_FSTEXT_UTILS_H_
#define KALDI_FSTEXT_FSTEXT_UTILS_H_

#include <unordered_set>
#include <vector>

#include <fst/fstlib.h>

namespace fst {

// Reads a linear FST (one arc out of every state up to a final state with no
// arcs) as its input and output label sequences, epsilons (0) left out, and
// the product of its weights. An FST without a start state is the empty
// sequence with weight Zero. Returns false, leaving the outputs alone, for any
// other shape (branches, a dead end, a cycle). Each output may be null.
template <class Arc, class I>
bool GetLinearSymbolSequence(const Fst<Arc> &fst, std::vector<I> *isymbols_out,
                             std::vector<I> *osymbols_out,
                             typename Arc::Weight *tot_weight_out) {
  typedef typename Arc::StateId StateId;
  typedef typename Arc::Weight Weight;

  StateId state = fst.Start();
  if (state == kNoStateId) {
    if (isymbols_out) isymbols_out->clear();
    if (osymbols_out) osymbols_out->clear();
    if (tot_weight_out) *tot_weight_out = Weight::Zero();
    return true;
  }

  std::vector<I> ilabels, olabels;
  Weight total = Weight::One();
  std::unordered_set<StateId> visited;
  while (true) {
    if (!visited.insert(state).second) return false;  // a cycle
    const Weight final_weight = fst.Final(state);
    if (final_weight != Weight::Zero()) {
      if (fst.NumArcs(state) != 0) return false;
      total = Times(total, final_weight);
      break;
    }
    if (fst.NumArcs(state) != 1) return false;
    ArcIterator<Fst<Arc>> arcs(fst, state);
    const Arc &arc = arcs.Value();
    total = Times(total, arc.weight);
    if (arc.ilabel != 0) ilabels.push_back(arc.ilabel);
    if (arc.olabel != 0) olabels.push_back(arc.olabel);
    state = arc.nextstate;
  }
  if (isymbols_out) *isymbols_out = std::move(ilabels);
  if (osymbols_out) *osymbols_out = std::move(olabels);
  if (tot_weight_out) *tot_weight_out = total;
  return true;
}

}  // namespace fst

#endif  // KALDI_FSTEXT_FSTEXT_UTILS_H_
