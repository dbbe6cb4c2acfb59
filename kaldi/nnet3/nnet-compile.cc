/*
 * Turns a request for output frames into an ordered list of steps that compute them. Starting from
 * the requested outputs, it walks back through the network to find the (node, time) values they
 * may depend on, decides which of these can be computed, and keeps those the outputs really use.
 * The kept values are then grouped by node into steps, with what a step reads placed before it;
 * loops in the network are unrolled into waves over time. A state from an earlier segment names
 * values that already exist, which are then read rather than computed again. CompileSegment runs
 * the whole chain, while the other entry points stop part way or look only at the node graph.
 */
#include "nnet3/nnet-compile.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "base/kaldi-error.h"

namespace kaldi {
namespace nnet3 {

// Lexicographic order over the fields, with ivector_times compared as a whole vector. Equality is
// derived from this order, so a field left out here would make requests that differ only in that
// field compare equal.
bool SegmentRequest::operator<(const SegmentRequest &o) const {
  if (input_begin != o.input_begin) return input_begin < o.input_begin;
  if (input_end != o.input_end) return input_end < o.input_end;
  if (output_begin != o.output_begin) return output_begin < o.output_begin;
  if (output_end != o.output_end) return output_end < o.output_end;
  if (output_step != o.output_step) return output_step < o.output_step;
  return ivector_times < o.ivector_times;
}

bool SegmentRequest::operator==(const SegmentRequest &o) const {
  return !(*this < o) && !(o < *this);
}

int32 RowGather::Dim() const {
  int32 d = 0;
  for (int32 x : part_dims) d += x;
  return d;
}

namespace {

// Computable() accepts only kComputable, so a value still at kUnknown reads as not computable.
// That is why statuses have to be filled in dependencies first.
enum Status : int8_t { kUnknown = 0, kComputable = 1, kNotComputable = 2 };

// Values more than this many frames outside the supplied input are taken as
// not computable without looking further (it bounds recurrences).
const int32 kTimeMargin = 600;

// Packs the node into the high 32 bits and the time into the low 32. The cast to uint32_t stops a
// negative time from sign-extending over the node: node 2 at time -1 becomes 0x00000002FFFFFFFF.
inline int64_t Key(int32 node, int32 t) {
  return (static_cast<int64_t>(node) << 32) | static_cast<uint32_t>(t);
}

// Works on one request and is used once: Analyse, then MarkRequired, then ComputeReach or
// BuildPlan. Each (node, time) pair met gets a dense id, which indexes cindexes_ and the parallel
// vectors existing_, provided_, required_ and status_. The network and the state are held by
// reference and pointer and must outlive this object; the request is copied.
class SegmentCompiler {
 public:
  SegmentCompiler(const Nnet &nnet, const SegmentRequest &request, const SegmentState *state)
      : nnet_(nnet), request_(request), state_(state) {
    input_node_ = nnet.GetNodeIndex("input");
    ivector_node_ = nnet.GetNodeIndex("ivector");
    output_node_ = nnet.GetNodeIndex("output");
    if (input_node_ < 0 || !nnet.IsInputNode(input_node_))
      KALDI_ERR << "The network has no input node named 'input'";
    if (output_node_ < 0 || !nnet.IsOutputNode(output_node_))
      KALDI_ERR << "The network has no output node named 'output'";
    // With input frames [-10, 60) and output frames [0, 50) the limits become -610 and 660. Both
    // limits are themselves still examined.
    lo_ = std::min(request.input_begin, request.output_begin) - kTimeMargin;
    hi_ = std::max(request.input_end, request.output_end) + kTimeMargin;
  }

  // Finds every value the outputs could depend on and whether it is
  // computable.
  void Analyse() {
    // Ids are pushed in time order, so output_ids_[i] belongs to frame output_begin + i *
    // output_step, which the error message in MarkRequired relies on.
    for (int32 t = request_.output_begin; t < request_.output_end; t += request_.output_step)
      output_ids_.push_back(GetId(output_node_, t));
    Discover();
    ComputeStatus();
  }

  bool OutputComputable(int32 i) const { return status_[output_ids_[i]] == kComputable; }

