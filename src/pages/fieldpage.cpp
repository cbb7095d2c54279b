#include "pages/fieldpage.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/config.h"
#include "core/texts.h"
#include "pages/fieldvalues.h"
#include "screen/backend.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/frame.h"
#include "screen/keys.h"
#include "screen/lineedit.h"

namespace tov {
namespace {

constexpr int TITLECOLUMN = 52;

// A long replacement label or a long path would otherwise run on into the next row and
// spoil the field drawn there.
void writeInRow(const std::string& text) {
  for (char c : text) {
    if (cursor().column > SCREENCOLUMNS) return;
    writeChar(uint8_t(c));
  }
}

// The field on the cell's row, from its label's first cell to the row's end, or -1.
int fieldAt(std::span<const FieldDef> fields, int column, int row) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].row == row && column >= fields[i].column) return int(i);
  return -1;
}

// The mouse on a page of fields: a click on a field makes it the current one, a second
// click on it acts as Enter; the wheel steps between fields, stopping at either end.
int followMouse(std::span<const FieldDef> fields, int current, const MouseEvent& e) {
  const int last = int(fields.size()) - 1;
  switch (e.action) {
    case MouseEvent::Action::WheelUp: return std::max(current - 1, 0);
    case MouseEvent::Action::WheelDown: return std::min(current + 1, last);
    case MouseEvent::Action::Press: {
      int clicked = fieldAt(fields, e.column, e.row);
      if (clicked >= 0 && clicked == current) editField(fields[std::size_t(current)]);
      return clicked >= 0 ? clicked : current;
    }
    case MouseEvent::Action::Release: break;
  }
  return current;
}

}  // namespace

void showField(const FieldDef& field, uint8_t attribute) {
  moveTo(field.column, field.row);
  setAttribute(ATTRPLAIN);
  clearToEol();
  setAttribute(attribute);
  writeInRow(fieldLabel(field));
  setAttribute(ATTRPLAIN);
  writeInRow(fieldValueText(field, THECONFIG));
}

void editField(const FieldDef& field) {
  if (!isTyped(field)) {
    stepField(field, THECONFIG);
    return;
  }
  moveTo(entryColumn(field), field.row);
  setAttribute(ATTRPLAIN);
  std::array<char, SCREENCOLUMNS + 1> entry{};
  int16_t length = GETST(field.width, fieldEntryText(field, THECONFIG), entry);
  // An editor that could not start took no entry: the value stays, whatever its kind.
  if (length < 0) return;
  if (enterFieldText(field, std::string_view(entry.data(), std::size_t(length)), THECONFIG) ==
      EntryResult::Refused)
    backend().bell();
}

void runFieldPage(const FieldPage& page) {
  drawFrame(IMSG8);
  moveTo(TITLECOLUMN, 1);
  writeInRow(slotText(page.pageName));
  setAttribute(ATTRPLAIN);
  for (const FieldDef& field : page.fields) showField(field, ATTRPLAIN);

  const int last = int(page.fields.size()) - 1;
  int current = 0;
  for (;;) {
    const FieldDef& highlighted = page.fields[std::size_t(current)];
    showField(highlighted, ATTRINVERSE);
    markHighlight(highlighted.column, highlighted.row);
    HIDECURSOR();
    KEYCODE k = GETKEY();
    showField(page.fields[std::size_t(current)], ATTRPLAIN);
    switch (k) {
      case key::Enter: editField(page.fields[std::size_t(current)]); break;
      case key::F1:
        if (page.onF1 != nullptr) page.onF1(current);
        break;
      case key::Up: current = current == 0 ? last : current - 1; break;
      case key::Down: current = current == last ? 0 : current + 1; break;
      case key::Home: current = 0; break;
      case key::End: current = last; break;
      case key::F10: return;
      case key::Mouse: current = followMouse(page.fields, current, mouseEvent()); break;
      default: break;
    }
  }
}

}  // namespace tov
