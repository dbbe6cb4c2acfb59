/*
 * Turns the descriptor text of a node's input line into expression trees and answers questions
 * about them at a given time. Parse tokenizes the text, builds one tree by recursive descent and
 * splits an outer Append into parts_, the state that the other Descriptor methods read. The
 * queries walk these parts with recursive helpers that carry the time t down the tree, so Offset,
 * Round, ReplaceIndex and Switch act by changing t or picking a child before a node leaf is
 * reached. ExprDeps lists what could be read at a time, while ExprComputable decides what is read,
 * given which node values exist.
 */
#include "nnet3/nnet-descriptor.h"

#include <cctype>
#include <cstdlib>
#include <numeric>
#include <sstream>

#include "base/kaldi-error.h"

namespace kaldi {
namespace nnet3 {

// The % operator takes the sign of t, so a negative remainder is moved up by m: for t = -1 and m =
// 9 it is -1 and becomes 8. The result lies in [0, m) for positive m, which lets Switch use it
// directly as a child index.
int32 DescriptorModulo(int32 t, int32 m) {
  int32 r = t % m;
  return r < 0 ? r + m : r;
}

// Rounds towards minus infinity, not towards zero: with m = 9, time 10 gives 9 and time -1 gives
// -9.
int32 RoundDownTime(int32 t, int32 m) { return t - DescriptorModulo(t, m); }

// Deep copy: the children are owned through unique_ptr, so each subtree is cloned recursively. A
// field added to DescriptorExpr must be added to this list too, or copies silently get its
// default.
DescriptorExpr::DescriptorExpr(const DescriptorExpr &other)
    : kind(other.kind), node(other.node), t_offset(other.t_offset), x_offset(other.x_offset),
      modulus(other.modulus), replace_t(other.replace_t), value(other.value),
      scale(other.scale), dim(other.dim) {
  for (const auto &c : other.children) children.emplace_back(new DescriptorExpr(*c));
}

Descriptor::Descriptor(const Descriptor &other) {
  for (const auto &p : other.parts_) parts_.emplace_back(new DescriptorExpr(*p));
}

// The self-assignment test is needed because clearing parts_ would destroy the source before it is
// copied.
Descriptor &Descriptor::operator=(const Descriptor &other) {
  if (this != &other) {
    parts_.clear();
    for (const auto &p : other.parts_) parts_.emplace_back(new DescriptorExpr(*p));
  }
  return *this;
}

namespace {

// Splits descriptor text into names, numbers and the characters ( ) ,.
std::vector<std::string> Tokenize(const std::string &text) {
  // Whitespace ends a token and is dropped, while brackets and commas end one and are kept as
  // tokens of their own. "Offset(input, -1)" becomes Offset ( input , -1 ), six tokens. Empty
  // tokens are never stored.
  std::vector<std::string> tokens;
  std::string cur;
  for (char ch : text) {
    if (std::isspace(static_cast<unsigned char>(ch)) || ch == '(' || ch == ')' || ch == ',') {
      if (!cur.empty()) tokens.push_back(cur);
      cur.clear();
      if (!std::isspace(static_cast<unsigned char>(ch))) tokens.push_back(std::string(1, ch));
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) tokens.push_back(cur);
  return tokens;
}

// Recursive descent over the token list, with pos_ as the one read position. The parser keeps only
// a reference to node_index, so it must not outlive the function passed in; Parse uses it as a
// local.
class Parser {
 public:
  Parser(const std::string &text, const std::function<int32(const std::string &)> &node_index)
      : text_(text), tokens_(Tokenize(text)), node_index_(node_index) {}

  // Tokens left over after a complete expression are an error, so "a b" or a surplus closing
  // bracket is rejected instead of being ignored.
  std::unique_ptr<DescriptorExpr> ParseAll() {
    std::unique_ptr<DescriptorExpr> e = ParseExpr();
    if (pos_ != tokens_.size()) Fail("unexpected '" + tokens_[pos_] + "'");
    return e;
  }

 private:
  [[noreturn]] void Fail(const std::string &what) {
    KALDI_ERR << "Error parsing descriptor '" << text_ << "': " << what;
    throw 0;  // not reached: KALDI_ERR throws
  }
  // Consumes one token. The reference stays valid for the parser's lifetime because tokens_ does
  // not change after construction.
  const std::string &Next() {
    if (pos_ >= tokens_.size()) Fail("unexpected end");
    return tokens_[pos_++];
  }
  void Expect(const char *tok) {
    const std::string &t = Next();
    if (t != tok) Fail(std::string("expected '") + tok + "', got '" + t + "'");
  }
  // Looks ahead without consuming and is false at the end of the text, so optional arguments can
  // be tested for without raising an error.
  bool Peek(const char *tok) const { return pos_ < tokens_.size() && tokens_[pos_] == tok; }
  int32 ParseInt() {
    const std::string &t = Next();
    char *end = NULL;
    long v = std::strtol(t.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so the end pointer must have reached the
    // terminator; this turns down tokens such as "3x" or "1.5".
    if (t.empty() || *end != '\0') Fail("expected an integer, got '" + t + "'");
    return static_cast<int32>(v);
  }
  BaseFloat ParseFloat() {
    const std::string &t = Next();
    char *end = NULL;
    double v = std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0') Fail("expected a number, got '" + t + "'");
    return static_cast<BaseFloat>(v);
  }

  // Nested arguments come back through here, so depth_ counts the expressions currently open. The
  // limit also bounds the later recursive walks over the finished tree, such as copying and
  // dependency listing.
  std::unique_ptr<DescriptorExpr> ParseExpr() {
    // Real descriptors nest a few levels; this bounds the recursion.
    if (++depth_ > kMaxDepth) Fail("nested too deeply");
    std::unique_ptr<DescriptorExpr> e = ParseOne();
    depth_--;
    return e;
  }

  std::unique_ptr<DescriptorExpr> ParseOne() {
    std::string name = Next();
    std::unique_ptr<DescriptorExpr> e(new DescriptorExpr());
    // Only a following bracket makes a name an operator. A node that happens to be called Sum can
    // therefore still be referred to as a plain name.
    if (!Peek("(")) {
      int32 n = node_index_(name);
      if (n < 0) Fail("there is no node named '" + name + "'");
      e->kind = DescriptorExpr::kNode;
      e->node = n;
      return e;
    }
    Expect("(");
    if (name == "Append" || name == "Sum" || name == "Switch" || name == "Failover" ||
        name == "IfDefined") {
      e->kind = name == "Append"     ? DescriptorExpr::kAppend
                : name == "Sum"      ? DescriptorExpr::kSum
                : name == "Switch"   ? DescriptorExpr::kSwitch
                : name == "Failover" ? DescriptorExpr::kFailover
                                     : DescriptorExpr::kIfDefined;
      // The list operators need at least one argument, since the first is parsed unconditionally.
      // Switch relies on this: it takes the time modulo its number of children.
      e->children.push_back(ParseExpr());
      while (Peek(",")) {
        Expect(",");
        e->children.push_back(ParseExpr());
      }
      if (e->kind == DescriptorExpr::kFailover && e->children.size() != 2)
        Fail("Failover takes two arguments");
      if (e->kind == DescriptorExpr::kIfDefined && e->children.size() != 1)
        Fail("IfDefined takes one argument");
    } else if (name == "Offset") {
      e->kind = DescriptorExpr::kOffset;
      e->children.push_back(ParseExpr());
      Expect(",");
      e->t_offset = ParseInt();
      if (Peek(",")) {
        Expect(",");
        e->x_offset = ParseInt();
        // Only x = 0 exists in these evaluations.
        if (e->x_offset != 0) Fail("offsets of the x index are not supported");
      }
    } else if (name == "Round") {
      e->kind = DescriptorExpr::kRound;
      e->children.push_back(ParseExpr());
      Expect(",");
      e->modulus = ParseInt();
      // A modulus of zero or less would divide by zero or round the wrong way in DescriptorModulo.
      if (e->modulus <= 0) Fail("Round needs a positive modulus");
    } else if (name == "ReplaceIndex") {
      e->kind = DescriptorExpr::kReplaceIndex;
      e->children.push_back(ParseExpr());
      Expect(",");
      const std::string &var = Next();
      if (var != "t" && var != "x") Fail("ReplaceIndex needs t or x, got '" + var + "'");
      e->replace_t = (var == "t");
      Expect(",");
      e->value = ParseInt();
      if (!e->replace_t && e->value != 0) Fail("an x index other than 0 is not supported");
    } else if (name == "Scale") {
      // Scale has its number first and the expression second, the reverse of Offset, Round and
      // ReplaceIndex. ExprText writes the same order, so its output can be parsed again.
      e->kind = DescriptorExpr::kScale;
      e->scale = ParseFloat();
      Expect(",");
      e->children.push_back(ParseExpr());
    } else if (name == "Const") {
      e->kind = DescriptorExpr::kConst;
      e->scale = ParseFloat();
      Expect(",");
      e->dim = ParseInt();
      if (e->dim <= 0) Fail("Const needs a positive dimension");
    } else {
      Fail("unknown descriptor type '" + name + "'");
    }
    Expect(")");
    return e;
  }

  static const int kMaxDepth = 64;
  std::string text_;
  std::vector<std::string> tokens_;
  size_t pos_ = 0;
  int depth_ = 0;
  const std::function<int32(const std::string &)> &node_index_;
};

// Appends nested inside an Append are flattened; elsewhere they are not
// supported.
void CheckNoAppend(const DescriptorExpr &e, const std::string &text) {
  // Looks at the children only, since FlattenAppend has already removed an Append at the root of a
  // part. An Append below another operator, as in Sum(Append(a, b), c), is what gets rejected.
  for (const auto &c : e.children) {
    if (c->kind == DescriptorExpr::kAppend)
      KALDI_ERR << "Error parsing descriptor '" << text
                << "': Append is only supported at the outer level";
    CheckNoAppend(*c, text);
  }
}

// Takes ownership of e and moves its non-Append descendants to parts from left to right, which
// fixes the column order of the input. Append(a, Append(b, c)) yields the parts a, b, c.
void FlattenAppend(std::unique_ptr<DescriptorExpr> e,
                   std::vector<std::unique_ptr<DescriptorExpr>> *parts) {
  if (e->kind == DescriptorExpr::kAppend) {
    for (auto &c : e->children) FlattenAppend(std::move(c), parts);
  } else {
    parts->push_back(std::move(e));
  }
}

// Inverse of the parser. Nested calls build their own stream, so the precision is set again at
// each level.
std::string ExprText(const DescriptorExpr &e, const std::function<std::string(int32)> &name) {
  std::ostringstream os;
  // Seven digits, as model files are written, so scales survive a rewrite.
  os.precision(7);
  auto list = [&](const char *fn) {
    os << fn << "(";
    for (size_t i = 0; i < e.children.size(); i++)
      os << (i ? ", " : "") << ExprText(*e.children[i], name);
    os << ")";
  };
  switch (e.kind) {
    case DescriptorExpr::kNode: os << name(e.node); break;
    case DescriptorExpr::kOffset:
      os << "Offset(" << ExprText(*e.children[0], name) << ", " << e.t_offset;
      if (e.x_offset != 0) os << ", " << e.x_offset;
      os << ")";
      break;
    case DescriptorExpr::kRound:
      os << "Round(" << ExprText(*e.children[0], name) << ", " << e.modulus << ")";
      break;
    case DescriptorExpr::kReplaceIndex:
      os << "ReplaceIndex(" << ExprText(*e.children[0], name) << ", " << (e.replace_t ? "t" : "x")
         << ", " << e.value << ")";
      break;
    case DescriptorExpr::kScale:
      os << "Scale(" << e.scale << ", " << ExprText(*e.children[0], name) << ")";
      break;
    case DescriptorExpr::kConst: os << "Const(" << e.scale << ", " << e.dim << ")"; break;
    case DescriptorExpr::kSwitch: list("Switch"); break;
    case DescriptorExpr::kSum: list("Sum"); break;
    case DescriptorExpr::kIfDefined: list("IfDefined"); break;
    case DescriptorExpr::kFailover: list("Failover"); break;
    case DescriptorExpr::kAppend: list("Append"); break;
  }
  return os.str();
}

// A node or Const states its own dimension; other expressions take it from their children, which
// must agree. Failover and Switch alternatives are checked as well, so the dimension can't depend
// on which one is used at a given time.
int32 ExprDim(const DescriptorExpr &e, const std::function<int32(int32)> &node_dim) {
  switch (e.kind) {
    case DescriptorExpr::kNode: return node_dim(e.node);
    case DescriptorExpr::kConst: return e.dim;
    default: break;
  }
  int32 dim = -1;
  for (const auto &c : e.children) {
    int32 d = ExprDim(*c, node_dim);
    if (dim >= 0 && d != dim)
      KALDI_ERR << "Descriptor operands have different dimensions: got " << d << ", expected "
                << dim;
    dim = d;
  }
  return dim;
}

// Adds each possible read without asking whether it is computable, so both Failover alternatives
// and the argument of IfDefined are listed. Switch is settled by t alone and adds only the chosen
// child. The same pair can be added more than once.
void ExprDeps(const DescriptorExpr &e, int32 t, std::vector<std::pair<int32, int32>> *deps) {
  switch (e.kind) {
    case DescriptorExpr::kNode: deps->emplace_back(e.node, t); return;
    case DescriptorExpr::kOffset: ExprDeps(*e.children[0], t + e.t_offset, deps); return;
    case DescriptorExpr::kRound:
      ExprDeps(*e.children[0], RoundDownTime(t, e.modulus), deps);
      return;
    case DescriptorExpr::kReplaceIndex:
      ExprDeps(*e.children[0], e.replace_t ? e.value : t, deps);
      return;
    case DescriptorExpr::kSwitch: {
      int32 n = static_cast<int32>(e.children.size());
      // With three children, t = -1 picks child 2, continuing the cycle to the left of time zero.
      ExprDeps(*e.children[DescriptorModulo(t, n)], t, deps);
      return;
    }
    case DescriptorExpr::kConst: return;
    default:
      for (const auto &c : e.children) ExprDeps(*c, t, deps);
  }
}

// Decides computability and, when terms is given, appends the flat list of terms to sum. The scale
// argument is the product of the Scale factors passed on the way down: Scale(0.5, Scale(-2, x))
// gives x the scale -1. Operators that can fail part way or recover from a failure remember the
// list length on entry and cut back to it, so terms of an abandoned branch are not summed.
bool ExprComputable(const DescriptorExpr &e, int32 t, BaseFloat scale,
                    const Descriptor::ComputablePredicate &computable,
                    std::vector<DescriptorTerm> *terms) {
  switch (e.kind) {
    case DescriptorExpr::kNode:
      if (!computable(e.node, t)) return false;
      if (terms) terms->push_back({e.node, t, scale});
      return true;
    case DescriptorExpr::kOffset:
      return ExprComputable(*e.children[0], t + e.t_offset, scale, computable, terms);
    case DescriptorExpr::kRound:
      return ExprComputable(*e.children[0], RoundDownTime(t, e.modulus), scale, computable,
                            terms);
    case DescriptorExpr::kReplaceIndex:
      return ExprComputable(*e.children[0], e.replace_t ? e.value : t, scale, computable, terms);
    case DescriptorExpr::kSwitch: {
      int32 n = static_cast<int32>(e.children.size());
      return ExprComputable(*e.children[DescriptorModulo(t, n)], t, scale, computable, terms);
    }
    case DescriptorExpr::kScale:
      return ExprComputable(*e.children[0], t, scale * e.scale, computable, terms);
    case DescriptorExpr::kConst:
      // Node -1 marks a constant, so the time is unused. Enclosing Scale factors still apply to
      // the value.
      if (terms) terms->push_back({-1, 0, scale * e.scale});
      return true;
    case DescriptorExpr::kSum: {
      size_t mark = terms ? terms->size() : 0;
      for (const auto &c : e.children)
        if (!ExprComputable(*c, t, scale, computable, terms)) {
          if (terms) terms->resize(mark);
          return false;
        }
      return true;
    }
    case DescriptorExpr::kIfDefined: {
      size_t mark = terms ? terms->size() : 0;
      // Computable whatever the argument does. If node b is missing at t, Sum(a, IfDefined(b))
      // yields only the term for a.
      if (!ExprComputable(*e.children[0], t, scale, computable, terms) && terms)
        terms->resize(mark);
      return true;
    }
    case DescriptorExpr::kFailover: {
      size_t mark = terms ? terms->size() : 0;
      // The second alternative is tried only after the first fails, and the list is restored in
      // between so that the two never mix.
      if (ExprComputable(*e.children[0], t, scale, computable, terms)) return true;
      if (terms) terms->resize(mark);
      return ExprComputable(*e.children[1], t, scale, computable, terms);
    }
    // Parse leaves no Append inside a part, so this case is not expected and counts as not
    // computable.
    case DescriptorExpr::kAppend: break;
  }
  return false;
}

// The least common multiple covers nested periods: Sum(Round(a, 9), Switch(b, c)) repeats every 18
// frames. An Offset only shifts the pattern and leaves its period alone. The result is a valid
// period but not always the shortest, as a ReplaceIndex of t does not reduce it.
int32 ExprModulus(const DescriptorExpr &e) {
  int32 m = 1;
  if (e.kind == DescriptorExpr::kRound) m = e.modulus;
  if (e.kind == DescriptorExpr::kSwitch) m = static_cast<int32>(e.children.size());
  for (const auto &c : e.children) m = std::lcm(m, ExprModulus(*c));
  return m;
}

void ExprNodes(const DescriptorExpr &e, std::vector<int32> *nodes) {
  if (e.kind == DescriptorExpr::kNode) nodes->push_back(e.node);
  for (const auto &c : e.children) ExprNodes(*c, nodes);
}

void ExprReplace(DescriptorExpr *e, int32 from, int32 to) {
  if (e->kind == DescriptorExpr::kNode && e->node == from) e->node = to;
  for (auto &c : e->children) ExprReplace(c.get(), from, to);
}

}  // namespace

// ParseAll finishes before parts_ is cleared, so a syntax error or unknown name leaves the
// previous descriptor in place.
void Descriptor::Parse(const std::string &text,
                       const std::function<int32(const std::string &)> &node_index) {
  Parser parser(text, node_index);
  std::unique_ptr<DescriptorExpr> e = parser.ParseAll();
  parts_.clear();
  FlattenAppend(std::move(e), &parts_);
  for (const auto &p : parts_) CheckNoAppend(*p, text);
}

// Append is written only for several parts. Nested Appends were flattened by Parse, so the text
// may differ in form from the original while meaning the same.
std::string Descriptor::Text(const std::function<std::string(int32)> &node_name) const {
  if (parts_.size() == 1) return ExprText(*parts_[0], node_name);
  std::ostringstream os;
  os << "Append(";
  for (size_t i = 0; i < parts_.size(); i++) os << (i ? ", " : "") << ExprText(*parts_[i], node_name);
  os << ")";
  return os.str();
}

int32 Descriptor::PartDim(int32 part, const std::function<int32(int32)> &node_dim) const {
  int32 d = ExprDim(*parts_[part], node_dim);
  if (d <= 0) KALDI_ERR << "Descriptor part " << part << " has no dimension";
  return d;
}

int32 Descriptor::Dim(const std::function<int32(int32)> &node_dim) const {
  int32 dim = 0;
  for (int32 p = 0; p < NumParts(); p++) dim += PartDim(p, node_dim);
  return dim;
}

void Descriptor::GetDependencies(int32 t, std::vector<std::pair<int32, int32>> *deps) const {
  deps->clear();
  for (const auto &p : parts_) ExprDeps(*p, t, deps);
}

// The terms are usable only when the result is true. On false the walk stops at the first failing
// part, leaving later entries as an earlier call filled them. Resizing and clearing, instead of
// rebuilding, lets a caller reuse the inner vectors over many times.
bool Descriptor::IsComputable(int32 t, const ComputablePredicate &computable,
                              std::vector<std::vector<DescriptorTerm>> *terms) const {
  if (terms) terms->resize(parts_.size());
  for (size_t p = 0; p < parts_.size(); p++) {
    if (terms) (*terms)[p].clear();
    if (!ExprComputable(*parts_[p], t, 1.0f, computable, terms ? &(*terms)[p] : NULL))
      return false;
  }
  return true;
}

int32 Descriptor::Modulus() const {
  int32 m = 1;
  for (const auto &p : parts_) m = std::lcm(m, ExprModulus(*p));
  return m;
}

// A node mentioned twice is listed twice.
void Descriptor::GetNodes(std::vector<int32> *nodes) const {
  nodes->clear();
  for (const auto &p : parts_) ExprNodes(*p, nodes);
}

void Descriptor::ReplaceNode(int32 from, int32 to) {
  for (auto &p : parts_) ExprReplace(p.get(), from, to);
}

// Tests the form and not the meaning: Offset(x, 0) is not a simple node although it reads the same
// value. The output argument is written only on success.
bool Descriptor::IsSimpleNode(int32 *node) const {
  if (parts_.size() != 1 || parts_[0]->kind != DescriptorExpr::kNode) return false;
  *node = parts_[0]->node;
  return true;
}

}  // namespace nnet3
}  // namespace kaldi
