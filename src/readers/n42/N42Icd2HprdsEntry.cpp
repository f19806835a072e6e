// The ICD2 HPRDS reader as the loader sees it: row 32 of the probe chain.  An open that found
// records but no channel data counts as one record (its reads give an empty spectrum); the claim
// appends an RPM8 file's instrument ID, and shows the file parameters beside the analysis results
// unless the file is of a dialect that keeps its results in the parameters.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/n42/N42Icd2Hprds.h"
#include "readers/n42/N42v2006Reader.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

StepVerdict NoChannelData(ClaimContext& claim) {
  if (claim.openResult == -1) {
    claim.records = 1;
    g_Icd2NoSpectrumState = 1;
  }
  return StepVerdict::Continue;
}

void AnalysisWindow(const ClaimContext& claim) {
  if (g_DialectMicroDetective2 != 1 && g_DialectIcx != 1 && g_DialectIcd1Hprds != 1) OpenFileParametersWindow();
  g_DataWindowWanted = 0;
  OpenAnalysisWindow(claim, AnalysisWindowForm{});
}

constexpr ClaimSteps kSteps = {
    .afterOpen = NoChannelData,
    .afterInstall = AppendFileInstrumentId,
    .analysisWindow = AnalysisWindow,
};

}  // namespace

extern const ProbeRow kN42Icd2HprdsEntry;
constinit const ProbeRow kN42Icd2HprdsEntry = {
    .number = 32,
    .reader = "ReadN42Icd2Hprds",
    .call = ShortForm<&SpectrumReader::ReadN42Icd2Hprds>,
    .info = true,
    .cap = kNoRecordCap,
    .firstRead = FirstRead::Record1Untested,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::FileOnly,
    .loadedBy = &g_LoadedByN42Icd2Hprds,
    .icdType = 20,
    .extras = kCorruptStringWarning | kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 20, .after = kAcceptRead | kAnalysisCaption, .keep = true},
};

// Row 42 of the second spectrum's chain: READER_INFO first, then the reader's own second slot; a
// file without channel data (below 0) is refused as one without spectra.
extern const SecondChainRow kN42Icd2HprdsSecond;
constinit const SecondChainRow kN42Icd2HprdsSecond = {
    .number = 42,
    .reader = "ReadN42Icd2Hprds",
    .call = SecondShortForm<&SpectrumReader::ReadN42Icd2Hprds>,
    .open = SecondOpen::InfoThenSecond,
    .negative = SecondNegative::Refuse,
    .device = SecondDevice::Kept,
    .code = 29,
    .read = {.mode = READER_READ, .copy = SecondCopy::Plain},
};
