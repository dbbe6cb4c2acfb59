/*
 * Measures, prepares and simplifies whole networks, and reports on them. Context is found by
 * experiment: a window of input is requested at every shift and the computable outputs are
 * counted. Collapsing edits the network's config lines and component list and rebuilds it after
 * each merge, so node and component numbers taken before a merge are stale after it. The chunking
 * test depends on batch-norm already being in test mode, so the test-mode setters belong before
 * it.
 */
#include "nnet3/nnet-utils.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include "base/kaldi-error.h"
#include "nnet3/nnet-compile.h"
#include "nnet3/nnet-general-component.h"
#include "nnet3/nnet-normalize-component.h"
#include "nnet3/nnet-simple-component.h"

namespace kaldi {
namespace nnet3 {

// The index tests come before the node lookups because a missing name gives a negative index. A
// second input is tolerated only if it is called ivector; any other extra input makes the count
// fail.
bool IsSimpleNnet(const Nnet &nnet) {
  int32 in = nnet.GetNodeIndex("input"), out = nnet.GetNodeIndex("output");
  if (in < 0 || !nnet.IsInputNode(in) || out < 0 || !nnet.IsOutputNode(out)) return false;
  int32 num_inputs = 0;
  for (int32 n = 0; n < nnet.NumNodes(); n++)
    if (nnet.IsInputNode(n)) num_inputs++;
  int32 iv = nnet.GetNodeIndex("ivector");
  return num_inputs == 1 || (num_inputs == 2 && iv >= 0 && nnet.IsInputNode(iv));
}

// Context for inputs starting at input_start: request the same frames at the
// output and see which are computable. False when no run of computable
// outputs lies inside the window.
static bool ContextForShift(const Nnet &nnet, int32 input_start, int32 window,
                            int32 *left_context, int32 *right_context) {
  SegmentRequest req;
  req.input_begin = input_start;
  req.input_end = input_start + window;
  req.output_begin = input_start;
  req.output_end = input_start + window;
  // The i-vector times start one modulus before the window, so that a time rounded down by less
  // than one modulus is still among those offered.
  if (nnet.GetNodeIndex("ivector") >= 0)
    for (int32 t = input_start - nnet.Modulus(); t < input_start + window; t++)
      req.ivector_times.push_back(t);
  std::vector<bool> ok;
  EvaluateComputability(nnet, req, &ok);
  // Only the first run of computable outputs is measured. With a window of 40 and outputs 5 to 36
  // computable, first_ok is 5 and first_not_ok is 37, which gives a left context of 5 and a right
  // context of 3.
  auto first = std::find(ok.begin(), ok.end(), true);
  int32 first_ok = static_cast<int32>(first - ok.begin());
  int32 first_not_ok = static_cast<int32>(std::find(first, ok.end(), false) - ok.begin());
  // When nothing is computable, first is the end of the list and first_ok equals the window, so
  // the two outputs are left unset.
  if (first_ok == window || first_not_ok <= first_ok) return false;
  *left_context = first_ok;
  *right_context = window - first_not_ok;
  return true;
}

// Each window must work at every shift or the next larger one is tried: 40, 80, 160, 320 and 640
// frames, then an error. A network whose context leaves no computable output in 640 frames
// therefore fails here.
void ComputeSimpleNnetContext(const Nnet &nnet, int32 *left_context, int32 *right_context) {
  if (!IsSimpleNnet(nnet))
    KALDI_ERR << "The network is not a simple network with input 'input' and output 'output'";
  const int32 modulus = nnet.Modulus();
  // Every shift within one period is tried; real networks have small ones.
  if (modulus > 1000) KALDI_ERR << "The network's time modulus " << modulus << " is too large";
  for (int32 window = 40; window < 800; window *= 2) {
    // Shifts run from 0 to the modulus inclusive, hence the extra entry.
    std::vector<int32> left(modulus + 1), right(modulus + 1);
    bool ok = true;
    for (int32 s = 0; s <= modulus && ok; s++) ok = ContextForShift(nnet, s, window, &left[s], &right[s]);
    // The shift loop stops at the first failure and leaves later entries at zero, so this skip
    // keeps a partial result away from the maxima below. If two shifts need 5 and 7 frames on the
    // left, the answer is 7, which is enough for both.
    if (!ok) continue;
    *left_context = *std::max_element(left.begin(), left.end());
    *right_context = *std::max_element(right.begin(), right.end());
    return;
  }
  KALDI_ERR << "Failure in ComputeSimpleNnetContext (perhaps not a simple nnet?)";
}

void SetBatchnormTestMode(bool test_mode, Nnet *nnet) {
  for (int32 c = 0; c < nnet->NumComponents(); c++) {
    BatchNormComponent *bn = dynamic_cast<BatchNormComponent *>(nnet->GetComponent(c));
    if (bn == NULL) continue;
    // An error is raised again with the component's name added, since the component itself does
    // not know it. Components earlier in the list have already been switched by then.
    try {
      bn->SetTestMode(test_mode);
    } catch (const KaldiFatalError &e) {
      KALDI_ERR << "Component " << nnet->GetComponentName(c) << ": " << e.what();
    }
  }
}

void SetDropoutTestMode(bool test_mode, Nnet *nnet) {
  for (int32 c = 0; c < nnet->NumComponents(); c++) {
    Component *comp = nnet->GetComponent(c);
    if (auto *d = dynamic_cast<DropoutComponent *>(comp)) d->SetTestMode(test_mode);
    if (auto *d = dynamic_cast<GeneralDropoutComponent *>(comp)) d->SetTestMode(test_mode);
    if (auto *d = dynamic_cast<DropoutMaskComponent *>(comp)) d->SetTestMode(test_mode);
  }
}

namespace {

// Linear part and bias of the layers that may be folded into a following
// affine layer: affine (also natural-gradient) and fixed-affine layers that
// do not reduce the dimension (folding those would make the next product
// larger, so the toolkit leaves them).
bool GetFoldableParams(const Component *c, const Matrix<BaseFloat> **linear,
                       const Vector<BaseFloat> **bias) {
  // The returned pointers refer to matrices inside the component, so they are usable only while it
  // exists.
  if (auto *a = dynamic_cast<const AffineComponent *>(c)) {
    *linear = &a->LinearParams();
    *bias = &a->BiasParams();
  } else if (auto *a = dynamic_cast<const FixedAffineComponent *>(c)) {
    *linear = &a->LinearParams();
    *bias = &a->BiasParams();
  } else {
    return false;
  }
  // The matrix is output by input, so a layer from 100 to 200 dimensions qualifies and one from
  // 200 to 100 does not; equal sizes qualify. On a false result here the pointers have still been
  // set, so callers must go by the return value.
  return (*linear)->NumCols() <= (*linear)->NumRows();
}

// How many places read node n (descriptors of all nodes, dim-range nodes).
int32 NumReaders(const Nnet &nnet, int32 n) {
  int32 count = 0;
  std::vector<int32> refs;
  for (int32 m = 0; m < nnet.NumNodes(); m++) {
    const NetworkNode &node = nnet.GetNode(m);
    if (node.node_type == kDescriptor) {
      node.descriptor.GetNodes(&refs);
      // Each mention counts, so a node listed twice by one descriptor has two readers and is not
      // folded away.
      count += static_cast<int32>(std::count(refs.begin(), refs.end(), n));
    } else if (node.node_type == kDimRange && node.node_index == n) {
      count++;
    }
  }
  return count;
}

// Several nodes may share one component. Replacing a shared component would change the other nodes
// too, so a merge requires a count of one.
int32 NumUses(const Nnet &nnet, int32 component) {
  int32 count = 0;
  for (int32 m = 0; m < nnet.NumNodes(); m++)
    if (nnet.IsComponentNode(m) && nnet.GetNode(m).component_index == component) count++;
  return count;
}

// Tries one merge of the component at node n2 with the one feeding it;
// returns true when the network changed.
bool TryCollapseAt(const CollapseModelConfig &config, int32 n2, Nnet *nnet) {
  const NetworkNode &node2 = nnet->GetNode(n2);
  int32 n1;
  // The node's node_index leads to its input descriptor, which must be a bare reference to one
  // node; that node becomes n1.
  if (!nnet->GetNode(node2.node_index).descriptor.IsSimpleNode(&n1)) return false;
  // Node n1 is about to disappear, so nothing but n2 may read it.
  if (!nnet->IsComponentNode(n1) || NumReaders(*nnet, n1) != 1) return false;
  const int32 c1 = nnet->GetNode(n1).component_index, c2 = node2.component_index;
  if (c1 == c2 || NumUses(*nnet, c1) != 1 || NumUses(*nnet, c2) != 1) return false;
  const Component *comp1 = nnet->GetComponent(c1), *comp2 = nnet->GetComponent(c2);
  std::unique_ptr<AffineComponent> merged;
  const Matrix<BaseFloat> *w1;
  const Vector<BaseFloat> *b1;
  auto *affine1 = dynamic_cast<const AffineComponent *>(comp1);
  auto *affine2 = dynamic_cast<const AffineComponent *>(comp2);
  auto *scale2 = dynamic_cast<const FixedScaleComponent *>(comp2);
  if (config.collapse_affine && affine2 != NULL && GetFoldableParams(comp1, &w1, &b1)) {
    // W = W2 W1, b = W2 b1 + b2, as a plain affine layer.
    Matrix<BaseFloat> linear(affine2->OutputDim(), w1->NumCols());
    // The product is W2 times W1, in that order, because W1 is applied to the input first. In one
    // dimension, W1 = 2, b1 = 1, W2 = 3 and b2 = 4 give W = 6 and b = 7.
    linear.AddMatMat(1.0f, affine2->LinearParams(), kNoTrans, *w1, kNoTrans, 0.0f);
    Vector<BaseFloat> bias(affine2->BiasParams());
    bias.AddMatVec(1.0f, affine2->LinearParams(), kNoTrans, *b1, 1.0f);
    merged.reset(new AffineComponent());
    merged->SetParams(bias, linear);
  } else if (config.collapse_scale && affine1 != NULL && scale2 != NULL &&
             affine1->OutputDim() == scale2->InputDim()) {
    // The scales multiply the rows; the layer keeps its kind and settings.
    Matrix<BaseFloat> linear(affine1->LinearParams());
    Vector<BaseFloat> bias(affine1->BiasParams());
    // Row i of the weights and element i of the bias take the same scale, since both feed output
    // i. Weight 3 and bias 1 under scale 2 become 6 and 2.
    linear.MulRowsVec(scale2->Scales());
    bias.MulElements(scale2->Scales());
    merged.reset(static_cast<AffineComponent *>(affine1->Copy()));
    merged->SetParams(bias, linear);
  } else {
    return false;
  }
  const std::string merged_name = nnet->GetComponentName(c1) + "." + nnet->GetComponentName(c2);

  // New config: node n1 disappears, node n2 reads n1's input through the
  // merged component.
  auto name_of = [nnet](int32 m) { return nnet->GetNodeName(m); };
  // The descriptor is written with node names, not numbers, so it stays valid once removing n1
  // shifts the numbering.
  const std::string n1_input = nnet->GetNode(nnet->GetNode(n1).node_index).descriptor.Text(name_of);
  std::vector<std::string> lines;
  nnet->GetConfigLines(&lines);
  std::vector<std::string> new_lines;
  // The trailing space keeps a node called a1 from also matching a10. The match relies on
  // GetConfigLines printing component nodes in exactly this form.
  const std::string n1_prefix = "component-node name=" + nnet->GetNodeName(n1) + " ";
  const std::string n2_prefix = "component-node name=" + nnet->GetNodeName(n2) + " ";
  for (const std::string &l : lines) {
    if (l.compare(0, n1_prefix.size(), n1_prefix) == 0) continue;
    // Node n2 keeps its name, so the descriptors that read it need no change.
    if (l.compare(0, n2_prefix.size(), n2_prefix) == 0) {
      new_lines.push_back(n2_prefix + "component=" + merged_name + " input=" + n1_input);
      continue;
    }
    new_lines.push_back(l);
  }
  std::vector<std::string> names;
  std::vector<std::unique_ptr<Component>> comps;
  // Names and components must stay parallel: c1 is dropped, the merged layer takes the place of
  // c2, and the rest are copied. The release hands over ownership and happens once, as c2 is met
  // once.
  for (int32 c = 0; c < nnet->NumComponents(); c++) {
    if (c == c1) continue;
    if (c == c2) {
      names.push_back(merged_name);
      comps.emplace_back(merged.release());
      continue;
    }
    names.push_back(nnet->GetComponentName(c));
    comps.emplace_back(nnet->GetComponent(c)->Copy());
  }
  nnet->Rebuild(new_lines, names, &comps);
  return true;
}

}  // namespace

// The scan restarts from node 0 after each merge because the numbering has changed. Chains fold
// step by step: layers a, b and c can become a.b and then a.b.c. It ends because each merge
// removes a component.
void CollapseModel(const CollapseModelConfig &config, Nnet *nnet) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (int32 n = 0; n < nnet->NumNodes() && !changed; n++)
      if (nnet->IsComponentNode(n)) changed = TryCollapseAt(config, n, nnet);
  }
}

