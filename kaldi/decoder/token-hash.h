// The decoder's table of active tokens: one entry per graph state, found by
// hashing the state number into buckets. The order in which entries are
// listed is part of the search's behaviour (ties between equal costs go to
// the entry listed first), so it is fixed: buckets in the order they were
// first used since the last Clear, and inside a bucket the order of
// insertion.
#ifndef KALDI_DECODER_TOKEN_HASH_H_
#define KALDI_DECODER_TOKEN_HASH_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kaldi {

template <class Key, class Value>
class TokenHash {
 public:
  typedef std::int32_t Index;  // position of an entry; stable until Clear
  static constexpr Index kNone = -1;

  struct Entry {
    Key key;
    Value value;
    Index next;  // next entry of the same bucket
  };

  // Number of buckets; only changed while the table is empty.
  std::size_t Size() const { return num_buckets_; }
  void SetSize(std::size_t num_buckets) {
    num_buckets_ = num_buckets;
    if (buckets_.size() < num_buckets) buckets_.resize(num_buckets);
  }

  bool Empty() const { return entries_.empty(); }
  std::size_t NumEntries() const { return entries_.size(); }

  // The entry of `key`, or a new one holding `value`; the second member
  // tells whether it was inserted.
  std::pair<Index, bool> Insert(Key key, Value value) {
    const std::size_t b = static_cast<std::size_t>(key) % num_buckets_;
    Bucket &bucket = buckets_[b];
    if (bucket.stamp == stamp_) {
      for (Index i = bucket.first; i != kNone; i = entries_[i].next)
        if (entries_[i].key == key) return {i, false};
    }
    const Index added = static_cast<Index>(entries_.size());
    entries_.push_back(Entry{key, value, kNone});
    if (bucket.stamp != stamp_) {
      bucket.stamp = stamp_;
      bucket.first = added;
      used_buckets_.push_back(b);
    } else {
      entries_[bucket.last].next = added;
    }
    bucket.last = added;
    return {added, true};
  }

  Entry &At(Index i) { return entries_[i]; }
  const Entry &At(Index i) const { return entries_[i]; }

  // Calls f(entry index) for every entry in listing order.
  template <class F>
  void ForEach(F f) const {
    for (std::size_t b : used_buckets_)
      for (Index i = buckets_[b].first; i != kNone; i = entries_[i].next) f(i);
  }

  // Moves every (key, value) into *out in listing order and empties the table.
  void Clear(std::vector<std::pair<Key, Value>> *out) {
    out->clear();
    out->reserve(entries_.size());
    ForEach([&](Index i) { out->emplace_back(entries_[i].key, entries_[i].value); });
    entries_.clear();
    used_buckets_.clear();
    ++stamp_;
  }

 private:
  struct Bucket {
    std::uint64_t stamp = 0;  // the bucket is in use when equal to stamp_
    Index first = kNone;
    Index last = kNone;
  };

  std::size_t num_buckets_ = 1;
  std::vector<Bucket> buckets_;
  std::vector<std::size_t> used_buckets_;
  std::vector<Entry> entries_;
  std::uint64_t stamp_ = 1;
};

}  // namespace kaldi

#endif  // KALDI_DECODER_TOKEN_HASH_H_
