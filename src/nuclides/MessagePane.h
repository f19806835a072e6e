// The Messages pane as data: the program's running log of coloured lines on the first tab page.
// It drops an immediate repeat, wraps a text wider than the pane at its blanks (each line after
// the first marked as a continuation), keeps the 98
// newest lines of its 100 slots, follows the newest line and scrolls back through a bar whose
// thumb has a floor of 20 %.  Text widths come from the caller's measurer, so the wrapping is the
// same for the widget that paints it and for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace nuclides {

// What a line is, and so its colours.  kMessageRedraw adds nothing and only redraws.
enum MessageKind : int {
  kMessagePlain = 0,      // black on the button face
  kMessageWarning = 1,    // black on yellow
  kMessageAlert = 2,      // white on red
  kMessageHighlight = 3,  // black on green
  kMessageRedraw = 100,
};

struct MessageColours {
  uint32_t text;           // 0xRRGGBB
  uint32_t background;     // 0xRRGGBB; unused when on the button face
  bool onButtonFace;       // the system's button-face colour as background
};
MessageColours ColoursOfKind(int kind);

// Win32 scroll codes the pane's bar sends.
enum PaneScrollCode : int { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbTrack = 5 };

// Where the text goes inside the drawing area (left, top, width, height in pixels) at the main
// window's scale factors: the origin, the usable width and height, and the top of page line j.
struct PaneGeometry {
  int x0 = 0, y0 = 0, width = 0, height = 0;
  int LineTop(int j, double scaleY) const { return y0 + static_cast<int>(j * scaleY * 80 / 6); }
};
PaneGeometry PaneGeometryFor(int left, int top, int width, int height, double scaleX, double scaleY);

class MessagePane {
 public:
  static constexpr int kSlots = 100;
  // What begins each line that wrapping a message made, after its first.
  static constexpr const char* kContinuationMark = "... ";
  static constexpr int kLinesPerPage = 10;
  using Measure = std::function<int(const std::string&)>;

  struct ScrollBar {
    bool enabled = false;
    int thumb = 20;  // percent of the range 0 .. 100
    int position = 0;
  };

  // Adds one message of kind 0 .. 3 in lines no wider than `width` as `measure` counts; a kind of
  // 100 or more only redraws.  "CLEAR" empties the pane and shows the welcome line.  False when
  // the message was dropped as a repeat (nothing to redraw).
  bool Add(std::string text, int kind, int width, const Measure& measure);
  // The bar's scroll codes; then the pane is redrawn.
  void Scroll(int code, int position);

  int Count() const { return count_; }
  const std::string& Line(int i) const { return lines_[i]; }
  int KindOf(int i) const { return kinds_[i]; }
  int FirstShown() const { return first_; }
  // The lines a redraw shows: from FirstShown() up to, not including, this.
  int EndShown() const;
  const ScrollBar& Bar() const { return bar_; }

 private:
  void Store(const std::string& line, int kind);
  void Redraw(bool follow);

  std::string lines_[kSlots];
  int kinds_[kSlots] = {};
  int count_ = 0;
  int first_ = 0;
  std::string last_;
  bool lastValid_ = false;
  ScrollBar bar_;
};

}  // namespace nuclides
