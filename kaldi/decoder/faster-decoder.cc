#include "decoder/faster-decoder.h"

#include <algorithm>

#include "base/kaldi-error.h"

namespace kaldi {

namespace {
// Collections wait for at least this many tokens, and for the table to
// reach this many times the tokens the last one kept: the work of one is
// linear in the table, so it stays a small share of each token's cost.
const size_t kMinCollect = 1 << 16;
const size_t kCollectFactor = 3;
// Scores of labels up to this one are remembered within a frame.
const int32 kMaxRememberedLabel = 1 << 20;
}  // namespace

FasterDecoder::TokenId FasterDecoder::NewToken(double cost, const Arc &arc, TokenId prev) {
  tokens_.emplace_back(cost, arc, prev);
  return static_cast<TokenId>(tokens_.size() - 1);
}

BaseFloat FasterDecoder::AcousticCost(DecodableInterface *decodable, int32 frame, Label label) {
  if (label < 0 || label >= score_labels_) return -decodable->LogLikelihood(frame, label);
  Score &score = scores_[label];
  if (score.round != score_round_) {
    score.cost = -decodable->LogLikelihood(frame, label);
    score.round = score_round_;
  }
  return score.cost;
}

void FasterDecoder::MaybeCollect() {
  if (tokens_.size() >= collect_at_) Collect();
}

// Marks backwards from the active tokens (a predecessor always sits before
// its successors), then slides the marked ones down in order.
void FasterDecoder::Collect() {
  const size_t n = tokens_.size();
  remap_.assign(n, 0);
  toks_.ForEach([this](Table::Index i) { remap_[toks_.At(i).value] = 1; });
  for (size_t i = n; i-- > 0;)
    if (remap_[i] && tokens_[i].prev >= 0) remap_[tokens_[i].prev] = 1;
  TokenId kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!remap_[i]) continue;
    Token tok = tokens_[i];
    if (tok.prev >= 0) tok.prev = remap_[tok.prev];  // already moved
    tokens_[kept] = tok;
    remap_[i] = kept++;
  }
  tokens_.erase(tokens_.begin() + kept, tokens_.end());
  toks_.ForEach([this](Table::Index i) {
    TokenId &id = toks_.At(i).value;
    id = remap_[id];
  });
  collect_at_ = std::max(kMinCollect, kCollectFactor * static_cast<size_t>(kept));
}

FasterDecoder::FasterDecoder(const fst::Fst<fst::StdArc> &fst, const FasterDecoderOptions &config)
    : fst_(fst), config_(config), collect_at_(kMinCollect), num_frames_decoded_(-1) {
  KALDI_ASSERT(config_.hash_ratio >= 1.0);
  KALDI_ASSERT(config_.max_active > 1);
  KALDI_ASSERT(config_.min_active >= 0 && config_.min_active < config_.max_active);
  toks_.SetSize(1000);  // a reasonable start before the first frame's count is known
}

FasterDecoder::~FasterDecoder() = default;

void FasterDecoder::ClearToks() {
  TokenList dropped;
  toks_.Clear(&dropped);
  prev_toks_.clear();
  queue_.clear();
  tokens_.clear();
  collect_at_ = kMinCollect;
}

void FasterDecoder::InitDecoding() {
  ClearToks();
  const StateId start = fst_.Start();
  KALDI_ASSERT(start != fst::kNoStateId);
  const Arc entry(0, 0, Weight::One(), start);
  toks_.Insert(start, NewToken(entry.weight.Value(), entry, -1));
  ProcessNonemitting(std::numeric_limits<float>::max());
  num_frames_decoded_ = 0;
}

void FasterDecoder::Decode(DecodableInterface *decodable) {
  InitDecoding();
  AdvanceDecoding(decodable);
}