namespace {

// The refused kinds either choose by which inputs are present or swap in a fixed index, so what
// they read is not a constant window around the output. Other kinds pass only if all their
// children do, which finds a refused kind at any depth.
bool ExprIsFixedWindow(const DescriptorExpr &e) {
  switch (e.kind) {
    case DescriptorExpr::kIfDefined:
    case DescriptorExpr::kFailover:
    case DescriptorExpr::kReplaceIndex: return false;
    default: break;
  }
  for (const auto &c : e.children)
    if (!ExprIsFixedWindow(*c)) return false;
  return true;
}

}  // namespace

bool IsChunkingInvariant(const Nnet &nnet) {
  for (int32 n = 0; n < nnet.NumNodes(); n++) {
    const NetworkNode &node = nnet.GetNode(n);
    if (node.node_type == kDescriptor) {
      if (!node.descriptor.AllParts(ExprIsFixedWindow)) return false;
    } else if (node.node_type == kComponent) {
      const Component *c = nnet.GetComponent(node.component_index);
      // TDNN layers are let through by type name because their offsets are fixed. Any other
      // component that is not frame-wise is refused, even if its window happens to be fixed.
      if (!c->IsFrameWise() && c->Type() != "TdnnComponent") return false;
      // Outside test mode batch-norm uses the statistics of the chunk, so its output would change
      // with the chunk size.
      if (auto *bn = dynamic_cast<const BatchNormComponent *>(c))
        if (!bn->TestMode()) return false;
    }
  }
  return !NnetHasRecurrence(nnet);
}

