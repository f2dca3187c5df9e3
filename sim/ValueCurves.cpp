#include "sim/ValueCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {
constexpr double zeroDbSlider = 716.0;
constexpr double minusInfDb = -1000.0;
// dB = k * ln(slider / 716); the two directions use constants one part in 10^13 apart, which is what makes slider
// 250 come back as 250.00000000003497.
constexpr double dbPerLogSliderReading = 28.520226906595894;
constexpr double dbPerLogSliderWriting = 28.520226906599689;
}  // namespace

double sliderToDb(double slider) {
  if (!(slider > 0)) return minusInfDb;
  // REAPER's reading is flat below a billionth of a slider unit: 250.00000000003497 reads as -30.009531739774296,
  // exactly as 250 does, so a volume written and read back keeps its amplitude.
  const double rounded = std::round(slider * 1e9) / 1e9;
  return std::max(minusInfDb, dbPerLogSliderReading * std::log(rounded / zeroDbSlider));
}

double dbToSlider(double db) {
  if (std::isnan(db) || db <= minusInfDb) return 0.0;
  return zeroDbSlider * std::exp(db / dbPerLogSliderWriting);
}

std::string panText(double pan) {
  const int percent = static_cast<int>(std::lround(std::min(1.0, std::fabs(pan)) * 100));
  if (percent == 0) return "center";
  return std::to_string(percent) + (pan < 0 ? "%L" : "%R");
}

double parsePanText(const std::string& text) {
  if (text.empty() || text[0] == 'c' || text[0] == 'C') return 0.0;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return 0.0;
  std::string rest(end);
  if (!rest.empty() && rest[0] == '%') rest.erase(0, 1);
  if (rest.empty()) return std::max(-1.0, std::min(1.0, std::fabs(value) > 1 ? value / 100 : value));
  const double side = (rest[0] == 'L' || rest[0] == 'l') ? -1.0 : 1.0;
  return std::max(-1.0, std::min(1.0, side * std::fabs(value) / 100));
}

double playRateToNormalized(double playRate) {
  playRate = std::max(0.25, std::min(4.0, playRate));
  return (std::log2(playRate) + 2.0) / 4.0;
}

double normalizedToPlayRate(double normalized) {
  normalized = std::max(0.0, std::min(1.0, normalized));
  return std::exp2(normalized * 4.0 - 2.0);
}

}  // namespace sim
