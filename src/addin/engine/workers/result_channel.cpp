/*
 * Passes results through a fixed ring under one mutex, using two running counts whose difference
 * is the number held.
 */
#include "addin/engine/workers/result_channel.hpp"

#include <utility>

namespace dravik::addin {

void ResultChannel::send(EngineResult result) {
    std::unique_lock lock(mutex_);
    has_room_.wait(lock, [&] { return closed_ || sent_ - received_ < capacity; });
    // The counts are reduced only here and on receipt: result 4096 goes into slot 0 again.
    if (!closed_) ring_[sent_++ % capacity] = std::move(result);
}

std::optional<EngineResult> ResultChannel::try_receive() {
    const std::lock_guard lock(mutex_);
    if (received_ == sent_) return std::nullopt;
    // Senders wait only on a full ring.
    if (sent_ - received_ == capacity) has_room_.notify_all();
    return std::exchange(ring_[received_++ % capacity], {});
}

void ResultChannel::close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    has_room_.notify_all();
}

}  // namespace dravik::addin
