#pragma once
// REAPER's value curves as the simulated REAPER models them: the fader (slider position 0..1000 <-> dB), pan
// texts and the play-rate slider. REAPER's exact curves are not public; these reproduce the values the system's
// examples fix: 0 dB at slider 716, slider 250 at -30.009531739774296 dB, and -30.009531739774296 dB back at
// slider 250.00000000003497 (REAPER's two fader functions are not exact inverses, and neither are these).

#include <string>

namespace sim {

double sliderToDb(double slider);
double dbToSlider(double db);

// "center", "25%L", "100%R".
std::string panText(double pan);
// Reads panText's texts back (also "c", "center", "50L", "-0.5"); 0 for anything else.
double parsePanText(const std::string& text);

// Play rate 0.25 .. 4 <-> slider 0 .. 1, 1.0 at 0.5 (logarithmic).
double playRateToNormalized(double playRate);
double normalizedToPlayRate(double normalized);

}  // namespace sim
