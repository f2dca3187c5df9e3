#pragma once

// The stream type alone, for headers that only declare functions returning or taking streams; their callers
// include platform/rx/Observable.h (or rx.h) to subscribe.

namespace rx {

template <class T>
class Observable;

}  // namespace rx
