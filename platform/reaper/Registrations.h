#pragma once
// The records and callbacks a plug-in hands to plugin_register (and to Audio_RegHardwareHook). REAPER keeps the
// pointers it is given, so the owner must keep each record in place until it unregisters it.

#include "platform/reaper/DestructorSlot.h"
#include "platform/reaper/ReaperTypes.h"

// "gaccel": an action of the main section (Win32's keyboard accelerator) with its description.
struct gaccel_register_t {
  ACCEL accel;
  const char* desc;
};

// The writer/reader of project-file lines handed to "projectconfig" callbacks.
class ProjectStateContext {
  REAPER_INTERFACE_DESTRUCTOR(ProjectStateContext)
  virtual void AddLine(const char* line) = 0;
  virtual int GetLine(char* buf, int buflen) = 0;  // 0 when a line was read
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