void FasterDecoder::AdvanceDecoding(DecodableInterface *decodable, int32 max_num_frames) {
  KALDI_ASSERT(num_frames_decoded_ >= 0 &&
               "You must call InitDecoding() before AdvanceDecoding()");
  const int32 ready = decodable->NumFramesReady();
  // Fewer frames than before means the decodable changed between calls.
  KALDI_ASSERT(ready >= num_frames_decoded_);
  int32 target = ready;
  if (max_num_frames >= 0) target = std::min(target, num_frames_decoded_ + max_num_frames);
  while (num_frames_decoded_ < target) {
    const double cutoff = ProcessEmitting(decodable);
    ProcessNonemitting(cutoff);
  }
}

bool FasterDecoder::ReachedFinal() const {
  bool reached = false;
  toks_.ForEach([&](Table::Index i) {
    const auto &entry = toks_.At(i);
    if (tokens_[entry.value].cost != std::numeric_limits<double>::infinity() &&
        fst_.Final(entry.key) != Weight::Zero())
      reached = true;
  });
  return reached;
}

FasterDecoder::TokenId FasterDecoder::BestToken(bool *is_final, StateId *state) const {
  *is_final = ReachedFinal();
  TokenId best = -1;
  *state = fst::kNoStateId;
  if (!*is_final) {
    toks_.ForEach([&](Table::Index i) {
      const auto &entry = toks_.At(i);
      if (best < 0 || Worse(tokens_[best], tokens_[entry.value])) {
        best = entry.value;
        *state = entry.key;
      }
    });
    return best;
  }
  // Only final states compete, each with its final cost.
  const double inf = std::numeric_limits<double>::infinity();
  double best_cost = inf;
  toks_.ForEach([&](Table::Index i) {
    const auto &entry = toks_.At(i);
    const double cost = tokens_[entry.value].cost + fst_.Final(entry.key).Value();
    if (cost < best_cost && cost != inf) {
      best_cost = cost;
      best = entry.value;
      *state = entry.key;
    }
  });
  return best;
}

bool FasterDecoder::GetBestPathInputLabels(std::vector<int32> *ilabels, int32 max_labels) const {
  bool is_final = false;
  StateId state = fst::kNoStateId;
  const TokenId best = BestToken(&is_final, &state);
  ilabels->clear();
  if (best < 0) return false;
  const size_t limit = max_labels < 0 ? std::numeric_limits<size_t>::max() : max_labels;
  for (TokenId id = best; id >= 0 && ilabels->size() < limit; id = tokens_[id].prev)
    if (tokens_[id].ilabel != 0) ilabels->push_back(tokens_[id].ilabel);
  std::reverse(ilabels->begin(), ilabels->end());
  return true;
}

bool FasterDecoder::GetBestPath(fst::MutableFst<LatticeArc> *fst_out, bool use_final_probs) {
  fst_out->DeleteStates();
  bool is_final = false;
  StateId best_state = fst::kNoStateId;
  const TokenId best = BestToken(&is_final, &best_state);
  if (best < 0) return false;

  // Walk back to the start; each token's cost step splits into the graph
  // part (its arc's weight) and the acoustic rest.
  std::vector<LatticeArc> reversed;
  for (TokenId id = best; id >= 0; id = tokens_[id].prev) {
    const Token &tok = tokens_[id];
    const BaseFloat step = tok.cost - (tok.prev >= 0 ? tokens_[tok.prev].cost : 0.0);
    reversed.emplace_back(tok.ilabel, tok.olabel,
                          LatticeWeight(tok.graph_cost, step - tok.graph_cost), 0);
  }
  reversed.pop_back();  // the entry token carries nothing

  // A linear lattice; arcs without input and output label are folded into
  // the next arc (or the final weight), so every arc left carries a label.
  LatticeWeight pending = LatticeWeight::One();
  StateId state = fst_out->AddState();
  fst_out->SetStart(state);
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
    if (it->ilabel == 0 && it->olabel == 0) {
      pending = fst::Times(pending, it->weight);
      continue;
    }
    LatticeArc arc = *it;
    arc.weight = fst::Times(pending, arc.weight);
    pending = LatticeWeight::One();
    arc.nextstate = fst_out->AddState();
    fst_out->AddArc(state, arc);
    state = arc.nextstate;
  }
  LatticeWeight final_weight = LatticeWeight::One();
  if (is_final && use_final_probs)
    final_weight = LatticeWeight(fst_.Final(best_state).Value(), 0.0);
  fst_out->SetFinal(state, fst::Times(pending, final_weight));
  return true;
}