  // Marks what the outputs need; throws unless every output is computable.
  void MarkRequired() {
    required_.assign(cindexes_.size(), 0);
    for (size_t i = 0; i < output_ids_.size(); i++) {
      if (status_[output_ids_[i]] != kComputable)
        KALDI_ERR << "Network output at frame "
                  << (request_.output_begin + static_cast<int32>(i) * request_.output_step)
                  << " is not computable from input frames [" << request_.input_begin << ", "
                  << request_.input_end << ")";
      required_[output_ids_[i]] = 1;
    }
    std::vector<std::pair<int32, int32>> used;
    // order_ lists a value after everything it depends on, so going backwards meets each reader
    // before what it reads and a single pass carries the marks all the way down. Existing and
    // provided values are marked but not followed, as nothing behind them needs computing.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
      int32 id = *it;
      if (!required_[id] || existing_[id] || provided_[id]) continue;
      UsedDependencies(id, &used);
      for (const auto &d : used) required_[ids_.at(Key(d.first, d.second))] = 1;
    }
  }

  // Gives for each node how many frames before output_begin its earliest required value lies,
  // never less than 0. With output_begin 0 and values required at -13 and 5, the candidates are 13
  // and -5 and the reach is 13.
  void ComputeReach(std::vector<int32> *reach) const {
    reach->assign(nnet_.NumNodes(), 0);
    for (size_t id = 0; id < cindexes_.size(); id++) {
      if (!required_[id]) continue;
      int32 back = request_.output_begin - cindexes_[id].second;
      int32 &r = (*reach)[cindexes_[id].first];
      r = std::max(r, back);
    }
  }

  std::shared_ptr<SegmentPlan> BuildPlan(SegmentState *new_state);

 private:
  // Returns the id of a pair, adding it if new. Growing cindexes_ here is what feeds the loop in
  // Discover.
  int32 GetId(int32 node, int32 t) {
    auto it = ids_.find(Key(node, t));
    if (it != ids_.end()) return it->second;
    int32 id = static_cast<int32>(cindexes_.size());
    ids_.emplace(Key(node, t), id);
    cindexes_.emplace_back(node, t);
    return id;
  }

  // Only these nodes have values of their own in a state. Dim-range nodes are views of them, and
  // descriptors are evaluated as part of the step that reads them.
  bool IsStoredNode(int32 n) const {
    return nnet_.IsInputNode(n) || nnet_.IsComponentNode(n);
  }

  // A state with fewer nodes than the network, or no state, simply holds nothing for the node.
  bool InState(int32 node, int32 t) const {
    return state_ != NULL && node < static_cast<int32>(state_->size()) &&
           (*state_)[node].count(t) != 0;
  }

  bool Provided(int32 node, int32 t) const {
    if (node == input_node_) return t >= request_.input_begin && t < request_.input_end;
    if (node == ivector_node_)
      return std::find(request_.ivector_times.begin(), request_.ivector_times.end(), t) !=
             request_.ivector_times.end();
    return false;
  }

  // Lists everything the value might read, computable or not, since statuses are not known yet.
  // UsedDependencies later narrows this to what is really read.
  void DesiredDependencies(int32 id, std::vector<std::pair<int32, int32>> *deps) {
    deps->clear();
    const int32 node = cindexes_[id].first, t = cindexes_[id].second;
    const NetworkNode &nn = nnet_.GetNode(node);
    switch (nn.node_type) {
      case kDescriptor: nn.descriptor.GetDependencies(t, deps); break;
      case kComponent: {
        const Component *c = nnet_.GetComponent(nn.component_index);
        if (!c->OutputTimeAllowed(t)) break;
        c->GetInputTimes(t, &times_);
        for (int32 s : times_) deps->emplace_back(nn.node_index, s);
        break;
      }
      case kDimRange: deps->emplace_back(nn.node_index, t); break;
      default: break;
    }
  }

