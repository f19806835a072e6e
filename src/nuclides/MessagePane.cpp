#include "nuclides/MessagePane.h"

#include <algorithm>
#include <cstdint>
#include "platform/Text.h"

namespace nuclides {
namespace {

constexpr int kKeptLines = MessagePane::kSlots - 2;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

using platform::Contains;

}  // namespace

MessageColours ColoursOfKind(int kind) {
  switch (kind) {
    case kMessageWarning: return {0x000000, 0xFFFF00, false};
    case kMessageAlert: return {0xFFFFFF, 0xFF0000, false};
    case kMessageHighlight: return {0x000000, 0x00FF00, false};
    default: return {0x000000, 0x000000, true};
  }
}

PaneGeometry PaneGeometryFor(int left, int top, int width, int height, double scaleX, double scaleY) {
  PaneGeometry g;
  g.x0 = left + static_cast<int>(5 * scaleX);
  g.y0 = top + static_cast<int>(5 * scaleY);
  g.width = width - static_cast<int>(10 * scaleX);
  g.height = height - static_cast<int>(10 * scaleY);
  return g;
}

bool MessagePane::Add(std::string text, int kind, int width, const Measure& measure) {
  if (kind >= kMessageRedraw) {
    Redraw(false);
    return true;
  }
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  if (text == "CLEAR") {
    text = "Welcome to Vantorel";
    lastValid_ = false;
    for (int i = 0; i < count_; ++i) lines_[i].clear();
    count_ = 0;
  }
  if (!Contains(text, "WARNING") && !Contains(text, "Detector") && lastValid_ && text == last_) return false;
  last_ = text;
  lastValid_ = true;
  if (Contains(text, "WARNING") && kind == kMessagePlain) kind = kMessageWarning;

  std::string rest = std::move(text);
  for (bool first = true;; first = false) {
    // A line the wrap makes begins with the continuation mark: a message's own text (a long file
    // name followed by words that read like another message) never stands at the start of a line
    // as if it were a message of its own.
    const std::string mark = first ? std::string() : std::string(kContinuationMark);
    std::string line = rest;
    size_t cut = line.size();
    // Every cut keeps at least one character, so a character wider than the pane still makes
    // progress: it stands alone on its line.
    while (line.size() > 1 && measure(mark + line) > width) {
      const size_t blank = line.find_last_of(' ');
      cut = blank == std::string::npos ? line.size() - 1 : std::max<size_t>(blank, 1);
      line.resize(cut);
    }
    Store(mark + line, kind);
    if (cut >= rest.size()) break;
    size_t from = cut;
    while (from < rest.size() && IsBlank(rest[from])) ++from;
    if (from >= rest.size()) break;
    rest.erase(0, from);
  }
  Redraw(true);
  return true;
}

void MessagePane::Store(const std::string& line, int kind) {
  lines_[count_] = line;
  kinds_[count_] = kind;
  ++count_;
  if (count_ == kSlots - 1) {
    for (int i = 1; i < count_; ++i) {
      lines_[i - 1] = std::move(lines_[i]);
      kinds_[i - 1] = kinds_[i];
    }
    lines_[count_ - 1].clear();
    kinds_[count_ - 1] = 0;
    count_ = kKeptLines;
  }
}

void MessagePane::Redraw(bool follow) {
  if (follow) first_ = count_ - kLinesPerPage;
  first_ = std::max(0, std::min(first_, count_ - kLinesPerPage));
  if (count_ > kLinesPerPage) {
    bar_.enabled = true;
    bar_.thumb = std::max(20, kLinesPerPage * 100 / count_);
    bar_.position = (100 - bar_.thumb) * first_ / (count_ - kLinesPerPage);
  } else {
    bar_.enabled = false;
  }
}

int MessagePane::EndShown() const { return std::min(first_ + kLinesPerPage, count_); }

void MessagePane::Scroll(int code, int position) {
  switch (code) {
    case kLineUp: first_ -= 1; break;
    case kLineDown: first_ += 1; break;
    case kPageUp: first_ -= 9; break;
    case kPageDown: first_ += 9; break;
    case kThumbTrack: {
      // A position outside the bar, or a bar with no room to scroll, only lands on an end.
      const int64_t room = std::max(0, count_ - kLinesPerPage);
      const int64_t span = std::max(1, 100 - bar_.thumb);
      first_ = static_cast<int>(std::clamp<int64_t>(std::max(0, position) * room / span, 0, room));
      break;
    }
    default: break;
  }
  Redraw(false);
}

}  // namespace nuclides
