// Weak handles: a field that refers to an object or component that may be removed holds a Ref<T>.
// Each live object and component owns a slot in one table with a generation count; removal bumps the
// generation, so every Ref to it reads as none from then on. Using a stale Ref is never undefined behaviour.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fb {

class Handled;

class HandleTable {
  public:
    static uint32_t acquire(Handled* p);
    static void release(uint32_t slot);
    static Handled* lookup(uint32_t slot, uint32_t gen) {
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.gen == gen ? s.ptr : nullptr;
    }
    static uint32_t generation(uint32_t slot) { return slots_[slot].gen; }
    static size_t liveCount() { return slots_.size() - free_.size(); }

  private:
    struct Slot {
        Handled* ptr;
        uint32_t gen;
    };
    static inline std::vector<Slot> slots_;
    static inline std::vector<uint32_t> free_;
};

// Base of everything a Ref can point at.
class Handled {
  public:
    Handled() : slot_(HandleTable::acquire(this)), gen_(HandleTable::generation(slot_)) {}
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;
    virtual ~Handled() { HandleTable::release(slot_); }
    uint32_t handleSlot() const { return slot_; }
    uint32_t handleGen() const { return gen_; }

  private:
    uint32_t slot_;
    uint32_t gen_;
};

template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            slot_ = p->handleSlot();
            gen_ = p->handleGen();
        }
    }
    template <class U> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return slot_ == kNone ? nullptr : static_cast<T*>(HandleTable::lookup(slot_, gen_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { slot_ = kNone; }

  private:
    static constexpr uint32_t kNone = 0xffffffffu;
    uint32_t slot_ = kNone;
    uint32_t gen_ = 0;
};

} // namespace fb