  // A worklist: the bound is evaluated again on each turn, as GetId appends newly met pairs while
  // the loop runs. The dependencies of an id end up in deps_ from dep_begin_[id] up to
  // dep_begin_[id + 1].
  void Discover() {
    std::vector<std::pair<int32, int32>> deps;
    for (size_t id = 0; id < cindexes_.size(); id++) {
      const int32 node = cindexes_[id].first, t = cindexes_[id].second;
      // Pushed before the continue below, so that leaves get an entry too, with an empty range.
      // Without it the offsets of all later ids would shift.
      dep_begin_.push_back(static_cast<int32>(deps_.size()));
      bool existing = IsStoredNode(node) && InState(node, t);
      bool provided = !existing && nnet_.IsInputNode(node) && Provided(node, t);
      existing_.push_back(existing);
      provided_.push_back(provided);
      if (existing || nnet_.IsInputNode(node) || t < lo_ || t > hi_) continue;
      DesiredDependencies(static_cast<int32>(id), &deps);
      for (const auto &d : deps) deps_.push_back(GetId(d.first, d.second));
    }
    // The closing entry gives the last id an end to its range.
    dep_begin_.push_back(static_cast<int32>(deps_.size()));
  }

  bool Computable(int32 node, int32 t) const {
    auto it = ids_.find(Key(node, t));
    return it != ids_.end() && status_[it->second] == kComputable;
  }

  // Expects the statuses of all dependencies to be final, which ComputeStatus ensures by calling
  // it only when they are done.
  Status ComputeOne(int32 id) {
    const int32 node = cindexes_[id].first, t = cindexes_[id].second;
    if (existing_[id] || provided_[id]) return kComputable;
    const NetworkNode &nn = nnet_.GetNode(node);
    if (nn.node_type == kInput || t < lo_ || t > hi_) return kNotComputable;
    auto pred = [this](int32 n, int32 s) { return Computable(n, s); };
    switch (nn.node_type) {
      case kDescriptor:
        return nn.descriptor.IsComputable(t, pred, NULL) ? kComputable : kNotComputable;
      case kDimRange: return Computable(nn.node_index, t) ? kComputable : kNotComputable;
      case kComponent: {
        const Component *c = nnet_.GetComponent(nn.component_index);
        if (!c->OutputTimeAllowed(t)) return kNotComputable;
        c->GetInputTimes(t, &times_);
        // If the component names no input times, the result is computable under kAllInputTimes and
        // not computable otherwise.
        bool any = false, all = true;
        for (int32 s : times_) {
          bool ok = Computable(nn.node_index, s);
          any = any || ok;
          all = all && ok;
        }
        bool rule_all = c->ComputabilityRule() == kAllInputTimes;
        return (rule_all ? all : any) ? kComputable : kNotComputable;
      }
      default: return kNotComputable;
    }
  }

  // Status of every value, dependencies first (iterative depth-first).
  void ComputeStatus() {
    const int32 n = static_cast<int32>(cindexes_.size());
    status_.assign(n, kUnknown);
    // State 1 marks values whose dependencies are still being visited. Meeting one again means
    // that a value depends on itself at the same time, which no order of computation can satisfy.
    // A loop with a delay reaches a different time on each round and ends at an existing value or
    // at lo_ or hi_.
    std::vector<int8_t> state(n, 0);  // 0 new, 1 on stack, 2 done
    std::vector<std::pair<int32, int32>> stack;  // id, next dependency
    for (int32 root = 0; root < n; root++) {
      if (state[root]) continue;
      stack.emplace_back(root, dep_begin_[root]);
      state[root] = 1;
      while (!stack.empty()) {
        int32 id = stack.back().first;
        int32 &next = stack.back().second;
        if (next < dep_begin_[id + 1]) {
          // next refers into stack, so it is advanced before emplace_back, which may reallocate
          // the vector and leave the reference dangling.
          int32 d = deps_[next++];
          if (state[d] == 0) {
            state[d] = 1;
            stack.emplace_back(d, dep_begin_[d]);
          } else if (state[d] == 1) {
            KALDI_ERR << "The network has a cycle without a time delay at node "
                      << nnet_.GetNodeName(cindexes_[d].first);
          }
          continue;
        }
        status_[id] = ComputeOne(id);
        state[id] = 2;
        order_.push_back(id);
        stack.pop_back();
      }
    }
  }

