#pragma once
// A clean window system for each test: default display, nothing recorded, and every window gone afterwards.

#include "tests/win32/DialogRecorder.h"

#include <gtest/gtest.h>

namespace win32test {

class Win32Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless_ResetDisplay();
    host = CreateWindowExA(0, "host", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 800, nullptr, nullptr,
                           nullptr, nullptr);
  }

  void TearDown() override {
    reaction = nullptr;
    Headless_DestroyAllWindows();
    Headless_ResetDisplay();
    labels().clear();
    takeTranscript();
  }

  // The settings dialog, owned by the host window, with what it was sent while being made forgotten.
  HWND openSettings() {
    const HWND dialog = createTestDialog(IDD_SETTINGS, host);
    takeTranscript();
    return dialog;
  }

  HWND host = nullptr;
};

}  // namespace win32test
