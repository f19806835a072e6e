// A real file damaged as files get damaged (cut short, a line or an element lost, a byte changed)
// opens through the program's own readers either refused or with a Messages line that names the
// damage; the whole file opens with none.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include <rapidcheck.h>

#include "load/LoadTestSupport.h"
#include "platform/Files.h"

namespace {

std::string Fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/" + name, bytes)) << name;
  return bytes;
}

std::string CutAt(const std::string& bytes, double share) {
  return bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * share));
}

// `bytes` with line `index` (from 0) replaced by `line`, or removed when there is none.
std::string WithLine(const std::string& bytes, size_t index, std::optional<std::string> line) {
  size_t start = 0;
  for (size_t k = 0; k < index; ++k) start = bytes.find('\n', start) + 1;
  const size_t end = bytes.find('\n', start) + 1;
  return bytes.substr(0, start) + (line.has_value() ? *line + "\r\n" : "") + bytes.substr(end);
}

// `bytes` with the first `from` .. `to` element (both included) removed, from the given occurrence on.
std::string WithoutElement(const std::string& bytes, const std::string& from, const std::string& to) {
  const size_t start = bytes.find(from);
  const size_t end = bytes.find(to, start) + to.size();
  return bytes.substr(0, start) + bytes.substr(end);
}

std::string Replaced(std::string bytes, const std::string& what, const std::string& with) {
  return bytes.replace(bytes.find(what), what.size(), with);
}

// The loader wired as the program wires it, the built-in reader kit included.
class DamagedFileNotice : public KitChnLoad {
 protected:
  // The Messages lines the opening of `path` leaves: those after its last "CLEAR".
  std::vector<std::string> ShownLines(const std::string& path) {
    const size_t lines = host_->Lines().size();
    boxes_ = host_->Boxes().size();
    Load(path);
    std::vector<std::string> shown(host_->Lines().begin() + static_cast<long>(lines), host_->Lines().end());
    const auto clear = std::find(shown.rbegin(), shown.rend(), std::string("CLEAR"));
    shown.erase(shown.begin(), clear.base());
    return shown;
  }
  // The boxes the last opening showed, joined.
  std::string NewBoxes() {
    std::string text;
    for (size_t k = boxes_; k < host_->Boxes().size(); ++k) text += host_->Boxes()[k].text + "\n";
    return text;
  }
  size_t boxes_ = 0;
};

const char* const kDamageWords[] = {"ends early", "ends inside", "ends after", "may be lost", "no count",
                                    "without channel data", "no number", "NUL byte", "stray byte", "where its length names",
                                    "does not describe", "lost its", "outside a spectrum",
                                    "is damaged", "more damage"};

bool NamesDamage(const std::string& line) {
  if (line.rfind("WARNING> ", 0) != 0) return false;
  for (const char* word : kDamageWords) {
    if (line.find(word) != std::string::npos) return true;
  }
  return false;
}

