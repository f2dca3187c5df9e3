#include "tessaron/plugin/FeedbackSlot.h"

namespace tessaron {

// The three buffer indexes (the producer's, the handed one, the consumer's) always are 0, 1 and 2 in some order, so
// each thread writes or reads only a buffer no other thread touches. Each swap of the handed buffer releases what its
// thread wrote or read before and acquires what the other thread did.

void FeedbackSlot::fill(std::uint64_t sourceId, const FeedbackMessageToDevice& item) {
  sourceId_ = sourceId;
  deviceId_ = item.getDevice().id();
  buffers_[producerBuffer_] = item;
  producerBuffer_ = handed_.exchange(producerBuffer_ | waitingFlag) & bufferIndexMask;
}

bool FeedbackSlot::replace(const FeedbackMessageToDevice& item) {
  buffers_[producerBuffer_] = item;
  unsigned expected = handed_.load();
  // Only the consuming thread changes the handed buffer meanwhile, and it always clears the flag: a failed swap means
  // the item was taken.
  if ((expected & waitingFlag) == 0 || !handed_.compare_exchange_strong(expected, producerBuffer_ | waitingFlag)) {
    return false;
  }
  producerBuffer_ = expected & bufferIndexMask;
  return true;
}

bool FeedbackSlot::take(FeedbackMessageToDevice& item) {
  const unsigned handed = handed_.exchange(consumerBuffer_);
  consumerBuffer_ = handed & bufferIndexMask;
  if ((handed & waitingFlag) == 0) {
    return false;
  }
  item = buffers_[consumerBuffer_];
  return true;
}

}  // namespace tessaron
