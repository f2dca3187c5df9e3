/*
 * Turns a start-up status into the caption and text of the user's message box, from the arguments
 * alone and with no state kept between calls. The two bridge statuses share an opening paragraph,
 * and the failures inside REAPER share a caption.
 */
#include "zorvantic/StartupMessage.h"

namespace zorvantic {

StartupMessage startupMessage(StartupStatus status, const std::string& name, const std::string& minimumReaperVersion) {
  const std::string failedCaption = "Failed to run " + name;
  const std::string bridgedPrefix = "Looks like you prefer to run VST plugins in a separate process. However, " +
                                    name + " doesn't work as a separate process.\n\n";
  switch (status) {
    case StartupStatus::Ok:
      return {};
    case StartupStatus::ApiMissing:
      return {failedCaption,
              "Please note the following requirements:\n\n1. " + name + " runs in REAPER versions >= " +
                  minimumReaperVersion + " only.\n\n2. " + name +
                  " 32-bit doesn't run in REAPER 64-bit. Make sure you let REAPER 64-bit see " + name +
                  " 64-bit.\n\n3. " + name +
                  " runs in native mode only. It's not compatible with the modes \"In separate plug-in process\" "
                  "and \"In dedicated process per-plugin\"."};
    case StartupStatus::BridgeExceptionAdded:
      // Also chosen when just one of the two bridge files lacked the exception, as checkHost wants
      // it in both before it reports BridgeExceptionPresent.
      return {failedCaption, bridgedPrefix + name +
                                 " just added an exception so it will run as native process in future. Please "
                                 "restart REAPER."};
    case StartupStatus::BridgeExceptionPresent:
      return {failedCaption, bridgedPrefix + "An exception for " + name +
                                 " has already been added but it still doesn't run. Something seems to be wrong "
                                 "here."};
    case StartupStatus::NotReaper:
      return {name, name + " is not supported in this host. It works in REAPER only. This message will disappear "
                           "next time you're starting this host."};
  }
  // Reached only by a value that is no enumerator, such as 0 cast to StartupStatus; without a
  // default case, compilers can warn when a new status is left out above.
  return {};
}

}  // namespace zorvantic