int32 NumParameters(const Nnet &nnet) {
  int32 ans = 0;
  // The sum runs over components, not nodes, so one shared by two nodes is counted once.
  for (int32 c = 0; c < nnet.NumComponents(); c++) ans += nnet.GetComponent(c)->NumParameters();
  return ans;
}

std::string NnetInfo(const Nnet &nnet) {
  std::ostringstream os;
  // The context lines are left out for other networks because ComputeSimpleNnetContext raises an
  // error on them. It can also fail on a simple network, and then no summary is returned.
  if (IsSimpleNnet(nnet)) {
    int32 left, right;
    ComputeSimpleNnetContext(nnet, &left, &right);
    os << "left-context: " << left << "\n" << "right-context: " << right << "\n";
  }
  os << "num-parameters: " << NumParameters(nnet) << "\n";
  os << "modulus: " << nnet.Modulus() << "\n";
  std::vector<std::string> lines;
  nnet.GetConfigLines(&lines);
  for (const auto &l : lines) os << l << "\n";
  for (int32 c = 0; c < nnet.NumComponents(); c++)
    os << "component name=" << nnet.GetComponentName(c)
       << " type=" << nnet.GetComponent(c)->Info() << "\n";
  return os.str();
}

}  // namespace nnet3
}  // namespace kaldi
