// The single-measurement Radiation Solutions reader as the loader sees it: row 33 of the probe
// chain.  A file of several DetectorData blocks (the open's -1) goes on to the next row, where the
// multi-sample reader takes it; a file without spectra fails as usual.  Each record carries the
// calibration its spectrum names, which the claim marks for the calibration page.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/n42/N42Rsi.h"
#include "stores/LoadStores.h"

namespace {

StepVerdict SeveralSamples(ClaimContext& claim) {
  return claim.openResult == -1 ? StepVerdict::Next : StepVerdict::Continue;
}

void RecordCalibrations(ClaimContext&) { g_FileHasRecordCalibrations = 1; }

constexpr ClaimSteps kSteps = {
    .afterOpen = SeveralSamples,
    .claimState = RecordCalibrations,
};

}  // namespace

extern const ProbeRow kN42RsiEntry;
constinit const ProbeRow kN42RsiEntry = {
    .number = 33,
    .reader = "ReadN42Rsi",
    .call = LongForm<&SpectrumReader::ReadN42Rsi>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByN42Rsi,
    .settings = kNeutronCountsValid | kNoRecordDescription,
    .extras = kCorruptStringWarning | kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 48, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 6, .devicePath = true},
};

// Row 13 of the second spectrum's chain: its own open, so the primary file's calibrations and
// dates stay; a file of several samples is handed on as a kind the second spectrum does not take.
extern const SecondChainRow kN42RsiSecond;
constinit const SecondChainRow kN42RsiSecond = {
    .number = 13,
    .reader = "ReadN42Rsi",
    .call = SecondLongForm<&SpectrumReader::ReadN42Rsi>,
    .negative = SecondNegative::Unsupported,
    .device = SecondDevice::Kept,
    .code = 45,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
