/*
 * A background thread, started by the constructor, sends queued call steps one at a time through
 * the Send callback, each after its delay. play() swaps in a new queue under the mutex and bumps a
 * generation number. run() waits on the condition variable until the next step is due, then calls
 * send_ and the listener with the lock released. Afterwards it compares generations so that an
 * outcome from a replaced play cannot affect the new one.
 */
#include "tools/call_player.h"

#include <utility>

CallPlayer::CallPlayer(Send send, Listener* listener)
    : send_(std::move(send)), listener_(listener), thread_([this] { run(); }) {}

CallPlayer::~CallPlayer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    pending_.clear();
  }
  changed_.notify_all();
  // join returns once run() sees stopping_, which may first wait for a send_ already under way.
  thread_.join();
}

uint64_t CallPlayer::play(std::vector<CallStep> steps) {
  uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.assign(std::make_move_iterator(steps.begin()),
                    std::make_move_iterator(steps.end()));
    start_ = lastSent_ = std::chrono::steady_clock::now();
    generation = ++generation_;
    busy_ = true;
    allDelivered_ = true;
  }
  changed_.notify_all();
  return generation;
}

bool CallPlayer::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_ || stopping_; });
  return allDelivered_;
}

void CallPlayer::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (pending_.empty()) {
      if (busy_) {
        // Told outside the lock, so that a listener may call play() at once.
        busy_ = false;
        const bool all = allDelivered_;
        const uint64_t generation = generation_;
        lock.unlock();
        if (listener_ != nullptr) listener_->onFinished(generation, all);
        changed_.notify_all();
        lock.lock();
        continue;
      }
      changed_.wait(lock);
      continue;
    }
    const auto due =
        lastSent_ + std::chrono::milliseconds(pending_.front().delayMs);
    if (std::chrono::steady_clock::now() < due) {
      // Wakes early for a play() or the end; the loop looks again.
      changed_.wait_until(lock, due);
      continue;
    }
    // The step is moved out before the lock is released, so a play() arriving during send_ can
    // replace pending_ without touching it.
    CallStep step = std::move(pending_.front());
    pending_.pop_front();
    const uint64_t generation = generation_;
    const auto sentAt = std::chrono::steady_clock::now();
    const uint64_t atMs = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sentAt - start_)
            .count());
    lock.unlock();
    const bool delivered = send_(step.code, step.payload);
    if (listener_ != nullptr)
      listener_->onSent(SentRecord{atMs, step.code, step.payload, delivered});
    lock.lock();
    // A play() while the record was out has its own timing and outcome.
    if (generation != generation_) continue;
    // Taken after send_ returns, so a delay of 3000 ms counts from when the previous record was
    // taken, not from when it was handed over.
    lastSent_ = std::chrono::steady_clock::now();
    if (!delivered) {
      allDelivered_ = false;
      pending_.clear();
    }
  }
}
