// A raw nnet3 network: named components and a graph of nodes read from the
// config section of the model ("<Nnet3>" followed by input-node,
// component-node, dim-range-node and output-node lines, a blank line, then
// "<NumComponents>" and the components).
//
// As in the toolkit, each component-node "X" becomes two nodes: "X_input",
// the descriptor that gathers its input, and "X", the component's output.
// An output node is a descriptor node of its own.
#ifndef KALDI_NNET3_NNET_NNET_H_
#define KALDI_NNET3_NNET_NNET_H_

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "base/kaldi-types.h"
#include "nnet3/nnet-component-itf.h"
#include "nnet3/nnet-descriptor.h"

namespace kaldi {
namespace nnet3 {

enum NodeType { kInput, kDescriptor, kComponent, kDimRange, kNone };
enum ObjectiveType { kLinear, kQuadratic };

struct NetworkNode {
  NodeType node_type = kNone;
  Descriptor descriptor;      // kDescriptor
  int32 component_index = -1; // kComponent
  int32 node_index = -1;      // kComponent: its input node; kDimRange: the source
  int32 dim_offset = 0;       // kDimRange
  int32 dim = -1;             // kInput and kDimRange
  bool is_output = false;     // kDescriptor nodes that are network outputs
  ObjectiveType objective_type = kLinear;
};

class Nnet {
 public:
  Nnet() = default;
  Nnet(const Nnet &other);
  Nnet &operator=(const Nnet &other);
  ~Nnet() = default;

  // Reads a raw model; the stream is positioned after any binary header.
  // Throws KaldiFatalError naming what is wrong.
  void Read(std::istream &is, bool binary);
  void Write(std::ostream &os, bool binary) const;

  int32 NumComponents() const { return static_cast<int32>(components_.size()); }
  int32 NumNodes() const { return static_cast<int32>(nodes_.size()); }
  Component *GetComponent(int32 c);
  const Component *GetComponent(int32 c) const;
  const std::string &GetComponentName(int32 c) const;
  int32 GetComponentIndex(const std::string &name) const;
  const NetworkNode &GetNode(int32 n) const;
  const std::string &GetNodeName(int32 n) const;
  int32 GetNodeIndex(const std::string &name) const;

  bool IsInputNode(int32 n) const { return nodes_[n].node_type == kInput; }
  bool IsOutputNode(int32 n) const { return nodes_[n].is_output; }
  bool IsComponentNode(int32 n) const { return nodes_[n].node_type == kComponent; }
  bool IsComponentInputNode(int32 n) const {
    return nodes_[n].node_type == kDescriptor && !nodes_[n].is_output;
  }
  bool IsDimRangeNode(int32 n) const { return nodes_[n].node_type == kDimRange; }

  // Dimension of the named input or output node, or -1 when there is none.
  int32 InputDim(const std::string &input_name) const;
  int32 OutputDim(const std::string &output_name) const;
  // Output dimension of any node.
  int32 NodeDim(int32 n) const;

  // The time period over which the network's structure repeats.
  int32 Modulus() const;

  // Replaces component c (takes ownership) and checks the dimensions.
  void SetComponent(int32 c, Component *component);
  // The config lines as Write prints them.
  void GetConfigLines(std::vector<std::string> *lines) const;
  // Replaces the graph and components by those of config lines and
  // components; used by model editing. Takes ownership of components.
  void Rebuild(const std::vector<std::string> &config_lines,
               const std::vector<std::string> &component_names,
               std::vector<std::unique_ptr<Component>> *components);

  // Throws unless every node's dimensions agree and every name is defined.
  void Check() const;

  // A summary as nnet3-info prints it (context and modulus added by the
  // caller, see NnetInfo).
  std::string Info() const;

 private:
  void ReadConfigLines(const std::vector<std::string> &lines);

  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::string> component_names_;
  std::vector<NetworkNode> nodes_;
  std::vector<std::string> node_names_;
};

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_NNET_H_