double FasterDecoder::GetCutoff(const TokenList &list, BaseFloat *adaptive_beam, int32 *best) {
  const double inf = std::numeric_limits<double>::infinity();
  double best_cost = inf;
  *best = -1;
  const bool unlimited =
      config_.max_active == std::numeric_limits<int32>::max() && config_.min_active == 0;
  if (!unlimited) costs_.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const double cost = tokens_[list[i].second].cost;
    if (!unlimited) costs_.push_back(cost);
    if (cost < best_cost) {
      best_cost = cost;
      *best = static_cast<int32>(i);
    }
  }
  const double beam_cutoff = best_cost + config_.beam;
  if (unlimited) {
    *adaptive_beam = config_.beam;
    return beam_cutoff;
  }

  const size_t max_active = static_cast<size_t>(config_.max_active);
  const size_t min_active = static_cast<size_t>(config_.min_active);
  double max_active_cutoff = inf, min_active_cutoff = inf;
  if (costs_.size() > max_active) {
    std::nth_element(costs_.begin(), costs_.begin() + max_active, costs_.end());
    max_active_cutoff = costs_[max_active];
  }
  if (max_active_cutoff < beam_cutoff) {  // too many tokens within the beam
    *adaptive_beam = max_active_cutoff - best_cost + config_.beam_delta;
    return max_active_cutoff;
  }
  if (costs_.size() > min_active) {
    if (min_active == 0) {
      min_active_cutoff = best_cost;
    } else {
      // The min_active-th best cost lies within the beam exactly when more
      // than min_active costs do; only otherwise is its value needed.
      size_t within = 0;
      for (const BaseFloat cost : costs_)
        if (cost <= beam_cutoff && ++within > min_active) break;
      if (within > min_active) {
        *adaptive_beam = config_.beam;
        return beam_cutoff;
      }
      // After the step above the smallest max_active costs come first.
      const auto end = costs_.size() > max_active ? costs_.begin() + max_active : costs_.end();
      std::nth_element(costs_.begin(), costs_.begin() + min_active, end);
      min_active_cutoff = costs_[min_active];
    }
  }
  if (min_active_cutoff > beam_cutoff) {  // too few tokens within the beam
    *adaptive_beam = min_active_cutoff - best_cost + config_.beam_delta;
    return min_active_cutoff;
  }
  *adaptive_beam = config_.beam;
  return beam_cutoff;
}

void FasterDecoder::PossiblyResizeHash(size_t num_toks) {
  const size_t wanted =
      static_cast<size_t>(static_cast<BaseFloat>(num_toks) * config_.hash_ratio);
  if (wanted > toks_.Size()) toks_.SetSize(wanted);
}

