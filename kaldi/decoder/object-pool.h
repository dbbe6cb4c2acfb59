// Storage for many small objects of one type that come and go every frame:
// blocks kept for the pool's life, freed objects reused first.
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
    if (!free_) Grow();
    Slot *slot = free_;
    free_ = slot->next;
    return new (slot->bytes) T(std::forward<Args>(args)...);
  }

  // Gives the object's place back; the object must have come from New.
  void Delete(T *object) {
    Slot *slot = reinterpret_cast<Slot *>(object);
    slot->next = free_;
    free_ = slot;
  }

 private:
  union Slot {
    Slot *next;
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  static constexpr std::size_t kBlock = 1024;

  void Grow() {
    blocks_.emplace_back(new Slot[kBlock]);
    Slot *block = blocks_.back().get();
    for (std::size_t i = 0; i < kBlock; ++i) {
      block[i].next = free_;
      free_ = &block[i];
    }
  }

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  Slot *free_ = nullptr;
};

}  // namespace kaldi

#endif  // KALDI_DECODER_OBJECT_POOL_H_
