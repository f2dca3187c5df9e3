#pragma once
// The records and callbacks a plug-in hands to plugin_register (and to Audio_RegHardwareHook). REAPER keeps the
// pointers it is given, so the owner must keep each record in place until it unregisters it.

#include "platform/reaper/DestructorSlot.h"
#include "platform/reaper/ReaperTypes.h"

#include <cstddef>

// "gaccel": an action of the main section (Win32's keyboard accelerator) with its description.
struct gaccel_register_t {
  ACCEL accel;
  const char* desc;
};

// The writer/reader of project-file lines handed to "projectconfig" callbacks, with all of REAPER's methods in
// REAPER's order.
class ProjectStateContext {
  REAPER_INTERFACE_DESTRUCTOR(ProjectStateContext)
  // Adds one line, formatted as printf does. Variadic, as REAPER declares it (on 32-bit Windows `this` then travels
  // on the stack, not in a register). Call it as AddLine("%s", line): text from elsewhere is never a format.
  virtual void AddLine(const char* fmt, ...) = 0;
  virtual int GetLine(char* buf, int buflen) = 0;  // 0 when a line was read, -1 at the end
  // The bytes written so far.
  virtual long long GetOutputSize() = 0;
  virtual int GetTempFlag() = 0;
  virtual void SetTempFlag(int flag) = 0;
};

// "projectconfig": callbacks for extension lines in project files and undo states.
struct project_config_extension_t {
  bool (*ProcessExtensionLine)(const char* line, ProjectStateContext* ctx, bool isUndo,
                               project_config_extension_t* reg);
  void (*SaveExtensionConfig)(ProjectStateContext* ctx, bool isUndo, project_config_extension_t* reg);
  void (*BeginLoadProjectState)(bool isUndo, project_config_extension_t* reg);
  void* userData;
};

// Audio_RegHardwareHook: called on the audio thread before (isPost false) and after (isPost true) each block.
struct audio_hook_register_t {
  void (*OnAudioBuffer)(bool isPost, int len, double srate, audio_hook_register_t* reg);
  void* userdata1;
  void* userdata2;
  int input_nch;   // filled by REAPER
  int output_nch;  // filled by REAPER
  ReaSample* (*GetBuffer)(bool isOutput, int idx);  // filled by REAPER
};

// "hookcommand": true when the hook handled the command.
typedef bool (*HookCommandProc)(int command, int flag);
// "toggleaction": -1 when the command is not the hook's, else its toggle state 0 or 1.
typedef int (*ToggleActionProc)(int command_id);
// "hookpostcommand": told after a main-section command ran.
typedef void (*HookPostCommandProc)(int command, int flag);

// The records REAPER reads and fills must have REAPER's sizes and offsets (32-bit / 64-bit Windows, and any other
// platform of the same pointer size).
static_assert(sizeof(gaccel_register_t) == (sizeof(void*) == 8 ? 16 : 12), "gaccel_register_t: REAPER's size");
static_assert(offsetof(gaccel_register_t, desc) == 8, "gaccel_register_t: REAPER's description offset");
static_assert(sizeof(project_config_extension_t) == (sizeof(void*) == 8 ? 32 : 16),
              "project_config_extension_t: REAPER's size");
static_assert(sizeof(audio_hook_register_t) == (sizeof(void*) == 8 ? 40 : 24), "audio_hook_register_t: REAPER's size");
static_assert(offsetof(audio_hook_register_t, input_nch) == (sizeof(void*) == 8 ? 24 : 12),
              "audio_hook_register_t: REAPER's offset of input_nch");
static_assert(offsetof(audio_hook_register_t, output_nch) == (sizeof(void*) == 8 ? 28 : 16),
              "audio_hook_register_t: REAPER's offset of output_nch");
static_assert(offsetof(audio_hook_register_t, GetBuffer) == (sizeof(void*) == 8 ? 32 : 20),
              "audio_hook_register_t: REAPER's offset of GetBuffer");