double FasterDecoder::ProcessEmitting(DecodableInterface *decodable) {
  const int32 frame = num_frames_decoded_;
  // What a frame interrupted by an exception left behind is dropped.
  prev_toks_.clear();
  queue_.clear();
  MaybeCollect();
  toks_.Clear(&prev_toks_);
  // A new round of remembered scores: each (frame, label) is asked for once.
  ++score_round_;
  score_labels_ = std::min<int32>(decodable->NumIndices(), kMaxRememberedLabel) + 1;
  if (score_labels_ > static_cast<int32>(scores_.size())) scores_.resize(score_labels_);
  BaseFloat adaptive_beam = config_.beam;
  int32 best = -1;
  const double weight_cutoff = GetCutoff(prev_toks_, &adaptive_beam, &best);
  PossiblyResizeHash(prev_toks_.size());

  // The best token's successors give a first bound on the next frame's
  // cutoff, so fewer hopeless tokens are created.
  double next_cutoff = std::numeric_limits<double>::infinity();
  if (best >= 0) {
    const StateId state = prev_toks_[best].first;
    const double tok_cost = tokens_[prev_toks_[best].second].cost;
    for (fst::ArcIterator<fst::Fst<Arc>> aiter(fst_, state); !aiter.Done(); aiter.Next()) {
      const Arc &arc = aiter.Value();
      if (arc.ilabel == 0) continue;
      const BaseFloat ac_cost = AcousticCost(decodable, frame, arc.ilabel);
      const double weight = arc.weight.Value() + tok_cost + ac_cost;
      if (weight + adaptive_beam < next_cutoff) next_cutoff = weight + adaptive_beam;
    }
  }

  for (const auto &entry : prev_toks_) {
    const TokenId tok = entry.second;
    const double tok_cost = tokens_[tok].cost;  // tokens_ may move below
    if (!(tok_cost < weight_cutoff)) continue;
    for (fst::ArcIterator<fst::Fst<Arc>> aiter(fst_, entry.first); !aiter.Done(); aiter.Next()) {
      const Arc &arc = aiter.Value();
      if (arc.ilabel == 0) continue;
      const BaseFloat ac_cost = AcousticCost(decodable, frame, arc.ilabel);
      const double weight = arc.weight.Value() + tok_cost + ac_cost;
      if (weight >= next_cutoff) continue;  // pruned
      const TokenId added = NewToken(weight, arc, tok);
      const auto slot = toks_.Insert(arc.nextstate, added);
      if (weight + adaptive_beam < next_cutoff) next_cutoff = weight + adaptive_beam;
      if (!slot.second) {
        tokens_.pop_back();  // `added` is the last token
        // Nothing refers to a token of this frame yet: the better one takes
        // the held one's place.
        const TokenId held = toks_.At(slot.first).value;
        if (tokens_[held].cost > weight) tokens_[held].Set(weight, arc, tok);
      }
    }
  }
  prev_toks_.clear();
  ++num_frames_decoded_;
  return next_cutoff;
}

void FasterDecoder::ProcessNonemitting(double cutoff) {
  KALDI_ASSERT(queue_.empty());
  // A token left out here could only come back by being replaced by a
  // better one, which queues it again.
  toks_.ForEach([&](Table::Index i) {
    const auto &entry = toks_.At(i);
    if (HasEpsilonArcs(entry.key) && !(tokens_[entry.value].cost > cutoff)) queue_.push_back(i);
  });
  while (!queue_.empty()) {
    const Table::Index slot = queue_.back();
    queue_.pop_back();
    const StateId state = toks_.At(slot).key;
    const TokenId tok = toks_.At(slot).value;
    const double tok_cost = tokens_[tok].cost;
    if (tok_cost > cutoff || !HasEpsilonArcs(state)) continue;
    for (fst::ArcIterator<fst::Fst<Arc>> aiter(fst_, state); !aiter.Done(); aiter.Next()) {
      const Arc &arc = aiter.Value();
      if (arc.ilabel != 0) continue;
      const double cost = tok_cost + arc.weight.Value();
      if (cost > cutoff) continue;
      const TokenId added = NewToken(cost, arc, tok);
      const auto found = toks_.Insert(arc.nextstate, added);
      if (!found.second) {
        // The token replaced may have successors already, so it stays.
        TokenId &held = toks_.At(found.first).value;
        if (!(tokens_[held].cost > cost)) {
          tokens_.pop_back();  // `added` is the last token
          continue;
        }
        held = added;
      }
      queue_.push_back(found.first);
    }
  }
}

bool FasterDecoder::LearnEpsilonArcs(StateId state) {
  if (static_cast<size_t>(state) >= epsilon_arcs_.size())
    epsilon_arcs_.resize(static_cast<size_t>(state) + 1, -1);
  signed char &known = epsilon_arcs_[state];
  known = 0;
  for (fst::ArcIterator<fst::Fst<Arc>> aiter(fst_, state); !aiter.Done(); aiter.Next())
    if (aiter.Value().ilabel == 0) known = 1;
  return known == 1;
}

}  // namespace kaldi
