/*
 * Holds a network as a list of components plus a graph of nodes that refer to components and to
 * each other by index, and converts it to and from its file form. Read loads the config text, then
 * the components, and only then hands the text to ReadConfigLines, which resolves component names
 * against the loaded list; Check then verifies dimensions. Rebuild follows the same order with
 * components supplied by the caller. Write emits what Read expects, with GetConfigLines turning
 * the nodes back into text. Bad input is reported through KALDI_ERR, which throws.
 */
#include "nnet3/nnet-nnet.h"

#include <cctype>
#include <istream>
#include <map>
#include <numeric>
#include <ostream>
#include <sstream>

#include "base/io-funcs.h"
#include "base/kaldi-error.h"
#include "nnet3/nnet-utils.h"

namespace kaldi {
namespace nnet3 {

namespace {

// One config line split into its first word and name=value pairs; values
// may hold blanks inside parentheses ("input=Append(a, b)").
struct ConfigLine {
  std::string first_token;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string whole;

  // Returns the first match when a key is repeated. A missing key leaves *value untouched, so
  // callers must test the result.
  bool Get(const std::string &key, std::string *value) const {
    for (const auto &kv : pairs)
      if (kv.first == key) {
        *value = kv.second;
        return true;
      }
    return false;
  }
};

// Example: "component-node name=a input=Append(x, y)" gives first_token "component-node" and the
// pairs name -> "a" and input -> "Append(x, y)". The blank after the comma stays in the value
// because depth is 1 there; the blank before "input" ends a value because depth is 0.
ConfigLine ParseConfigLine(const std::string &line) {
  ConfigLine cl;
  cl.whole = line;
  size_t i = 0, n = line.size();
  // The cast matters: std::isspace is undefined for negative char values, which non-ASCII bytes
  // can produce.
  auto skip = [&]() {
    while (i < n && std::isspace(static_cast<unsigned char>(line[i]))) i++;
  };
  skip();
  while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) cl.first_token += line[i++];
  while (true) {
    skip();
    if (i >= n) break;
    // The key is everything up to the next '=', so a stray word as in "foo dim=4" yields the key
    // "foo dim" and is rejected by the blank test below.
    size_t eq = line.find('=', i);
    if (eq == std::string::npos) KALDI_ERR << "Invalid config line (expected name=value): " << line;
    std::string key = line.substr(i, eq - i);
    if (key.empty() || key.find_first_of(" \t") != std::string::npos)
      KALDI_ERR << "Invalid config line (expected name=value): " << line;
    i = eq + 1;
    std::string value;
    int depth = 0;
    while (i < n && (depth > 0 || !std::isspace(static_cast<unsigned char>(line[i])))) {
      if (line[i] == '(') depth++;
      if (line[i] == ')') depth--;
      value += line[i++];
    }
    if (depth != 0) KALDI_ERR << "Unbalanced parentheses in config line: " << line;
    cl.pairs.emplace_back(key, value);
  }
  return cl;
}

int32 ParseIntValue(const ConfigLine &cl, const std::string &key) {
  std::string v;
  if (!cl.Get(key, &v)) KALDI_ERR << "Config line lacks " << key << "=: " << cl.whole;
  char *end = NULL;
  // strtol stops at the first character it cannot use, so "40x" leaves end at 'x' and is refused.
  // An empty value would leave end at the terminator and pass as 0, hence the separate test for
  // it.
  long x = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0') KALDI_ERR << "Bad value " << key << "=" << v << " in: " << cl.whole;
  return static_cast<int32>(x);
}

std::string GetValue(const ConfigLine &cl, const std::string &key) {
  std::string v;
  if (!cl.Get(key, &v) || v.empty()) KALDI_ERR << "Config line lacks " << key << "=: " << cl.whole;
  return v;
}

}  // namespace

// Components are cloned through Copy(), so the two networks share none. Nodes can be copied as
// they are because they hold indexes, not pointers, and the components keep their order.
Nnet::Nnet(const Nnet &other)
    : component_names_(other.component_names_), nodes_(other.nodes_),
      node_names_(other.node_names_) {
  for (const auto &c : other.components_) components_.emplace_back(c->Copy());
}

Nnet &Nnet::operator=(const Nnet &other) {
  // The full copy is made before anything is swapped, so if a Copy() throws, this network keeps
  // its old contents. The old components are destroyed with the temporary.
  if (this != &other) {
    Nnet copy(other);
    components_.swap(copy.components_);
    component_names_.swap(copy.component_names_);
    nodes_.swap(copy.nodes_);
    node_names_.swap(copy.node_names_);
  }
  return *this;
}

Component *Nnet::GetComponent(int32 c) {
  if (c < 0 || c >= NumComponents()) KALDI_ERR << "No component with index " << c;
  return components_[c].get();
}

const Component *Nnet::GetComponent(int32 c) const {
  if (c < 0 || c >= NumComponents()) KALDI_ERR << "No component with index " << c;
  return components_[c].get();
}

// A bad index here, as in GetNode and GetNodeName, raises std::out_of_range from at() instead of
// going through KALDI_ERR.
const std::string &Nnet::GetComponentName(int32 c) const { return component_names_.at(c); }

// Reads component_names_ up to NumComponents(), so the two lists must have equal length whenever
// this is called. Returns -1 for an unknown name.
int32 Nnet::GetComponentIndex(const std::string &name) const {
  for (int32 c = 0; c < NumComponents(); c++)
    if (component_names_[c] == name) return c;
  return -1;
}

const NetworkNode &Nnet::GetNode(int32 n) const { return nodes_.at(n); }
const std::string &Nnet::GetNodeName(int32 n) const { return node_names_.at(n); }

int32 Nnet::GetNodeIndex(const std::string &name) const {
  for (int32 n = 0; n < NumNodes(); n++)
    if (node_names_[n] == name) return n;
  return -1;
}

// Only descriptors recurse, into the nodes they read. Those are never descriptors themselves,
// since the lookup in ReadConfigLines refuses them, so the recursion ends after one step even when
// the graph contains a recurrent loop.
int32 Nnet::NodeDim(int32 n) const {
  const NetworkNode &node = nodes_.at(n);
  switch (node.node_type) {
    case kInput:
    case kDimRange: return node.dim;
    case kComponent: return components_[node.component_index]->OutputDim();
    case kDescriptor:
      return node.descriptor.Dim([this](int32 m) { return NodeDim(m); });
    default: break;
  }
  KALDI_ERR << "Node " << node_names_[n] << " has no type";
  return -1;
}

int32 Nnet::InputDim(const std::string &input_name) const {
  int32 n = GetNodeIndex(input_name);
  if (n < 0 || !IsInputNode(n)) return -1;
  return nodes_[n].dim;
}

int32 Nnet::OutputDim(const std::string &output_name) const {
  int32 n = GetNodeIndex(output_name);
  if (n < 0 || !IsOutputNode(n)) return -1;
  return NodeDim(n);
}

// Least common multiple over all descriptors: moduli 2 and 3 give 6. Starting from 1 leaves the
// result unchanged by descriptors of modulus 1 and covers a network without descriptors.
int32 Nnet::Modulus() const {
  int32 m = 1;
  for (const auto &node : nodes_)
    if (node.node_type == kDescriptor) m = std::lcm(m, node.descriptor.Modulus());
  return m;
}

// Replaces all nodes but leaves the components alone; they and their names must already be in
// place, because pass 2 looks them up. Dimensions are not compared here, so callers run Check
// afterwards.
void Nnet::ReadConfigLines(const std::vector<std::string> &lines) {
  nodes_.clear();
  node_names_.clear();
  std::vector<ConfigLine> parsed;
  for (const auto &l : lines) parsed.push_back(ParseConfigLine(l));
  std::map<std::string, int32> names;
  auto add_node = [&](const std::string &name, NodeType type) {
    if (names.count(name)) KALDI_ERR << "Node " << name << " is defined twice";
    // Taken before emplace_back, so it is the index the new node is about to get.
    names[name] = NumNodes();
    nodes_.emplace_back();
    nodes_.back().node_type = type;
    node_names_.push_back(name);
  };
  // Pass 1: every node gets its index, so descriptors may refer forward.
  std::vector<int32> first_node(parsed.size(), -1);
  for (size_t i = 0; i < parsed.size(); i++) {
    const ConfigLine &cl = parsed[i];
    std::string name = GetValue(cl, "name");
    first_node[i] = NumNodes();
    if (cl.first_token == "input-node") {
      add_node(name, kInput);
      nodes_.back().dim = ParseIntValue(cl, "dim");
      if (nodes_.back().dim <= 0)
        KALDI_ERR << "Input node " << name << " has invalid dimension " << nodes_.back().dim;
    } else if (cl.first_token == "component-node") {
      // A component-node line makes two adjacent nodes, the input descriptor at n and the
      // component at n + 1; pass 2 relies on this order. After one input-node line, component "a"
      // gets a_input = 1 and a = 2. The generated name also counts as taken, so another node
      // called "a_input" is an error.
      add_node(name + "_input", kDescriptor);
      add_node(name, kComponent);
    } else if (cl.first_token == "output-node") {
      add_node(name, kDescriptor);
      nodes_.back().is_output = true;
    } else if (cl.first_token == "dim-range-node") {
      add_node(name, kDimRange);
    } else {
      KALDI_ERR << "Invalid config-file line ('" << cl.first_token
                << "' not expected): " << cl.whole;
    }
  }
  // Pass 2: descriptors, components and sources.
  auto lookup = [&](const std::string &n) -> int32 {
    auto it = names.find(n);
    if (it == names.end()) return -1;
    const NetworkNode &node = nodes_[it->second];
    // Only node outputs may be read: not component inputs or network outputs.
    if (node.node_type == kDescriptor) return -1;
    return it->second;
  };
  for (size_t i = 0; i < parsed.size(); i++) {
    const ConfigLine &cl = parsed[i];
    int32 n = first_node[i];
    if (cl.first_token == "component-node") {
      nodes_[n].descriptor.Parse(GetValue(cl, "input"), lookup);
      std::string comp = GetValue(cl, "component");
      int32 c = GetComponentIndex(comp);
      if (c < 0)
        KALDI_ERR << "Component-node " << node_names_[n + 1] << " refers to component " << comp
                  << ", which does not exist";
      nodes_[n + 1].component_index = c;
      nodes_[n + 1].node_index = n;
    } else if (cl.first_token == "output-node") {
      nodes_[n].descriptor.Parse(GetValue(cl, "input"), lookup);
      std::string objective;
      // The objective is optional; without it the node keeps its default type.
      if (cl.Get("objective", &objective)) {
        if (objective == "linear") nodes_[n].objective_type = kLinear;
        else if (objective == "quadratic") nodes_[n].objective_type = kQuadratic;
        else KALDI_ERR << "Unknown objective " << objective << " in: " << cl.whole;
      }
    } else if (cl.first_token == "dim-range-node") {
      std::string src = GetValue(cl, "input-node");
      // lookup gives -1 both for unknown names and for descriptors. Dim-range nodes do get an
      // index from it, so the type test is what stops one range from reading another.
      int32 s = lookup(src);
      if (s < 0 || !(nodes_[s].node_type == kComponent || nodes_[s].node_type == kInput))
        KALDI_ERR << "Dim-range node needs a component or input node, got input-node=" << src
                  << ": " << cl.whole;
      nodes_[n].node_index = s;
      nodes_[n].dim_offset = ParseIntValue(cl, "dim-offset");
      nodes_[n].dim = ParseIntValue(cl, "dim");
    }
  }
}

// Must run after the nodes and components are both set, since it compares them. The first
// violation throws.
void Nnet::Check() const {
  for (int32 n = 0; n < NumNodes(); n++) {
    const NetworkNode &node = nodes_[n];
    if (node.node_type == kComponent) {
      int32 in_dim = NodeDim(node.node_index);
      const Component *c = components_[node.component_index].get();
      if (in_dim != c->InputDim())
        KALDI_ERR << "Dimension mismatch for network-node " << node_names_[n] << ": input dim got "
                  << in_dim << ", expected " << c->InputDim() << " (component "
                  << component_names_[node.component_index] << ", " << c->Type() << ")";
    } else if (node.node_type == kDimRange) {
      int32 src_dim = NodeDim(node.node_index);
      // The range must lie inside its source: with a source of 60, offset 40 and dim 20 fit
      // exactly, while offset 50 and dim 20 end at 70 and fail.
      if (node.dim <= 0 || node.dim_offset < 0 || node.dim_offset + node.dim > src_dim)
        KALDI_ERR << "Dim-range node " << node_names_[n] << ": offset " << node.dim_offset
                  << " and dim " << node.dim << " do not fit source dimension " << src_dim;
    } else if (node.node_type == kDescriptor) {
      NodeDim(n);  // throws when operands disagree
    }
  }
  bool has_output = false;
  for (const auto &node : nodes_) has_output = has_output || node.is_output;
  if (!has_output) KALDI_ERR << "Network has no output node";
}

// Writes one line per config-file node in index order. Parsing these lines again therefore
// recreates the same node numbering, including the generated input descriptors.
void Nnet::GetConfigLines(std::vector<std::string> *lines) const {
  lines->clear();
  auto name_of = [this](int32 m) { return node_names_[m]; };
  for (int32 n = 0; n < NumNodes(); n++) {
    const NetworkNode &node = nodes_[n];
    std::ostringstream os;
    switch (node.node_type) {
      case kInput: os << "input-node name=" << node_names_[n] << " dim=" << node.dim; break;
      case kComponent:
        os << "component-node name=" << node_names_[n]
           << " component=" << component_names_[node.component_index]
           << " input=" << nodes_[node.node_index].descriptor.Text(name_of);
        break;
      case kDimRange:
        os << "dim-range-node name=" << node_names_[n]
           << " input-node=" << node_names_[node.node_index] << " dim-offset=" << node.dim_offset
           << " dim=" << node.dim;
        break;
      case kDescriptor:
        // A component's input descriptor gets no line of its own, as its text is already in the
        // component-node line. This continue belongs to the for loop, so the push_back below is
        // skipped too.
        if (!node.is_output) continue;
        os << "output-node name=" << node_names_[n] << " input=" << node.descriptor.Text(name_of)
           << " objective=" << (node.objective_type == kLinear ? "linear" : "quadratic");
        break;
      default: continue;
    }
    lines->push_back(os.str());
  }
}

void Nnet::Read(std::istream &is, bool binary) {
  components_.clear();
  component_names_.clear();
  nodes_.clear();
  node_names_.clear();
  // Peeking does not consume the token, so ExpectToken below still sees it; the test only serves
  // to give a clearer message.
  if (PeekToken(is, binary) == 'T')
    KALDI_ERR << "This is an acoustic model with a transition model; a raw nnet3 network "
                 "(\"final.raw\") is expected";
  ExpectToken(is, binary, "<Nnet3>");
  std::string line;
  std::getline(is, line);  // the rest of the "<Nnet3>" line
  if (line.find_first_not_of(" \r") != std::string::npos)
    KALDI_ERR << "Expected newline after <Nnet3>, got '" << line << "'";
  std::vector<std::string> config_lines;
  bool terminated = false;
  while (std::getline(is, line)) {
    // A blank line ends the config section. This is tested before comments are stripped, so a line
    // holding only a '#' comment is skipped further down and does not end the section.
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
      terminated = true;
      break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    config_lines.push_back(line);
  }
  if (!terminated) KALDI_ERR << "Unexpected end of file in the config section of the network";
  ExpectToken(is, binary, "<NumComponents>");
  int32 num_components = -1;
  ReadBasicType(is, binary, &num_components);
  // Rejects an implausible count from a damaged file before the loop starts.
  if (num_components < 0 || num_components >= 100000)
    KALDI_ERR << "Invalid number of components " << num_components;
  for (int32 c = 0; c < num_components; c++) {
    ExpectToken(is, binary, "<ComponentName>");
    std::string name;
    ReadToken(is, binary, &name);
    if (GetComponentIndex(name) >= 0) KALDI_ERR << "Component " << name << " appears twice";
    // Rethrows with the component's name, which the inner error may not mention.
    try {
      components_.emplace_back(Component::ReadNew(is, binary));
    } catch (const KaldiFatalError &e) {
      KALDI_ERR << "Error reading component " << name << ": " << e.what();
    }
    // Added only once its component is stored, which keeps both lists equally long for the
    // duplicate search in the next round.
    component_names_.push_back(name);
  }
  ExpectToken(is, binary, "</Nnet3>");
  ReadConfigLines(config_lines);
  Check();
}

void Nnet::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<Nnet3>");
  os << std::endl;
  std::vector<std::string> lines;
  GetConfigLines(&lines);
  for (const auto &l : lines) os << l << std::endl;
  // This empty line is the terminator Read looks for; without it the component data would be taken
  // for config lines.
  os << std::endl;
  WriteToken(os, binary, "<NumComponents>");
  WriteBasicType(os, binary, NumComponents());
  if (!binary) os << std::endl;
  for (int32 c = 0; c < NumComponents(); c++) {
    WriteToken(os, binary, "<ComponentName>");
    WriteToken(os, binary, component_names_[c]);
    components_[c]->Write(os, binary);
    if (!binary) os << std::endl;
  }
  WriteToken(os, binary, "</Nnet3>");
}

void Nnet::SetComponent(int32 c, Component *component) {
  // Takes ownership before the index test, so the component is freed even if that test throws.
  // Check runs after the replacement because it reads dimensions from components_.
  std::unique_ptr<Component> owned(component);
  if (c < 0 || c >= NumComponents()) KALDI_ERR << "No component with index " << c;
  components_[c] = std::move(owned);
  Check();
}

void Nnet::Rebuild(const std::vector<std::string> &config_lines,
                   const std::vector<std::string> &component_names,
                   std::vector<std::unique_ptr<Component>> *components) {
  if (component_names.size() != components->size())
    KALDI_ERR << "Rebuild: " << component_names.size() << " names for " << components->size()
              << " components";
  // The caller's vector receives the previous components. Names are set before ReadConfigLines,
  // which resolves component= values through them.
  components_.swap(*components);
  component_names_ = component_names;
  ReadConfigLines(config_lines);
  Check();
}

std::string Nnet::Info() const { return NnetInfo(*this); }

}  // namespace nnet3
}  // namespace kaldi
