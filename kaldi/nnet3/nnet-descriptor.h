// Descriptors: the expressions on a node's input line that say which node
// outputs, at which times, make up the input ("Append(Offset(input, -1),
// input, Round(stats, 9))"). A descriptor is an Append of parts laid side
// by side; each part sums terms (node, time, scale) and constants.
//
// Computability follows the toolkit: a node term needs that node at that
// time; Sum needs all its operands; IfDefined(x) is always computable and
// adds x only when x is; Failover(a, b) is a if a is computable, else b;
// Const is always computable.
#ifndef KALDI_NNET3_NNET_DESCRIPTOR_H_
#define KALDI_NNET3_NNET_DESCRIPTOR_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/kaldi-types.h"

namespace kaldi {
namespace nnet3 {

// One contribution to a part at some output time: scale * node(time), or the
// constant scale when node is -1.
struct DescriptorTerm {
  int32 node;
  int32 time;
  BaseFloat scale;
};

// One expression of the descriptor grammar.
class DescriptorExpr {
 public:
  enum Kind {
    kNode, kOffset, kRound, kReplaceIndex, kSwitch, kScale, kConst, kSum, kIfDefined,
    kFailover, kAppend
  };
  Kind kind = kNode;
  int32 node = -1;          // kNode
  int32 t_offset = 0;       // kOffset
  int32 x_offset = 0;       // kOffset (the x index is always 0 here)
  int32 modulus = 1;        // kRound
  bool replace_t = true;    // kReplaceIndex: t (true) or x
  int32 value = 0;          // kReplaceIndex
  BaseFloat scale = 1.0f;   // kScale; kConst: the value
  int32 dim = 0;            // kConst
  std::vector<std::unique_ptr<DescriptorExpr>> children;

  DescriptorExpr() = default;
  DescriptorExpr(const DescriptorExpr &other);
  DescriptorExpr &operator=(const DescriptorExpr &) = delete;
};

class Descriptor {
 public:
  typedef std::function<bool(int32 node, int32 time)> ComputablePredicate;

  Descriptor() = default;
  Descriptor(const Descriptor &other);
  Descriptor &operator=(const Descriptor &other);

  // Parses text such as "Append(Offset(input, -1), input)". node_index maps a
  // name to its node (-1 when there is none). Throws on a syntax error or an
  // unknown name.
  void Parse(const std::string &text, const std::function<int32(const std::string &)> &node_index);
  // The text form, with node names from node_name.
  std::string Text(const std::function<std::string(int32)> &node_name) const;

  int32 NumParts() const { return static_cast<int32>(parts_.size()); }
  // Dimension of each part and of the whole, given each node's output
  // dimension. Throws when the operands of a sum disagree.
  int32 Dim(const std::function<int32(int32)> &node_dim) const;
  int32 PartDim(int32 part, const std::function<int32(int32)> &node_dim) const;

  // Every (node, time) the descriptor could read at time t, computable or not.
  void GetDependencies(int32 t, std::vector<std::pair<int32, int32>> *deps) const;
  // Whether the descriptor is computable at time t; if so, the terms of each
  // part (terms may be NULL).
  bool IsComputable(int32 t, const ComputablePredicate &computable,
                    std::vector<std::vector<DescriptorTerm>> *terms) const;

  // Time period over which the descriptor's structure repeats (Round, Switch).
  int32 Modulus() const;
  // Every node the descriptor mentions.
  void GetNodes(std::vector<int32> *nodes) const;
  // Replaces references to node from by node to.
  void ReplaceNode(int32 from, int32 to);
  // True when pred holds for every part's expression.
  bool AllParts(const std::function<bool(const DescriptorExpr &)> &pred) const {
    for (const auto &p : parts_)
      if (!pred(*p)) return false;
    return true;
  }
  // The single node and whether the descriptor is just that node at time t.
  bool IsSimpleNode(int32 *node) const;

 private:
  std::vector<std::unique_ptr<DescriptorExpr>> parts_;
};

// Euclidean modulo and rounding down that also hold for negative t.
int32 DescriptorModulo(int32 t, int32 m);
int32 RoundDownTime(int32 t, int32 m);

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_DESCRIPTOR_H_
