// The format-specific steps of the N42 2006 claim, over a scripted reader in its row: the vendor
// dialects and the profile answer deciding the system and ICD types, the few-bin display, the
// record-kind switch, the SAM/EAGLE caption and the RPM8 instrument ID.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "load/ClaimExtras.h"
#include "load/LoadTestSupport.h"
#include "load/ScriptedRows.h"
#include "readers/n42/N42v2006Reader.h"

// The reader's entry (readers/n42/N42v2006Entry.cpp).
extern const ProbeRow kN42v2006Entry;

namespace {

// One file as the scripted reader reports it. Zero and empty defaults let a case name just what it
// changes, but designated initializers must follow the declaration order of these fields. The
// first three flags and the path are given out at READER_INFO, the profile and instrument ID at
// READER_OPEN, and the explicit energies at READER_READ.
struct Dialect {
  int saic = 0, icx = 0, flir = 0, explicitEnergies = 0, profile = 0;
  std::string devicePath{};
  std::string instrumentId{};
};

class N42v2006Claim : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    ResetScripts();
    g_Scripts[0].detect = 1;
    row_ = ScriptedRow(0, 40);
    row_.form = RequestForm::Long;
    row_.info = true;
    row_.cap = kNoRecordCap;
    row_.firstRead = FirstRead::Record1Untested;
    row_.analysis = AnalysisCopies::FileOnly;
    row_.icdType = 20;
    row_.extras = kCorruptStringWarning | kProfileQuestion | kAnalysisWindow;
    // Just the steps come from the real entry; the fields above are set by hand, so a change to
    // those fields in the entry does not show here.
    row_.steps = kN42v2006Entry.steps;
    // The span points at row_ and copies nothing, so row_ must be filled in before this and
    // outlive the scope. TearDown drops the scope first, and the member order does the same.
    scope_.emplace(std::span<const ProbeRow>(&row_, 1));
  }
  void TearDown() override {
    scope_.reset();
    for (int* flag : {&g_DialectSaicRpm8, &g_DialectIcx, &g_DialectFlir}) *flag = 0;
    LoadFixture::TearDown();
  }
  // Loads a file whose READER_INFO finds `d`.
  void LoadDialect(const Dialect& d) {
    g_Scripts[0].devicePath = d.devicePath;
    // The dialect is captured by value because the effect stays in the script after the caller's
    // temporary is gone.
    g_Scripts[0].effect = [d](const ReaderCall& call) {
      if (call.mode == READER_INFO) {
        g_ReadDevicePath = d.devicePath;
        g_DialectSaicRpm8 = d.saic;
        g_DialectIcx = d.icx;
        g_DialectFlir = d.flir;
      } else if (call.mode == READER_OPEN) {
        g_CountRateProfile = d.profile;
        g_FileInstrumentId = d.instrumentId;
        // The open and the read give different texts, so a check can tell which of the two calls a
        // stored text came from.
        g_ReadReportedNuclides = "Cs-137 (open)";
        g_ReadAnalysisText = "file analysis";
      } else if (call.mode == READER_READ) {
        g_ReadExplicitEnergies = d.explicitEnergies;
        g_ReadReportedNuclides = "read";
        g_ReadAnalysisText = "analysis";
      }
    };
    if (d.profile == 1) host_->QueueAnswer(platform::IDYES, "Display profile too?");
    LoadN42(d.profile == 1);
  }
  // Quietly unless the profile question is to be answered (it is asked only interactively).
  void LoadN42(bool interactive) {
    const std::string path = Write("f.n42", std::string(200, 'x'));
    if (interactive) {
      Load(path);
    } else {
      LoadQuietly(path);
      g_QuietLoad = 0;
    }
  }

  ProbeRow row_;
  std::optional<ProbeRowsScope> scope_;
};

TEST_F(N42v2006Claim, DialectsDecideTheSystemAndIcdTypes) {
  struct Case {
    Dialect dialect;
    int systemType, icdType, fewBin, background, description;
  };
  // The row's ICD type 20 is the starting point. ICx or FLIR gives system 102 and ICD type 0.
  // Explicit energies alone change nothing; with the SAIC flag they give ICD type 11 and the
  // few-bin display. SAIC with a yes to the profile question gives system 99 and keeps 20.
  const Case cases[] = {
      {{}, 0, 20, 0, 0, 0},
      {{.icx = 1}, 102, 0, 0, 0, 0},
      {{.flir = 1}, 102, 0, 0, 0, 0},
      {{.saic = 1, .explicitEnergies = 1}, 0, 11, 1, 1, 0},
      {{.explicitEnergies = 1}, 0, 20, 0, 0, 0},
      {{.saic = 1, .profile = 1}, 99, 20, 0, 0, 0},
      {{.devicePath = "FLIR/IDENTIFINDER/NAI/"}, 0, 20, 0, 0, 1},
  };
  for (const Case& c : cases) {
    ResetScripts();
    g_Scripts[0].detect = 1;
    LoadDialect(c.dialect);
    // The sum accepts either load marker but fails when neither or both are set.
    EXPECT_EQ(g_LoadedByN42v2006 + g_ScriptLoadedBy[0], 1);
    EXPECT_EQ(g_SystemType, c.systemType) << c.dialect.saic << c.dialect.icx << c.dialect.flir << c.dialect.profile;
    EXPECT_EQ(g_FileIcdType, c.icdType);
    EXPECT_EQ(g_FewBinSpectrum, c.fewBin);
    EXPECT_EQ(g_RecordKindLabelBackground, c.background);
    EXPECT_EQ(g_RecordKindLabelDescription, c.description);
    EXPECT_EQ(g_FileDevicePath, c.dialect.devicePath) << "taken after READER_INFO";
    EXPECT_EQ(g_FileAnalysisText, "file analysis") << "the file's copy only, taken after the open";
    EXPECT_EQ(g_RecordAnalysisText, "");
  }
}

TEST_F(N42v2006Claim, TheSamEagleCaptionAndTheRpm8InstrumentId) {
  LoadDialect({.devicePath = "SAM/EAGLE/PLUS/"});
  EXPECT_EQ(g_RecordCaption, "Cs-137 (open)") << "the nuclides as the open reported them";

  ResetScripts();
  g_Scripts[0].detect = 1;
  LoadDialect({.saic = 1, .instrumentId = "RPM-7"});
  EXPECT_STREQ(g_FileInstrumentInfo, "Scripted instrument + RPM-7");
  // Without a SAM/EAGLE path the caption is the analysis text of the record read, not the nuclides
  // from the open.
  EXPECT_EQ(g_RecordCaption, "analysis");
}

}  // namespace
