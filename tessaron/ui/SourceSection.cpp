/*
 * Connects the source controls of the mapping dialog with the mapping's current Source, in both
 * directions. Toward the window, update() drops the old subscriptions, redraws row by row and then
 * subscribes to the source's properties, so that a later change redraws just the rows it touches.
 * From the window, onCommand() passes a notification to a handler that sets one property or, for
 * the type box, puts a new source object into the mapping. List positions carry the model values,
 * so the order in which a box is filled is tied to the code that selects in it and reads from it.
 * The refreshers and handlers need the editor to have a mapping; the fill methods also run without
 * one.
 */
#include "tessaron/ui/SourceSection.h"

#include <stdexcept>
#include <string>

#include "kestrum/Reaper.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/Data2Source.h"
#include "tessaron/model/GlobalMidiSource.h"
#include "tessaron/model/MidiClockTransportSource.h"
#include "tessaron/model/ParameterMessageSource.h"
#include "tessaron/model/SourceFactories.h"
#include "tessaron/model/With14BitSupport.h"
#include "tessaron/plugin/Tessaron.h"
#include "tessaron/ui/DeviceLabels.h"
#include "tessaron/ui/MappingDialog.h"
#include "tessaron/ui/Resources.h"

namespace tessaron {

namespace source_section_detail {

// The largest (N)RPN number a message can carry: 14 bits.
constexpr int maxParameterNumber = 16383;

// The number label's widths in dialog units. The template's reaches the "RPN" box, which only parameter messages
// show (their label reads "Number"); the other types' labels ("CC number", "Note number") need more room and take
// the box's place, free while it is hidden, up to the number combo box.
constexpr int numberLabelWidthBesideRpn = 36;
constexpr int numberLabelWidthAlone = 72;

// Dereferences the mapping unchecked, so callers must know there is one. The reference points into
// the object the mapping holds at this moment; fetch it again after the source property has been
// set.
Source& sourceOf(const MappingDialog& editor) { return *editor.getMapping()->source.get(); }

// The source's number setting when the number combo box shows it (CC value, note velocity, poly after touch).
Property<int>* comboNumberOf(Source& source) {
  // The pointer leads into the source itself, so a set through it changes the model. Null covers
  // the types without this box, among them the parameter message, whose number has an edit field.
  // A type added to the list must derive from Data2Source, or the reference cast throws.
  switch (source.getType()) {
    case SourceType::CcValue:
    case SourceType::NoteVelocity:
    case SourceType::PolyphonicAfterTouch:
      return &dynamic_cast<Data2Source&>(source).number;
    default:
      return nullptr;
  }
}

}  // namespace source_section_detail

using namespace source_section_detail;

SourceSection::SourceSection(MappingDialog& editor) : editor(editor) {}

// --- Fixed contents ---

void SourceSection::fillSourceTypeComboBox() {
  // The order must match the numeric values of SourceType: updateTypeComboBox() selects by the
  // cast value, and onTypeNotification() hands the chosen position to createSource().
  Dialog::addComboBoxItems(editor.getControl(IDC_EDITOR_SOURCE_TYPE),
                           {"CC value", "Note velocity", "Note number", "Pitch wheel", "Channel after touch",
                            "Program change", "(N)RPN value (no feedback)", "Polyphonic after touch",
                            "MIDI clock tempo (experimental)", "MIDI clock transport"});
}

// Called again on each refresh of the channel row, because the box holds either input devices or
// channels depending on the source. Without a mapping it gets the channel list.
void SourceSection::fillChannelComboBox() {
  const HWND box = editor.getControl(IDC_EDITOR_SOURCE_CHANNEL);
  Dialog::clearComboBox(box);
  const Source* source = editor.getMapping() ? editor.getMapping()->source.get().get() : nullptr;
  if (source != nullptr && source->hasInputDevice()) {
    Dialog::addComboBoxItem(box, "<None>");
    // The position of a device says nothing about its id, so the id is stored as item data. Count
    // minus one is the entry just added: with "<None>" at 0, the first device gets its data at 1.
    kestrum::Reaper::instance().midiInputDevices().subscribe([box](const kestrum::MidiInputDevice& device) {
      Dialog::addComboBoxItem(box, midiInputDeviceLabel(device));
      Dialog::setComboBoxItemData(box, Dialog::getComboBoxItemCount(box) - 1, device.id());
    });
    return;
  }
  // Room for 17 entries: "<Any>" and the 16 channels.
  SendMessageA(box, CB_INITSTORAGE, 17, 0);
  Dialog::addComboBoxItem(box, "<Any> (no feedback)");
  // A channel property of -1 means any and sits at position 0. Channels count from 0 in the model
  // and from 1 on screen, so model channel 9 is at position 10 and reads "10".
  for (int channel = 1; channel <= 16; ++channel) {
    Dialog::addComboBoxItem(box, std::to_string(channel));
  }
}

void SourceSection::fillNumberComboBox() {
  const HWND box = editor.getControl(IDC_EDITOR_SOURCE_NUMBER);
  // Room for 129 entries: "<Any>" and the numbers 0 to 127. Unlike the channel and character
  // boxes, this one is not cleared first, so a second call would append the list again.
  SendMessageA(box, CB_INITSTORAGE, 129, 0);
  Dialog::addComboBoxItem(box, "<Any> (no feedback)");
  // Number n lands at position n + 1, which leaves position 0 for the model's -1, any number.
  for (int number = 0; number <= 127; ++number) {
    Dialog::addComboBoxItem(box, std::to_string(number));
  }
}

void SourceSection::fillCharacterComboBox() {
  const HWND box = editor.getControl(IDC_EDITOR_SOURCE_CHARACTER);
  Dialog::clearComboBox(box);
  const Source* source = editor.getMapping() ? editor.getMapping()->source.get().get() : nullptr;
  if (source == nullptr) {
    return;
  }
  // Positions are the numeric values of SourceCharacter in the first list and of
  // MidiClockTransportMessageType in the second; onCharacterSelected() casts them straight back.
  // Other types leave the box empty.
  if (source->getType() == SourceType::CcValue) {
    Dialog::addComboBoxItems(box, {"Knob/Fader", "Switch", "Encoder (type 1)", "Encoder (type 2)", "Encoder (type 3)"});
  } else if (source->getType() == SourceType::MidiClockTransport) {
    Dialog::addComboBoxItems(box, {"Start", "Continue", "Stop"});
  }
}

// --- Refreshers ---

void SourceSection::update() {
  // The old subscriptions may belong to a source the mapping no longer holds, so they go first.
  // The new ones come last, when the rows already show the current source.
  sourceSubscriptions.unsubscribeAll();
  updateTypeComboBox();
  updateLearnButton();
  updateChannelRow();
  update14BitCheckBox();
  updateRpnCheckBox();
  updateNumberRow();
  updateCharacterRow();
  subscribeToSource();
}

void SourceSection::updateTypeComboBox() {
  Dialog::selectComboBoxIndex(editor.getControl(IDC_EDITOR_SOURCE_TYPE),
                              static_cast<int>(sourceOf(editor).getType()));
}

void SourceSection::updateLearnButton() {
  // Compares the mapping objects themselves: while another mapping is learning its source, this
  // button still reads "Learn".
  const bool learning = editor.getPlugin().mappingList().mappingBeingSourceLearned.get() == editor.getMapping();
  Dialog::setText(editor.getControl(IDC_EDITOR_SOURCE_LEARN), learning ? "Stop learning" : "Learn");
}

void SourceSection::updateChannelRow() {
  // The refill has to come before the selection below, since it clears the box and may swap
  // channels for devices.
  fillChannelComboBox();
  const HWND box = editor.getControl(IDC_EDITOR_SOURCE_CHANNEL);
  const HWND label = editor.getControl(IDC_EDITOR_SOURCE_CHANNEL_LABEL);
  Dialog::show(box);
  Dialog::show(label);
  Source& source = sourceOf(editor);
  // Here a source has either a channel or an input device. One that reports no channel must be a
  // GlobalMidiSource, or the reference cast further down throws.
  if (source.hasChannel()) {
    Dialog::setText(label, "Channel");
    Dialog::selectComboBoxIndex(box, dynamic_cast<MidiChannelSource&>(source).channel.get() + 1);
    return;
  }
  Dialog::setText(label, "Device");
  const boost::optional<kestrum::MidiInputDevice>& device = dynamic_cast<GlobalMidiSource&>(source).inputDevice.get();
  // Position 0 is "<None>" and gets no device id, so the search call is given 1, where the FX and
  // parameter boxes, whose entries all carry data, pass 0.
  if (device) {
    // A device REAPER no longer lists keeps an entry of its own, so the setting shows as it is.
    Dialog::selectComboBoxItemByData(box, 1, device->id(), std::to_string(device->id()) + ". <Unknown>");
  } else {
    Dialog::selectComboBoxIndex(box, 0);
  }
}

void SourceSection::update14BitCheckBox() {
  const HWND box = editor.getControl(IDC_EDITOR_SOURCE_14_BIT);
  Source& source = sourceOf(editor);
  // This query guards the reference cast below: a source that answers true must also implement
  // With14BitSupport.
  if (!source.supports14Bit()) {
    Dialog::hide(box);
    return;
  }
  Dialog::show(box);
  Dialog::setChecked(box, dynamic_cast<With14BitSupport&>(source).is14Bit.get());
}

void SourceSection::updateRpnCheckBox() {
  const HWND box = editor.getControl(IDC_EDITOR_SOURCE_RPN);
  Source& source = sourceOf(editor);
  if (source.getType() != SourceType::ParameterMessage) {
    Dialog::hide(box);
    return;
  }
  Dialog::show(box);
  Dialog::setChecked(box, dynamic_cast<ParameterMessageSource&>(source).isRegistered.get());
}

void SourceSection::updateNumberRow() {
  const HWND label = editor.getControl(IDC_EDITOR_SOURCE_NUMBER_LABEL);
  const HWND box = editor.getControl(IDC_EDITOR_SOURCE_NUMBER);
  const HWND edit = editor.getControl(IDC_EDITOR_SOURCE_PARAMETER_NUMBER);
  Source& source = sourceOf(editor);
  // Sets just the wording; which controls are visible is decided further down. The default case
  // can leave the old text, because the label is hidden for those types.
  switch (source.getType()) {
    case SourceType::CcValue:
      Dialog::setText(label, "CC number");
      break;
    case SourceType::NoteVelocity:
    case SourceType::PolyphonicAfterTouch:
      Dialog::setText(label, "Note number");
      break;
    case SourceType::ParameterMessage:
      Dialog::setText(label, "Number");
      break;
    default:
      break;
  }
  // One label serves both layouts, so its width is set on every refresh, or it would keep the
  // width of the previous type. The conversion takes the window because the pixel size of a dialog
  // unit depends on the dialog's font.
  const bool besideRpn = source.getType() == SourceType::ParameterMessage;
  Dialog::setWidth(label, dialogUnitsToPixelsX(besideRpn ? numberLabelWidthBesideRpn : numberLabelWidthAlone,
                                               editor.getWindow()));
  // The combo box and the edit field exclude each other, and each branch hides what the others
  // show. Number 64 is selected at position 65, and -1 at position 0, "<Any>".
  if (const Property<int>* number = comboNumberOf(source)) {
    Dialog::show(label);
    Dialog::show(box);
    Dialog::hide(edit);
    Dialog::selectComboBoxIndex(box, number->get() + 1);
  } else if (source.getType() == SourceType::ParameterMessage) {
    Dialog::show(label);
    Dialog::show(edit);
    Dialog::hide(box);
    editor.editTexts().show(edit, std::to_string(dynamic_cast<ParameterMessageSource&>(source).number.get()));
  } else {
    Dialog::hide(label);
    Dialog::hide(box);
    Dialog::hide(edit);
  }
}

void SourceSection::updateCharacterRow() {
  const HWND label = editor.getControl(IDC_EDITOR_SOURCE_CHARACTER_LABEL);
  const HWND box = editor.getControl(IDC_EDITOR_SOURCE_CHARACTER);
  Source& source = sourceOf(editor);
  const auto* cc = dynamic_cast<CCValueSource*>(&source);
  const auto* transport = dynamic_cast<MidiClockTransportSource*>(&source);
  // A 14-bit CC source has no character row. Past this check exactly one of the two pointers is
  // set, which is why the expressions below may use cc whenever transport is null.
  if (transport == nullptr && (cc == nullptr || cc->is14Bit.get())) {
    Dialog::hide(label);
    Dialog::hide(box);
    return;
  }
  Dialog::setText(label, transport != nullptr ? "Message" : "Character");
  fillCharacterComboBox();
  Dialog::show(label);
  Dialog::show(box);
  Dialog::selectComboBoxIndex(box, transport != nullptr ? static_cast<int>(transport->message.get())
                                                        : static_cast<int>(cc->character.get()));
}

void SourceSection::subscribeToSource() {
  Source& source = sourceOf(editor);
  // The MIDI clock sources change only through this section, whose controls already show the choice.
  if (!source.hasChannel()) {
    return;
  }
  sourceSubscriptions.add(editor.refreshOnChange(dynamic_cast<MidiChannelSource&>(source).channel.changed(),
                                                 [this] { updateChannelRow(); }));
  // The 14-bit setting reaches beyond its own check box: the character row disappears when it is
  // on, and the mode section is refreshed as well.
  if (source.supports14Bit()) {
    sourceSubscriptions.add(
        editor.refreshOnChange(dynamic_cast<With14BitSupport&>(source).is14Bit.changed(), [this] {
          update14BitCheckBox();
          editor.updateModeSection();
          updateCharacterRow();
        }));
  }
  if (Property<int>* number = comboNumberOf(source)) {
    sourceSubscriptions.add(editor.refreshOnChange(number->changed(), [this] { updateNumberRow(); }));
  }
  if (auto* parameter = dynamic_cast<ParameterMessageSource*>(&source)) {
    sourceSubscriptions.add(editor.refreshOnChange(parameter->number.changed(), [this] { updateNumberRow(); }));
    sourceSubscriptions.add(
        editor.refreshOnChange(parameter->isRegistered.changed(), [this] { updateRpnCheckBox(); }));
  }
  if (auto* cc = dynamic_cast<CCValueSource*>(&source)) {
    sourceSubscriptions.add(editor.refreshOnChange(cc->character.changed(), [this] { updateCharacterRow(); }));
  }
}

// --- User input ---

bool SourceSection::onCommand(int id, int notification) {
  // The local shared pointer keeps the mapping alive until the handler returns. The source
  // reference is the one from before the command; the type case replaces that object, so it must
  // not be used after onTypeNotification().
  const std::shared_ptr<Mapping> mapping = editor.getMapping();
  Source& source = *mapping->source.get();
  switch (id) {
    case IDC_EDITOR_SOURCE_LEARN:
      editor.getPlugin().toggleLearnSource(mapping);
      return true;
    case IDC_EDITOR_SOURCE_TYPE:
      onTypeNotification(notification);
      return true;
    case IDC_EDITOR_SOURCE_CHANNEL:
      if (notification == CBN_SELCHANGE) {
        onChannelSelected();
      }
      return true;
    case IDC_EDITOR_SOURCE_NUMBER:
      if (notification == CBN_SELCHANGE) {
        onNumberSelected();
      }
      return true;
    case IDC_EDITOR_SOURCE_PARAMETER_NUMBER:
      // The number is committed when the field loses the focus, not with each keystroke. Other
      // notifications of the field count as handled but do nothing.
      if (notification == EN_KILLFOCUS) {
        editor.editTexts().leave(
            editor.getControl(id), [this](const std::string& text) { commitParameterNumber(text); },
            [this] { updateNumberRow(); });
      }
      return true;
    case IDC_EDITOR_SOURCE_CHARACTER:
      if (notification == CBN_SELCHANGE) {
        onCharacterSelected();
      }
      return true;
    case IDC_EDITOR_SOURCE_RPN:
      // The pointer cast makes the command do nothing when the current source is of another type.
      if (auto* parameter = dynamic_cast<ParameterMessageSource*>(&source)) {
        parameter->isRegistered.set(Dialog::isChecked(editor.getControl(id)));
      }
      return true;
    case IDC_EDITOR_SOURCE_14_BIT:
      if (auto* fourteenBit = dynamic_cast<With14BitSupport*>(&source)) {
        fourteenBit->is14Bit.set(Dialog::isChecked(editor.getControl(id)));
      }
      return true;
    default:
      return false;
  }
}

void SourceSection::onTypeNotification(int notification) {
  const HWND box = editor.getControl(IDC_EDITOR_SOURCE_TYPE);
  // FinalChoice decides from the notification and the selected position whether a choice is final.
  // ShowCurrent puts the box back on the type the mapping really has.
  switch (typeChoice.onNotification(notification, Dialog::getSelectedComboBoxIndex(box))) {
    case FinalChoice::Outcome::Apply: {
      const int type = Dialog::getSelectedComboBoxIndex(box);
      // A negative position means nothing is selected, and then the mapping keeps its source.
      // After the set, this section's subscriptions still belong to the previous source until
      // update() runs.
      if (type >= 0) {
        editor.getMapping()->source.set(createSource(type, editor.getPlugin()));
      }
      break;
    }
    case FinalChoice::Outcome::ShowCurrent:
      updateTypeComboBox();
      break;
    case FinalChoice::Outcome::None:
      break;
  }
}

void SourceSection::onChannelSelected() {
  const HWND box = editor.getControl(IDC_EDITOR_SOURCE_CHANNEL);
  const int index = Dialog::getSelectedComboBoxIndex(box);
  if (index < 0) {
    return;
  }
  Source& source = sourceOf(editor);
  if (source.hasChannel()) {
    // Reverses the offset of updateChannelRow(): position 0 stores -1 for any, and position 10
    // stores channel 9.
    dynamic_cast<MidiChannelSource&>(source).channel.set(index - 1);
    return;
  }
  auto& global = dynamic_cast<GlobalMidiSource&>(source);
  if (index == 0) {
    global.inputDevice.set(boost::none);
  } else {
    // Looks the device up by the id in the item data, since the position only reflects the listing
    // order.
    global.inputDevice.set(kestrum::Reaper::instance().midiInputDeviceById(
        static_cast<int>(Dialog::getComboBoxItemData(box, index))));
  }
}

void SourceSection::onNumberSelected() {
  const int index = Dialog::getSelectedComboBoxIndex(editor.getControl(IDC_EDITOR_SOURCE_NUMBER));
  // Position 65 stores number 64, and position 0 stores -1 for any. Without the index check, an
  // empty selection would be stored as -2.
  if (Property<int>* number = comboNumberOf(sourceOf(editor)); number != nullptr && index >= 0) {
    number->set(index - 1);
  }
}

void SourceSection::commitParameterNumber(const std::string& text) {
  auto* parameter = dynamic_cast<ParameterMessageSource*>(&sourceOf(editor));
  if (parameter == nullptr) {
    return;
  }
  // A number no (N)RPN message can carry would never match.
  const int number = Dialog::textAsInt(text);
  // Accepts 0 to 16383; 16384 throws, and so does -1, as this field has no "any" choice. The throw
  // comes before the set, so the source keeps its previous number.
  if (number < 0 || number > maxParameterNumber) {
    throw std::invalid_argument("(N)RPN number out of range");
  }
  parameter->number.set(number);
}

void SourceSection::onCharacterSelected() {
  const int index = Dialog::getSelectedComboBoxIndex(editor.getControl(IDC_EDITOR_SOURCE_CHARACTER));
  // Without a selection the index is negative and would be cast to an enum value that does not
  // exist.
  if (index < 0) {
    return;
  }
  Source& source = sourceOf(editor);
  if (auto* cc = dynamic_cast<CCValueSource*>(&source)) {
    cc->character.set(static_cast<SourceCharacter>(index));
  } else if (auto* transport = dynamic_cast<MidiClockTransportSource*>(&source)) {
    transport->message.set(static_cast<MidiClockTransportMessageType>(index));
  }
}

}  // namespace tessaron
