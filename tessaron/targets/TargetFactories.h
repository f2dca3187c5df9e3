#pragma once

#include <memory>

#include <picojson.h>

#include "kestrum/Action.h"
#include "kestrum/Parameter.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/targets/Target.h"
#include "tessaron/targets/TargetContext.h"
#include "tessaron/targets/TargetType.h"

namespace tessaron {

// The ways a target comes into being: by type id (the editor's type list), from saved state, from a parameter the
// user touched in REAPER (learning), from an action REAPER ran (learning), and as the target of a new mapping.
// Track-bound targets get the context's containing-track subject and project, the others its project alone.
// Main thread (the editor, learning, states applied: targetFromJson).

// A new target of the class of the type id with its defaults; none for an id outside 0..13.
std::unique_ptr<Target> instantiateTarget(int typeId, const TargetContext& context);
// As instantiateTarget; the editor's entry.
std::unique_ptr<Target> createTarget(int typeId, const TargetContext& context);

// Reads a target object of saved state: the required "type" (a number, truncated toward zero) picks the class, then
// the class reads its keys with the context's project. Saved state is outside input, so every failure throws and no
// target is made: std::out_of_range "invalid map<K, T> key" without "type", std::runtime_error "wrong type" for a
// mistyped value, "target type out of range" for a type that names no target, and the class readers' errors.
std::unique_ptr<Target> targetFromJson(const picojson::object& json, const TargetContext& context);

// The target of a new mapping: an FX parameter target on the instance's track, no FX chosen, parameter 0.
std::unique_ptr<Target> createDefaultTarget(const TargetContext& context);

// The target that stands for a touched parameter, switched on the parameter's own type (whose numbers differ from
// the target types'), bound to the parameter's track, send, FX or action: This for the instance's own track,
// Particular for any other. None for a parameter type without a target. A track-bound parameter throws
// std::logic_error "Method called when project not available yet" while the instance's track is unknown.
std::unique_ptr<Target> instantiateTargetFromParameter(const kestrum::Parameter& parameter,
                                                       const TargetContext& context);
// As instantiateTargetFromParameter; the learn action's entry.
std::unique_ptr<Target> createTargetFromParameter(const kestrum::Parameter& parameter, const TargetContext& context);

// An action target for an action REAPER reported as run while target learning is on, in the instance's project;
// none once the instance (whose token share the learning pipeline holds) is gone.
std::unique_ptr<Target> createActionTargetFromAction(const AliveToken& instanceToken, const TargetContext& context,
                                                     const kestrum::Action& action);

}  // namespace tessaron