  // Lists what a computable value actually reads, so it needs the final statuses. For a descriptor
  // these are the terms that IsComputable selected; terms with a negative node read no value and
  // are dropped.
  void UsedDependencies(int32 id, std::vector<std::pair<int32, int32>> *used) {
    used->clear();
    const int32 node = cindexes_[id].first, t = cindexes_[id].second;
    const NetworkNode &nn = nnet_.GetNode(node);
    auto pred = [this](int32 n, int32 s) { return Computable(n, s); };
    switch (nn.node_type) {
      case kDescriptor: {
        nn.descriptor.IsComputable(t, pred, &terms_);
        for (const auto &part : terms_)
          for (const auto &term : part)
            if (term.node >= 0) used->emplace_back(term.node, term.time);
        break;
      }
      case kDimRange: used->emplace_back(nn.node_index, t); break;
      case kComponent: {
        const Component *c = nnet_.GetComponent(nn.component_index);
        c->GetInputTimes(t, &times_);
        for (int32 s : times_)
          if (Computable(nn.node_index, s)) used->emplace_back(nn.node_index, s);
        break;
      }
      default: break;
    }
  }

  // Resolves dim-range views to the stored node they read.
  void ResolveView(int32 *node, int32 *col_offset) const {
    while (nnet_.IsDimRangeNode(*node)) {
      const NetworkNode &nn = nnet_.GetNode(*node);
      *col_offset += nn.dim_offset;
      *node = nn.node_index;
    }
  }

  // BuildPlan starts the range at the largest minimum and the smallest maximum, so the first touch
  // sets both ends, and a node never touched keeps min_time above max_time.
  void Touch(SegmentPlan *plan, int32 node, int32 t) const {
    plan->min_time[node] = std::min(plan->min_time[node], t);
    plan->max_time[node] = std::max(plan->max_time[node], t);
  }

  // Records, for each row and part, the terms that make up the input. The terms lie in one flat
  // list, and begin has rows * parts + 1 entries: with 2 parts, row 3 part 1 owns the terms from
  // begin[7] up to begin[8]. Dim-range nodes are replaced by the stored node plus a column offset,
  // so the plan refers only to nodes that hold values.
  void BuildGather(int32 desc_node, const std::vector<int32> &times, SegmentPlan *plan,
                   RowGather *g) {
    const Descriptor &desc = nnet_.GetNode(desc_node).descriptor;
    auto node_dim = [this](int32 m) { return nnet_.NodeDim(m); };
    const int32 parts = desc.NumParts();
    g->part_offsets.clear();
    g->part_dims.clear();
    int32 offset = 0;
    for (int32 p = 0; p < parts; p++) {
      g->part_offsets.push_back(offset);
      g->part_dims.push_back(desc.PartDim(p, node_dim));
      offset += g->part_dims.back();
    }
    g->begin.assign(1, 0);
    g->terms.clear();
    auto pred = [this](int32 n, int32 s) { return Computable(n, s); };
    for (int32 t : times) {
      if (!desc.IsComputable(t, pred, &terms_))
        KALDI_ERR << "Internal error: input of node " << nnet_.GetNodeName(desc_node)
                  << " not computable at frame " << t;
      for (int32 p = 0; p < parts; p++) {
        for (const auto &term : terms_[p]) {
          PlanTerm pt{term.node, term.time, term.scale, 0};
          if (pt.node >= 0) {
            ResolveView(&pt.node, &pt.col_offset);
            Touch(plan, pt.node, pt.time);
          }
          g->terms.push_back(pt);
        }
        g->begin.push_back(static_cast<int32>(g->terms.size()));
      }
    }
  }

