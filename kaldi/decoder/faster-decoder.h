// Viterbi beam search over a decoding graph, frame by frame, with scores
// taken from a decodable object: the toolkit's FasterDecoder.
#ifndef KALDI_DECODER_FASTER_DECODER_H_
#define KALDI_DECODER_FASTER_DECODER_H_

#include <limits>
#include <utility>
#include <vector>

#include <fst/fstlib.h>

#include "base/kaldi-types.h"
#include "decoder/token-hash.h"
#include "fstext/kaldi-lattice.h"
#include "itf/decodable-itf.h"

namespace kaldi {

struct FasterDecoderOptions {
  BaseFloat beam = 16.0;  // cost window kept around the best token
  int32 max_active = std::numeric_limits<int32>::max();  // tokens kept at most
  int32 min_active = 20;     // tokens kept at least (no pruning below this)
  BaseFloat beam_delta = 0.5;  // added to the beam when max/min active decide it
  BaseFloat hash_ratio = 2.0;  // token table buckets per active token

  // opts is any options parser with Register(name, pointer, help).
  template <class OptionsItf>
  void Register(OptionsItf *opts, bool full) {
    opts->Register("beam", &beam, "Decoding beam.  Larger->slower, more accurate.");
    opts->Register("max-active", &max_active,
                   "Decoder max active states.  Larger->slower; more accurate");
    opts->Register("min-active", &min_active,
                   "Decoder min active states (don't prune if #active less than this).");
    if (full) {
      opts->Register("beam-delta", &beam_delta, "Increment used in decoder [obscure setting]");
      opts->Register("hash-ratio", &hash_ratio,
                     "Setting used in decoder to control hash behavior");
    }
  }
};

// The graph must outlive the decoder. Graph input labels index the
// decodable's scores (1-based); label 0 marks an arc that consumes no frame.
// One thread at a time.
class FasterDecoder {
 public:
  typedef fst::StdArc Arc;
  typedef Arc::Label Label;
  typedef Arc::StateId StateId;
  typedef Arc::Weight Weight;

  // Throws KaldiFatalError for options out of range.
  FasterDecoder(const fst::Fst<fst::StdArc> &fst, const FasterDecoderOptions &config);
  ~FasterDecoder();

  FasterDecoder(const FasterDecoder &) = delete;
  FasterDecoder &operator=(const FasterDecoder &) = delete;

  void SetOptions(const FasterDecoderOptions &config) { config_ = config; }

  // InitDecoding, then every frame the decodable has ready.
  void Decode(DecodableInterface *decodable);

  // Starts a new search at the graph's start state (following its epsilon arcs).
  void InitDecoding();

  // Decodes the frames the decodable has ready, at most max_num_frames of them
  // when that is 0 or more.
  void AdvanceDecoding(DecodableInterface *decodable, int32 max_num_frames = -1);

  int32 NumFramesDecoded() const { return num_frames_decoded_; }

  // True when a token of the current frame sits on a final state.
  bool ReachedFinal() const;

  // Writes the best path as a linear lattice (graph and acoustic costs on its
  // arcs). When a final state was reached only final states compete, ranked
  // with their final costs; otherwise every active token counts as final.
  // use_final_probs puts the final cost on the path's end. False (and
  // fst_out empty) when no token is active.
  bool GetBestPath(fst::MutableFst<LatticeArc> *fst_out, bool use_final_probs = true);

  // The input labels (epsilons left out) of the path GetBestPath gives, read
  // straight from the search without building a lattice: one per decoded
  // frame, or only the last max_labels of them when that is 0 or more (the
  // cost is that of the labels read). False (and no labels) when no token
  // is active.
  bool GetBestPathInputLabels(std::vector<int32> *ilabels, int32 max_labels = -1) const;

 private:
  // One hypothesis: the arc that led here and the hypothesis before it, as
  // a position in tokens_ (-1 for the entry token). Hypotheses share their
  // history; what no active token reaches any more is dropped in bulk by
  // Collect instead of one predecessor at a time.
  // The arc's destination is the state the token is filed under, so it is
  // not kept.
  struct Token {
    double cost;  // total cost (graph + acoustic) from the start
    int32 prev;
    Label ilabel;
    Label olabel;
    BaseFloat graph_cost;  // the arc's weight
    // Fields are written one by one: a whole temporary copied in would be
    // read back before its parts have left the store buffer.
    Token(double c, const Arc &a, int32 p) { Set(c, a, p); }
    void Set(double c, const Arc &a, int32 p) {
      cost = c;
      prev = p;
      ilabel = a.ilabel;
      olabel = a.olabel;
      graph_cost = a.weight.Value();
    }
  };
  // A score asked of the decodable in this frame (when round is current).
  struct Score {
    BaseFloat cost = 0;  // minus the log-likelihood
    uint64 round = 0;
  };
  typedef int32 TokenId;

  // True when a is worse than b.
  static bool Worse(const Token &a, const Token &b) { return a.cost > b.cost; }
  // The token GetBestPath traces back from and its state; -1 when none is
  // active.
  TokenId BestToken(bool *is_final, StateId *state) const;
  TokenId NewToken(double cost, const Arc &arc, TokenId prev);
  // Minus the decodable's log-likelihood, asked once per frame and label.
  BaseFloat AcousticCost(DecodableInterface *decodable, int32 frame, Label label);

  typedef TokenHash<StateId, TokenId> Table;
  typedef std::vector<std::pair<StateId, TokenId>> TokenList;

  // Pruning threshold for the tokens of `list`; writes the beam that later
  // steps of this frame use and the best entry's position (or -1).
  double GetCutoff(const TokenList &list, BaseFloat *adaptive_beam, int32 *best);
  void PossiblyResizeHash(size_t num_toks);
  // Decodes one frame over emitting arcs; returns the cutoff for the epsilon
  // arcs that follow.
  double ProcessEmitting(DecodableInterface *decodable);
  void ProcessNonemitting(double cutoff);
  // True when `state` has an arc without input label; learnt once per state.
  bool HasEpsilonArcs(StateId state) {
    const size_t i = static_cast<size_t>(state);
    if (i < epsilon_arcs_.size() && epsilon_arcs_[i] >= 0) return epsilon_arcs_[i] == 1;
    return LearnEpsilonArcs(state);
  }
  bool LearnEpsilonArcs(StateId state);
  // Keeps only the tokens the active ones reach, in their order, once
  // enough have been added since the last time.
  void MaybeCollect();
  void Collect();
  void ClearToks();

  const fst::Fst<fst::StdArc> &fst_;
  FasterDecoderOptions config_;
  std::vector<signed char> epsilon_arcs_;  // per state: -1 unknown, 0 no, 1 yes
  Table toks_;
  TokenList prev_toks_;
  std::vector<Table::Index> queue_;
  std::vector<BaseFloat> costs_;
  // Every token in order of creation: a predecessor always comes first.
  std::vector<Token> tokens_;
  std::vector<TokenId> remap_;  // Collect's marks, then new positions
  size_t collect_at_;           // tokens_ size that triggers the next Collect
  std::vector<Score> scores_;   // by label
  int32 score_labels_ = 0;      // labels below this are remembered
  uint64 score_round_ = 0;      // one per ProcessEmitting
  int32 num_frames_decoded_;
};

}  // namespace kaldi

#endif  // KALDI_DECODER_FASTER_DECODER_H_
