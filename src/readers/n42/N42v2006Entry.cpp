// The N42 2006 reader as the loader sees it: row 40 of the probe chain, the steps of its claim
// (the profile answer, the vendor dialects and the few-bin display deciding the system and ICD
// types; the caption of a SAM/EAGLE/PLUS file and the instrument ID of an RPM8 file), its own form
// of the analysis window and its record-navigation row.
#include <string>

#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "readers/n42/N42v2006Reader.h"

namespace {

constexpr int kFewBinIcdType = 11;
constexpr const char* kMicroDetectivePath = "HPGE/MICRO-DETECTIVE/";

// The reported nuclides as the open left them (the first read replaces them).
std::string g_nuclidesAfterOpen;

StepVerdict KeepNuclides(ClaimContext&) {
  g_nuclidesAfterOpen = g_ReadReportedNuclides;
  return StepVerdict::Continue;
}

void DialectClaimState(ClaimContext& claim) {
  if (claim.profileWanted && g_DialectSaicRpm8 == 1) {
    g_SystemType = 99;
    g_ProfileChartEnabled = 1;
  }
  if (g_DialectIcx == 1 || g_DialectFlir == 1) {
    g_FileIcdType = 0;
    g_SystemType = 102;
    g_ProfileChartEnabled = 1;
  }
  if (g_ReadExplicitEnergies == 1 && g_DialectSaicRpm8 == 1) {
    g_FewBinSpectrum = 1;
    g_FileIcdType = kFewBinIcdType;
    g_RecordKindLabelBackground = 1;
  }
  g_RecordKindLabelDescription = g_FileDevicePath.find("IDENTIFINDER") != std::string::npos ? 1 : 0;
}

void CaptionAndInstrumentId(ClaimContext& claim) {
  if (g_FileDevicePath == "SAM/EAGLE/PLUS/") g_RecordCaption = g_nuclidesAfterOpen;
  AppendFileInstrumentId(claim);
}

// A micro-detective file's results stay in the file parameters; the window is not opened.
void AnalysisWindow(const ClaimContext& claim) {
  if (g_FileDevicePath == kMicroDetectivePath) return;
  OpenAnalysisWindow(claim, AnalysisWindowForm{});
}

constexpr ClaimSteps kSteps = {
    .afterOpen = KeepNuclides,
    .claimState = DialectClaimState,
    .afterInstall = CaptionAndInstrumentId,
    .analysisWindow = AnalysisWindow,
};

}  // namespace

void AppendFileInstrumentId(ClaimContext& claim) {
  if (g_DialectSaicRpm8 != 1 || g_FileInstrumentId.empty()) return;
  claim.instrumentInfo += " + " + g_FileInstrumentId;
  CopyBounded(g_FileInstrumentInfo, std::string(g_FileInstrumentInfo) + " + " + g_FileInstrumentId);
}

// The first read is tested: a record 1 the reader cannot read (an unknown calibration model)
// takes the failure path instead of showing a half-filled record.
extern const ProbeRow kN42v2006Entry;
constinit const ProbeRow kN42v2006Entry = {
    .number = 40,
    .reader = "ReadN42v2006",
    .call = LongForm<&SpectrumReader::ReadN42v2006>,
    .form = RequestForm::Long,
    .info = true,
    .cap = kNoRecordCap,
    .firstRead = FirstRead::Record1,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::FileOnly,
    .loadedBy = &g_LoadedByN42v2006,
    .icdType = 20,
    .extras = kCorruptStringWarning | kProfileQuestion | kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 21, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 16, .devicePath = true},
};

// Row 47 of the second spectrum's chain: READER_INFO names the dialect, then the reader's own
// second-spectrum slot opens the file, so the primary file's scan state stays as it was.  A
// portal file (marked by an earlier row) is handed on as an unsupported kind.
extern const SecondChainRow kN42v2006Second;
constinit const SecondChainRow kN42v2006Second = {
    .number = 47,
    .reader = "ReadN42v2006",
    .call = SecondLongForm<&SpectrumReader::ReadN42v2006>,
    .open = SecondOpen::InfoThenSecond,
    .code = 20,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Plain, .energyTable = true},
};
