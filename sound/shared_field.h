#pragma once

#include <atomic>
#include <type_traits>

namespace tavelin {

// The channel table is shared with the mixer, which may run on a thread of its own, without a
// lock: each field is read and written whole, as a relaxed atomic access through
// std::atomic_ref. The fields themselves stay plain, so the machine record that holds them stays
// trivially copyable.
template <typename T>
T sharedLoad(const T& field, std::memory_order order = std::memory_order_relaxed) {
    static_assert(std::atomic_ref<T>::is_always_lock_free);
    return std::atomic_ref<T>(const_cast<T&>(field)).load(order);
}

template <typename T>
void sharedStore(T& field, std::type_identity_t<T> value,
                 std::memory_order order = std::memory_order_relaxed) {
    static_assert(std::atomic_ref<T>::is_always_lock_free);
    std::atomic_ref<T>(field).store(value, order);
}

} // namespace tavelin
