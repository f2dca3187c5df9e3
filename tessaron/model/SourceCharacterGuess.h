#pragma once

#include <memory>
#include <vector>

#include "platform/iplug/IMidiMsg.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/Owner.h"
#include "tessaron/model/SourceCharacter.h"

namespace tessaron {

// Source learning guesses what kind of control the user moved from the control changes it sent within a short
// time. All functions are pure and run on any thread (where the MIDI arrives).

// Both messages come from the same control: the same channel and the same first data byte (for a control change:
// the controller number).
bool isSameControl(const IMidiMsg& a, const IMidiMsg& b);

// 1 when a equals b (a repeated value), 2 when a is less than b (rising), 0 when a is greater than b (falling).
int valueDirection(int a, int b);

// The encoder type from the first value alone: an encoder's first step tells its increment encoding. 1..7 and
// 121..127 give Encoder1, 57..71 give Encoder2, anything else Encoder3. An empty batch gives Encoder3.
SourceCharacter guessEncoderType(const std::vector<IMidiMsg>& batch);

// The character of the control that sent the batch (values in arrival order). One value, or two ending in 0, is a
// switch (checked first: [127, 0] and [0, 0] are switches); values moving strictly one way are a knob or fader;
// a repeated value or a turn of direction is an encoder (guessEncoderType). An empty batch is a knob or fader.
SourceCharacter guessSourceCharacter(const std::vector<IMidiMsg>& batch);

// A 7-bit CC source for the owner with the channel and controller number of the batch's first message and the
// guessed character. The batch must not be empty (std::invalid_argument).
std::unique_ptr<CCValueSource> createCcValueSourceFromMessages(const std::vector<IMidiMsg>& batch, Owner& owner);

}  // namespace tessaron
