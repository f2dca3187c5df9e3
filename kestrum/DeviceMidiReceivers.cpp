#include "kestrum/DeviceMidiReceivers.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

namespace kestrum {

// A walk counts itself under the generation it began in, and reads the published table only once it has seen that
// this generation is still the current one. A writer publishes the new table, then begins the next generation and
// waits until no walk of the previous one runs. Every atomic is sequentially consistent: a walk counted under the
// previous generation may hold the replaced table and is waited for; any other walk reads the new table.

// Counts the walk for its whole length, also when a receiver throws.
class DeviceMidiReceivers::Walk {
 public:
  explicit Walk(DeviceMidiReceivers& receivers) {
    while (true) {
      const unsigned generation = receivers.generation_.load();
      walks_ = &receivers.walks_[generation % 2];
      walks_->fetch_add(1);
      if (receivers.generation_.load() == generation) {
        return;
      }
      // A writer began a new generation meanwhile and may not have seen this walk: count it under the new one.
      walks_->fetch_sub(1);
    }
  }
  ~Walk() { walks_->fetch_sub(1); }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

 private:
  std::atomic<int>* walks_ = nullptr;
};

DeviceMidiReceivers::DeviceMidiReceivers() : published_(nullptr), current_(std::make_unique<const Table>()) {
  published_.store(current_.get());
}

DeviceMidiReceivers::~DeviceMidiReceivers() = default;

void DeviceMidiReceivers::add(DeviceMidiReceiver& receiver) {
  std::lock_guard<rt::Mutex> lock(writers_);
  if (std::find(current_->begin(), current_->end(), &receiver) != current_->end()) {
    return;
  }
  auto table = std::make_unique<Table>();
  table->reserve(current_->size() + 1);
  *table = *current_;
  table->push_back(&receiver);
  publish(std::move(table));
}

void DeviceMidiReceivers::remove(DeviceMidiReceiver& receiver) {
  std::lock_guard<rt::Mutex> lock(writers_);
  if (std::find(current_->begin(), current_->end(), &receiver) == current_->end()) {
    return;
  }
  auto table = std::make_unique<Table>(*current_);
  table->erase(std::remove(table->begin(), table->end(), &receiver), table->end());
  publish(std::move(table));
}

bool DeviceMidiReceivers::contains(const DeviceMidiReceiver& receiver) const {
  std::lock_guard<rt::Mutex> lock(writers_);
  return std::find(current_->begin(), current_->end(), &receiver) != current_->end();
}

void DeviceMidiReceivers::publish(std::unique_ptr<const Table> table) {
  const std::unique_ptr<const Table> replaced = std::exchange(current_, std::move(table));
  published_.store(current_.get());
  count_.store(current_->size());
  // Walks take microseconds, once per message: this thread waits, never the audio thread.
  const unsigned previous = generation_.fetch_add(1);
  while (walks_[previous % 2].load() != 0) {
    std::this_thread::yield();
  }
}

void DeviceMidiReceivers::deliver(const IncomingMidiEvent& event) {
  const Walk walk(*this);
  for (DeviceMidiReceiver* receiver : *published_.load()) {
    receiver->receiveDeviceMidi(event);
  }
}

}  // namespace kestrum
