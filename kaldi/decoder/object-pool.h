// Storage for many small objects of one type that come and go every frame:
// blocks kept for the pool's life, freed places reused first.
//
// The free places are kept in a separate stack of pointers rather than
// linked through the places themselves: a place freed long ago is cold, and
// taking it should cost only the write of the new object, not a read first.
#ifndef KALDI_DECODER_OBJECT_POOL_H_
#define KALDI_DECODER_OBJECT_POOL_H_

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kaldi {

template <class T>
class ObjectPool {
  static_assert(std::is_trivially_destructible<T>::value, "pooled objects are never destroyed");

 public:
  ObjectPool() = default;
  ObjectPool(const ObjectPool &) = delete;
  ObjectPool &operator=(const ObjectPool &) = delete;

  template <class... Args>
  T *New(Args &&...args) {
    if (free_.empty()) Grow();
    Slot *slot = free_.back();
    free_.pop_back();
    return new (slot->bytes) T(std::forward<Args>(args)...);
  }

  // Gives the object's place back; the object must have come from New.
  void Delete(T *object) { free_.push_back(reinterpret_cast<Slot *>(object)); }

 private:
  struct Slot {
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  static constexpr std::size_t kBlock = 1024;

  void Grow() {
    blocks_.emplace_back(new Slot[kBlock]);
    Slot *block = blocks_.back().get();
    for (std::size_t i = kBlock; i > 0; --i) free_.push_back(&block[i - 1]);
  }

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::vector<Slot *> free_;
};

}  // namespace kaldi

#endif  // KALDI_DECODER_OBJECT_POOL_H_