TEST_F(DamagedFileNotice, EachDetectableDamageIsNamed) {
  const std::string nai = Fixture("spe/nai_detector.spe");  // "$DATA:" on line 7, counts from line 9
  const std::string cave = Fixture("spe/1110C NAA cave background May 2017.spe");  // counts lines 13 .. 16396
  const std::string srpm = Fixture("n42-2011/SRPM.xml");
  const std::string cs137 = Fixture("n42/VABCD_M001_Cs137.n42");
  const std::string kromek = Fixture("n42-2011/kromek.n42");
  struct Case {
    std::string name;
    std::string file;
    std::string bytes;
    std::string named;    // in a Messages line
    std::string refusal;  // the start of a box that refuses the record; "" when it is shown
  } cases[] = {
      {"SPE cut at 35 %", "cut.spe", CutAt(nai, 0.35), "The file ends early: ", ""},
      {"SPE count line lost in the middle", "lost.spe", WithLine(cave, 8700, std::nullopt), "may be lost", ""},
      {"SPE count line a word", "word.spe", WithLine(nai, 20, "x"), "holds no count: \"x\"", "is malformed"},
      {"SPE count line of NULs", "nul.spe", WithLine(nai, 20, std::string("\0\0\0\010", 4)), "", "is malformed"},
      {"SPE count with a letter", "letter.spe", WithLine(nai, 20, "1x"), "holds no count: \"1x\"", "is malformed"},
      {"N42 2011 cut at 35 %", "cut.xml", CutAt(srpm, 0.35), "The file ends inside record 1", ""},
      {"N42 2011 spectrum without channel data", "nodata.xml",
       WithoutElement(srpm, "<ChannelData", "</ChannelData>"), "has a spectrum without channel data", ""},
      // Cut inside its channel data: the dialect's read takes no channels from an open list.
      {"N42 2011 hand-held cut at 90 %", "cut.n42", CutAt(kromek, 0.9), "The file ends inside record 1", ""},
      {"N42 2006 cut at 80 %", "cut.n42", CutAt(cs137, 0.8), "The file ends inside record 1",
       "Error encountered when reading this file!"},
      {"N42 2011 coefficient with a stray byte", "coefficient.xml",
       Replaced(srpm, ".3662", std::string(".36\x01") + "62"), "no number", "is malformed"},
      {"identiFINDER SPC empty cell", "nai.spc", Fixture("fuzz/identifinder_spc/nai.spc"),
       "The cell of channel 9 holds no count: \"\"", "is malformed"},
      {"N42 counts with a letter", "letter.n42", Replaced(cs137, "<ChannelData>", "<ChannelData>1x "),
       "holds \"1x\", which is no number", "is malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = ShownLines(Write(c.file, c.bytes));
    const bool named = std::any_of(lines.begin(), lines.end(), [&c](const std::string& line) {
      return NamesDamage(line) && line.find(c.named) != std::string::npos;
    });
    EXPECT_TRUE(named) << ::testing::PrintToString(lines) << NewBoxes();
    if (!c.refusal.empty()) {
      EXPECT_NE(NewBoxes().find(c.refusal), std::string::npos) << NewBoxes();
      EXPECT_EQ(g_SpectrumLoaded, 0);
    } else {
      EXPECT_EQ(g_SpectrumLoaded, 1) << "values kept: " << NewBoxes();
    }
  }
}

// An IEC 1455 export without the line its counts follow is refused with the reason, not only with
// the word that nothing could read it.
TEST_F(DamagedFileNotice, AnIecFileWithoutItsCountMarkerIsRefusedSayingWhy) {
  ShownLines(std::string(VANTOREL_FIXTURES) + "/iec/hpge_dummy_test_01.iec");
  EXPECT_EQ(g_SpectrumLoaded, 0);
  const std::string boxes = NewBoxes();
  EXPECT_NE(boxes.find("Sorry!  Could not read file:  hpge_dummy_test_01.iec"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("no line begins \"A004USERDEFINED\""), std::string::npos) << boxes;
}

TEST_F(DamagedFileNotice, AWholeFileOpensWithoutAWordOfDamage) {
  for (const char* name : {"spe/nai_detector.spe", "spe/1110C NAA cave background May 2017.spe",
                           "spe/digibase_5min_30_1.spe", "n42-2011/SRPM.xml", "n42-2011/kromek.n42",
                           "n42/VABCD_M001_Cs137.n42", "n42/Vtest_M123_Ba133_Bare_50cm.n42"}) {
    SCOPED_TRACE(name);
    for (const std::string& line : ShownLines(std::string(VANTOREL_FIXTURES) + "/" + name)) {
      EXPECT_FALSE(NamesDamage(line)) << line;
    }
    EXPECT_EQ(g_SpectrumLoaded, 1) << NewBoxes();
  }
}

}  // namespace

namespace {

// What an opening showed: the displayed spectrum's counts, or nothing when it was refused.
struct Shown {
  bool loaded = false;
  std::vector<double> counts;
  bool operator==(const Shown&) const = default;
};

Shown TakeShown() {
  Shown shown;
  shown.loaded = g_SpectrumLoaded == 1;
  if (!shown.loaded) return shown;
  for (int c = 0; c < g_PrimaryChannelCount; ++c) shown.counts.push_back(g_LoadedCounts.Get(c));
  return shown;
}

// A real file damaged as files get damaged, drawn over the whole file: cut at any byte, a line
// removed, a byte changed to one no number holds, NULs appended.  Each copy opens as the whole file, or is refused, or a Messages line or
// box names its damage.  A whole line of counts lost from a list that announces no length (an N42
// channel list) leaves a shorter list no reader can tell from a whole one: those lines are not
// drawn.
TEST_F(DamagedFileNotice, EveryDamagedCopyOpensWholeRefusedOrNamed) {
  struct Layout {
    const char* name;
    const char* listStart;  // the line that opens a count list of no announced length, or ""
    bool lengthAnnounced;   // whether a cut at a line end can be told (a CSV file announces no length)
  };
  for (const Layout& layout : {Layout{"spe/nai_detector.spe", "", true}, Layout{"n42-2011/SRPM.xml", "<ChannelData", true},
                               Layout{"n42/VABCD_M001_Cs137.n42", "<ChannelData", true},
                               Layout{"csv/nai_detector.csv", "", false}}) {
    const char* name = layout.name;
    const std::string bytes = Fixture(name);
    // The lines a removal is drawn from: every line but those inside an unannounced count list.
    std::vector<std::pair<size_t, size_t>> lineSpans;
    bool inList = false;
    for (size_t at = 0; at < bytes.size();) {
      const size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
      const std::string_view line(bytes.data() + at, end - at);
      const bool opens = *layout.listStart != '\0' && line.find(layout.listStart) != std::string_view::npos;
      const bool closes = line.find("</ChannelData") != std::string_view::npos;
      if (!(inList && !closes)) lineSpans.emplace_back(at, end);
      inList = (inList || opens) && !closes;
      at = end;
    }
    const std::string extension = std::string(name).substr(std::string(name).rfind('.'));
    ShownLines(Write("whole" + extension, bytes));
    const Shown whole = TakeShown();
    ASSERT_TRUE(whole.loaded) << name;
    const bool held = rc::check(name, [&] {
      std::string damaged = bytes;
      const int kind = layout.lengthAnnounced ? *rc::gen::element(0, 1, 2, 3) : *rc::gen::element(1, 2, 3);
      if (kind == 0) {
        damaged.resize(*rc::gen::inRange<size_t>(0, bytes.size()));
        RC_TAG("cut");
      } else if (kind == 3) {
        // A byte that no number holds: a letter or a control byte in place of one.
        damaged[*rc::gen::inRange<size_t>(0, bytes.size())] = *rc::gen::element('x', '\x01', '\xb5');
        RC_TAG("byte changed");
      } else if (kind == 1) {
        const auto [from, to] = lineSpans[*rc::gen::inRange<size_t>(0, lineSpans.size())];
        damaged.erase(from, to - from);
        RC_TAG("line removed");
      } else {
        damaged += std::string(4096, '\0');
        RC_TAG("NULs appended");
      }
      const std::vector<std::string> lines = ShownLines(Write("damaged" + extension, damaged));
      const Shown shown = TakeShown();
      const bool named = std::any_of(lines.begin(), lines.end(), NamesDamage) || !NewBoxes().empty();
      RC_LOG() << ::testing::PrintToString(lines) << NewBoxes() << std::endl;
      RC_ASSERT(shown == whole || !shown.loaded || named);
    });
    EXPECT_TRUE(held) << name;
  }
}

}  // namespace
