// Value conversions: fader curve, pan texts, play-rate slider.
#include "sim/Api.h"
#include "sim/ApiSupport.h"
#include "sim/ValueCurves.h"

namespace sim {

double SLIDER2DB(double y) {
  apiCall("SLIDER2DB", y);
  return sliderToDb(y);
}

double DB2SLIDER(double x) {
  apiCall("DB2SLIDER", x);
  return dbToSlider(x);
}

void mkpanstr(char* strNeed64, double pan) {
  apiCall("mkpanstr", strNeed64, pan);
  // The caller's buffer must have room for 64 characters, the size given to copyText.
  copyText(panText(pan), strNeed64, 64);
}

double parsepanstr(const char* str) {
  apiCall("parsepanstr", str);
  // A null text gives 0.0 and never reaches the parser.
  return str ? parsePanText(str) : 0.0;
}

double Master_NormalizePlayRate(double playrate, bool isnormalized) {
  apiCall("Master_NormalizePlayRate", playrate, isnormalized);
  // The flag describes the argument, not the result: true turns a normalized value into a play
  // rate, false does the reverse.
  return isnormalized ? normalizedToPlayRate(playrate) : playRateToNormalized(playrate);
}

}  // namespace sim