  // Adds one step computing the node at all the given times, so none of these values may depend on
  // another of the same call.
  void BuildStep(int32 node, std::vector<int32> times, SegmentPlan *plan) {
    // Ids come in order of discovery, not of time. Sorted times give consecutive rows where
    // possible, which MarkDirectInput looks for.
    std::sort(times.begin(), times.end());
    PlanStep step;
    step.node = node;
    step.times = times;
    const NetworkNode &nn = nnet_.GetNode(node);
    if (nn.node_type == kDescriptor) {
      step.is_output = true;
      BuildGather(node, times, plan, &step.gather);
    } else {
      for (int32 t : times) Touch(plan, node, t);
      const Component *c = nnet_.GetComponent(nn.component_index);
      if (c->IsFrameWise()) {
        BuildGather(nn.node_index, times, plan, &step.gather);
      } else {
        // Rows of such a component share input frames, so each frame is gathered once and the rows
        // refer to it by position. If output times 0 and 3 each read t-3, t and t+3, all becomes
        // -3, 0, 3, 6, index becomes 0 1 2 1 2 3 and index_begin becomes 0 3 6.
        std::vector<int32> all;
        std::vector<std::vector<int32>> per_row(times.size());
        for (size_t r = 0; r < times.size(); r++) {
          c->GetInputTimes(times[r], &times_);
          for (int32 s : times_)
            if (Computable(nn.node_index, s)) per_row[r].push_back(s);
          all.insert(all.end(), per_row[r].begin(), per_row[r].end());
        }
        // Sorting is needed both by unique, which only drops neighbouring duplicates, and by the
        // binary search below.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        step.index_begin.assign(1, 0);
        for (const auto &row : per_row) {
          for (int32 s : row)
            step.index.push_back(static_cast<int32>(
                std::lower_bound(all.begin(), all.end(), s) - all.begin()));
          step.index_begin.push_back(static_cast<int32>(step.index.size()));
        }
        BuildGather(nn.node_index, all, plan, &step.gather);
      }
    }
    MarkDirectInput(&step);
    plan->steps.push_back(std::move(step));
  }

  // Detects parts that are a plain run of rows of one other node: one term per row, scale 1, the
  // same node and column offset, and a time that rises by one with each row. Rows reading node 7
  // at times 4, 5 and 6 give part_node 7 and part_time 4. A part_node of -1 means that the terms
  // have to be followed one by one.
  void MarkDirectInput(PlanStep *step) const {
    RowGather &g = step->gather;
    const int32 parts = static_cast<int32>(g.part_dims.size()), rows = g.NumRows();
    g.part_node.assign(parts, -1);
    g.part_time.assign(parts, 0);
    g.part_col.assign(parts, 0);
    for (int32 p = 0; p < parts && rows > 0; p++) {
      if (g.begin[p + 1] - g.begin[p] != 1) continue;
      const PlanTerm &first = g.terms[g.begin[p]];
      bool direct = first.node >= 0 && first.node != step->node;
      for (int32 r = 0; r < rows && direct; r++) {
        const int32 b = g.begin[r * parts + p];
        const PlanTerm &t = g.terms[b];
        direct = g.begin[r * parts + p + 1] - b == 1 && t.node == first.node && t.scale == 1.0f &&
                 t.col_offset == first.col_offset && t.time == first.time + r;
      }
      if (!direct) continue;
      g.part_node[p] = first.node;
      g.part_time[p] = first.time;
      g.part_col[p] = first.col_offset;
    }
    // With a single part that starts at column 0 and spans the full width of the node, the whole
    // input is a block of that node's rows, and the step as a whole is marked direct.
    if (parts == 1 && g.part_node[0] >= 0 && g.part_col[0] == 0 &&
        g.part_dims[0] == nnet_.NodeDim(g.part_node[0])) {
      step->direct_node = g.part_node[0];
      step->direct_time = g.part_time[0];
    }
  }

