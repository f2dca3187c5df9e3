// LINUX_ONLY: loads a module with dlopen and counts its allocations through the sanitizers' hooks.
// A thread's first report allocates nothing in the module as a host loads it. A host loads the plug-in module with
// dlopen, and glibc allocates the block of such a module's thread-locals on each thread's first access (a library
// linked at start, as the test programs link the wrapper, has its block made with the thread): so this program links
// neither the wrapper nor anything that links the window system (libwin32.so), loads a module holding what a report
// runs off the main thread (FirstReportProbeModule.cpp) and counts the allocations of three new threads' first report.
//
// Usage: tests_kestrum_FirstReportProbe <module> [GoogleTest options]
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

// GCC names the sanitizers with macros, Clang (before 16) only as features.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TESSARON_PROBE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TESSARON_PROBE_SANITIZED)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships the sanitizer runtimes without their interface headers; this is the declaration of
// sanitizer/allocator_interface.h.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                          void (*free_hook)(const volatile void*));
#endif
#define TESSARON_PROBE_COUNTS_ALLOCATIONS 1
#else
#define TESSARON_PROBE_COUNTS_ALLOCATIONS 0
#endif

namespace {

const char* modulePath = nullptr;

// The program's own thread-locals: a program's block is made with each thread, never allocated on first access.
thread_local bool counting = false;
thread_local int allocationsCounted = 0;

#if TESSARON_PROBE_COUNTS_ALLOCATIONS
void countAllocation(const volatile void*, std::size_t) {
  if (counting) {
    ++allocationsCounted;
  }
}

void ignoreFree(const volatile void*) {}
#endif

using RecordMainThread = void (*)();
using Report = void (*)(bool* isMainThread, bool* noticeTaken);

// Counts what the calling thread allocates while it runs `call`.
template <class Call>
int allocationsOf(Call call) {
  allocationsCounted = 0;
  counting = true;
  call();
  counting = false;
  return allocationsCounted;
}

struct FirstReport {
  int allocations = -1;
  bool isMainThread = true;
  bool noticeTaken = false;
};

TEST(FirstReportOfAThreadAllocatesNothing, InTheModuleAsAHostLoadsIt) {
#if TESSARON_PROBE_COUNTS_ALLOCATIONS
  ASSERT_NE(__sanitizer_install_malloc_and_free_hooks(&countAllocation, &ignoreFree), 0);
#else
  GTEST_SKIP() << "only the sanitizer builds count allocations";
#endif
  void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto recordMainThread = reinterpret_cast<RecordMainThread>(dlsym(module, "tessaronProbeRecordMainThread"));
  const auto report = reinterpret_cast<Report>(dlsym(module, "tessaronProbeReport"));
  ASSERT_NE(recordMainThread, nullptr);
  ASSERT_NE(report, nullptr);
  recordMainThread();
  // The hooks see an allocation (ThreadSanitizer's too): a count of 0 below is no hook left silent.
  void* volatile kept = nullptr;
  ASSERT_EQ(allocationsOf([&kept] { kept = std::malloc(16); }), 1);
  std::free(kept);

  std::array<FirstReport, 3> firstReports;
  std::vector<std::thread> threads;
  for (FirstReport& first : firstReports) {
    threads.emplace_back([&first, report] {
      bool isMainThread = true;
      bool noticeTaken = false;
      const int allocations = allocationsOf([&] { report(&isMainThread, &noticeTaken); });
      first = {allocations, isMainThread, noticeTaken};
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  for (std::size_t i = 0; i < firstReports.size(); ++i) {
    EXPECT_EQ(firstReports[i].allocations, 0) << "thread " << i;
    EXPECT_FALSE(firstReports[i].isMainThread) << "thread " << i;
    EXPECT_TRUE(firstReports[i].noticeTaken) << "thread " << i;
  }
  dlclose(module);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s <module> [GoogleTest options]\n", argv[0]);
    return 2;
  }
  modulePath = argv[1];
  return RUN_ALL_TESTS();
}