  const Nnet &nnet_;
  SegmentRequest request_;
  const SegmentState *state_;
  int32 input_node_ = -1, ivector_node_ = -1, output_node_ = -1;
  int32 lo_ = 0, hi_ = 0;
  std::vector<std::pair<int32, int32>> cindexes_;
  std::unordered_map<int64_t, int32> ids_;
  std::vector<int32> dep_begin_, deps_;
  std::vector<char> existing_, provided_, required_;
  std::vector<int8_t> status_;
  std::vector<int32> order_;
  std::vector<int32> output_ids_;
  std::vector<int32> times_;
  std::vector<std::vector<DescriptorTerm>> terms_;
};

// Strongly connected components of the node graph (component nodes and the
// output node, edges to the stored nodes they read), dependencies first.
void NodeComponents(const Nnet &nnet, std::vector<std::vector<int32>> *sccs,
                    std::vector<char> *cyclic) {
  // An edge leads from a reader to the node it reads. Tarjan's algorithm finishes a group only
  // after the groups reachable from it, so the output comes with the nodes read ahead of their
  // readers, the order in which BuildPlan emits steps.
  const int32 n = nnet.NumNodes();
  std::vector<std::vector<int32>> edges(n);
  auto resolve = [&nnet](int32 m) {
    while (nnet.IsDimRangeNode(m)) m = nnet.GetNode(m).node_index;
    return m;
  };
  std::vector<int32> refs;
  for (int32 v = 0; v < n; v++) {
    int32 desc = -1;
    if (nnet.IsComponentNode(v)) {
      // A component that does not read its input gets no edges, so its descriptor can neither
      // delay it nor make it part of a loop.
      if (!nnet.GetComponent(nnet.GetNode(v).component_index)->ReadsInput()) continue;
      desc = nnet.GetNode(v).node_index;
    }
    else if (nnet.IsOutputNode(v)) desc = v;
    if (desc < 0) continue;
    nnet.GetNode(desc).descriptor.GetNodes(&refs);
    for (int32 r : refs) edges[v].push_back(resolve(r));
  }
  // Tarjan's algorithm, iteratively.
  std::vector<int32> index(n, -1), low(n, 0), stack;
  std::vector<char> on_stack(n, 0);
  int32 counter = 0;
  sccs->clear();
  cyclic->clear();
  for (int32 root = 0; root < n; root++) {
    if (index[root] >= 0) continue;
    std::vector<std::pair<int32, size_t>> call;
    call.emplace_back(root, 0);
    index[root] = low[root] = counter++;
    stack.push_back(root);
    on_stack[root] = 1;
    while (!call.empty()) {
      int32 v = call.back().first;
      // This reference into call is advanced before the emplace_back below and not used after it,
      // as the vector may reallocate.
      size_t &i = call.back().second;
      if (i < edges[v].size()) {
        int32 w = edges[v][i++];
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          stack.push_back(w);
          on_stack[w] = 1;
          call.emplace_back(w, 0);
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      // No node reachable from v leads to an earlier one still on the stack, so v and everything
      // above it form one group.
      if (low[v] == index[v]) {
        std::vector<int32> scc;
        int32 w;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = 0;
          scc.push_back(w);
        } while (w != v);
        // A single node counts as cyclic only if it reads itself directly.
        bool cyc = scc.size() > 1 ||
                   std::find(edges[v].begin(), edges[v].end(), v) != edges[v].end();
        sccs->push_back(scc);
        cyclic->push_back(cyc);
      }
      call.pop_back();
      if (!call.empty()) {
        int32 parent = call.back().first;
        low[parent] = std::min(low[parent], low[v]);
      }
    }
  }
}

// Needs the marks set by MarkRequired. Groups of nodes are handled in the order given by
// NodeComponents, so when a step is added, the steps it reads from are already in the plan.
std::shared_ptr<SegmentPlan> SegmentCompiler::BuildPlan(SegmentState *new_state) {
  auto plan = std::make_shared<SegmentPlan>();
  plan->request = request_;
  const int32 num_nodes = nnet_.NumNodes();
  plan->min_time.assign(num_nodes, std::numeric_limits<int32>::max());
  plan->max_time.assign(num_nodes, std::numeric_limits<int32>::min());
  // All supplied frames are covered, even those no output needs, so that the time range of the
  // input node has room for the whole supplied block.
  for (int32 t = request_.input_begin; t < request_.input_end; t++) Touch(plan.get(), input_node_, t);
  if (ivector_node_ >= 0)
    for (int32 t : request_.ivector_times) Touch(plan.get(), ivector_node_, t);

  // The values to compute, by node.
  std::vector<std::vector<int32>> pending(num_nodes);
  for (size_t id = 0; id < cindexes_.size(); id++) {
    // What remains has to be computed in this segment. Descriptors and dim-range nodes get no
    // step, because BuildGather folds them into the step of their reader.
    if (!required_[id] || existing_[id] || provided_[id]) continue;
    int32 node = cindexes_[id].first;
    if (nnet_.IsComponentNode(node) || node == output_node_)
      pending[node].push_back(static_cast<int32>(id));
  }

  std::vector<std::vector<int32>> sccs;
  std::vector<char> cyclic;
  NodeComponents(nnet_, &sccs, &cyclic);
  std::vector<int32> scc_of(num_nodes, -1);
  for (size_t s = 0; s < sccs.size(); s++)
    for (int32 v : sccs[s]) scc_of[v] = static_cast<int32>(s);

  std::vector<char> done(cindexes_.size(), 0);
  std::vector<std::pair<int32, int32>> used, inner;
  for (size_t s = 0; s < sccs.size(); s++) {
    // Outside a loop no value of the node depends on another of its own, so a single step covers
    // all its times.
    if (!cyclic[s]) {
      int32 v = sccs[s][0];
      if (pending[v].empty()) continue;
      std::vector<int32> times;
      for (int32 id : pending[v]) times.push_back(cindexes_[id].second);
      BuildStep(v, times, plan.get());
      continue;
    }
    // A recurrence: compute in waves, each value once the values of the
    // same loop that it reads are done.
    std::vector<int32> todo;
    for (int32 v : sccs[s]) todo.insert(todo.end(), pending[v].begin(), pending[v].end());
    std::vector<std::vector<int32>> wait(todo.size());
    for (size_t k = 0; k < todo.size(); k++) {
      int32 id = todo[k];
      const NetworkNode &nn = nnet_.GetNode(cindexes_[id].first);
      int32 desc = nn.node_type == kComponent ? nn.node_index : cindexes_[id].first;
      std::vector<int32> desc_times;
      // A component reads through its descriptor, so this goes two levels down: first the times at
      // which the descriptor is read, then the stored values behind each of them.
      if (nn.node_type == kComponent) {
        UsedDependencies(id, &used);
        for (const auto &u : used) desc_times.push_back(u.second);
      } else {
        desc_times.push_back(cindexes_[id].second);
      }
      for (int32 dt : desc_times) {
        UsedDependencies(ids_.at(Key(desc, dt)), &inner);
        for (auto d : inner) {
          int32 col = 0;
          ResolveView(&d.first, &col);
          if (scc_of[d.first] != static_cast<int32>(s)) continue;
          int32 did = ids_.at(Key(d.first, d.second));
          if (!existing_[did]) wait[k].push_back(did);
        }
      }
    }
    size_t remaining = todo.size();
    std::vector<char> taken(todo.size(), 0);
    while (remaining > 0) {
      // A loop with a delay of 3 frames and times 0 to 8 to compute gives the waves 0-2, 3-5 and
      // 6-8, each of which becomes one step per node. Longer delays therefore mean fewer and
      // larger steps.
      std::vector<std::vector<int32>> wave(num_nodes);
      std::vector<int32> wave_ids;
      for (size_t k = 0; k < todo.size(); k++) {
        if (taken[k]) continue;
        bool ready = true;
        for (int32 d : wait[k]) ready = ready && done[d];
        if (!ready) continue;
        wave[cindexes_[todo[k]].first].push_back(cindexes_[todo[k]].second);
        wave_ids.push_back(todo[k]);
        taken[k] = 1;
        remaining--;
      }
      // If nothing became ready, the remaining values wait on each other and the loop would never
      // end.
      if (wave_ids.empty())
        KALDI_ERR << "The network has a recurrence that cannot be ordered in time";
      for (int32 v : sccs[s])
        if (!wave[v].empty()) BuildStep(v, wave[v], plan.get());
      // Marked only once the wave is complete, so values in one wave never read each other and the
      // order of its steps does not matter.
      for (int32 id : wave_ids) done[id] = 1;
    }
  }

  // The new state is the old one plus the supplied inputs and the values computed here; outputs
  // are not kept. It is cleared before the old state is copied, so the two must be different
  // objects.
  if (new_state != NULL) {
    new_state->assign(num_nodes, std::set<int32>());
    if (state_ != NULL)
      for (size_t v = 0; v < state_->size() && v < new_state->size(); v++)
        (*new_state)[v] = (*state_)[v];
    for (int32 t = request_.input_begin; t < request_.input_end; t++)
      (*new_state)[input_node_].insert(t);
    if (ivector_node_ >= 0)
      for (int32 t : request_.ivector_times) (*new_state)[ivector_node_].insert(t);
    for (const PlanStep &step : plan->steps)
      if (!step.is_output)
        for (int32 t : step.times) (*new_state)[step.node].insert(t);
  }
  return plan;
}

}  // namespace

std::shared_ptr<SegmentPlan> CompileSegment(const Nnet &nnet, const SegmentRequest &request,
                                            const SegmentState *state,
                                            SegmentState *new_state) {
  // Analyse advances by output_step, and a step of zero would never reach output_end.
  if (request.output_end <= request.output_begin || request.output_step <= 0)
    KALDI_ERR << "A computation must ask for at least one output frame";
  SegmentCompiler compiler(nnet, request, state);
  compiler.Analyse();
  compiler.MarkRequired();
  return compiler.BuildPlan(new_state);
}

// Leaves out MarkRequired, which throws on the first output that cannot be computed; here that is
// an ordinary answer. No state is passed, so only the supplied input counts.
void EvaluateComputability(const Nnet &nnet, const SegmentRequest &request,
                           std::vector<bool> *output_ok) {
  SegmentCompiler compiler(nnet, request, NULL);
  compiler.Analyse();
  output_ok->resize(request.NumOutputs());
  for (size_t i = 0; i < output_ok->size(); i++)
    (*output_ok)[i] = compiler.OutputComputable(static_cast<int32>(i));
}

// Raises an error through MarkRequired if some output of the request cannot be computed. With no
// earlier state, the values are followed back to the supplied input.
void ComputeNodeReach(const Nnet &nnet, const SegmentRequest &request,
                      std::vector<int32> *reach) {
  SegmentCompiler compiler(nnet, request, NULL);
  compiler.Analyse();
  compiler.MarkRequired();
  compiler.ComputeReach(reach);
}

// Judged from the links between nodes alone, so no request or time range is needed.
bool NnetHasRecurrence(const Nnet &nnet) {
  std::vector<std::vector<int32>> sccs;
  std::vector<char> cyclic;
  NodeComponents(nnet, &sccs, &cyclic);
  return std::find(cyclic.begin(), cyclic.end(), 1) != cyclic.end();
}

// Gives for each node how far back its direct readers look, as the largest value of reader time
// minus time read. A reader at frame 0 that reads frames -3 and 2 contributes 3 and -2, so the
// reach is 3; reading only ahead leaves it at 0. Unlike ComputeNodeReach, this does not add up
// delays along a path and needs no request.
void ComputeDirectReach(const Nnet &nnet, std::vector<int32> *reach) {
  reach->assign(nnet.NumNodes(), 0);
  // Every pattern of offsets shows within one period of the network.
  const int32 period = std::min(nnet.Modulus(), 1000);
  std::vector<int32> times;
  std::vector<std::pair<int32, int32>> deps;
  for (int32 u = 0; u < nnet.NumNodes(); u++) {
    const NetworkNode &node = nnet.GetNode(u);
    int32 desc = nnet.IsComponentNode(u) ? node.node_index : nnet.IsOutputNode(u) ? u : -1;
    if (desc < 0) continue;
    for (int32 t = 0; t < period; t++) {
      if (nnet.IsComponentNode(u)) {
        const Component *c = nnet.GetComponent(node.component_index);
        if (!c->OutputTimeAllowed(t)) continue;
        c->GetInputTimes(t, &times);
      } else {
        times.assign(1, t);
      }
      for (int32 s : times) {
        nnet.GetNode(desc).descriptor.GetDependencies(s, &deps);
        for (auto d : deps) {
          while (nnet.IsDimRangeNode(d.first)) d.first = nnet.GetNode(d.first).node_index;
          (*reach)[d.first] = std::max((*reach)[d.first], t - d.second);
        }
      }
    }
  }
}

}  // namespace nnet3
}  // namespace kaldi
