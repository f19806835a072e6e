// The IAEA SPE reader as the loader sees it: row 7 of the probe chain, its claim steps and its
// record-navigation row.  The reader is asked before the numeric text readers and passes a file
// it cannot read on to them (no message).
#include <string_view>

#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/ReadResultStores.h"
#include "stores/WriterStores.h"
#include "readers/spe/IaeaSpeReader.h"

namespace {

constexpr int kPeakLabelLimit = 500;
constexpr int kFewBinIcdType = 11;

void WarnUnlessQuiet(const char* text, const char* caption) {
  if (g_QuietLoad == 0) platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The program's own library spectra say so in their instrument line.
void MarkLibraryFile(ClaimContext&) {
  if (std::string_view(g_FileInstrumentInfo).find("Vantorel Library File:") != std::string_view::npos) {
    g_LibraryFileLoaded = 1;
  }
}

// The cut of peak labels (500) and channels (32,768) with their messages, and the few-bin display.
StepVerdict CutLabelsAndChannels(ClaimContext&) {
  if (g_BatchRoiMode == 1) g_ReadPeakLabelCount = 0;
  if (g_ReadPeakLabelCount > kPeakLabelLimit) {
    WarnUnlessQuiet("Number of PeakLabels may not exceed 500!", "SPE File Read Error");
    g_ReadPeakLabelCount = kPeakLabelLimit;
  }
  if (g_ReadPeakLabelCount > 0) g_FileHasPeakLabels = 1;
  if (g_ReadChannelCount > kMaxDisplayedChannels) {
    WarnUnlessQuiet("Number of channels will be truncated to 32768.", "Vantorel Channel Limit (32k)");
    g_ReadChannelCount = kMaxDisplayedChannels;
  }
  if (g_ReadIcdType == kFewBinIcdType) g_ReadPeakLabelCount = 0;
  MarkFewBinSpectrum();
  return StepVerdict::Continue;
}

// The record caption is taken before the install (the row takes none after it).
void CaptionBeforeInstall(ClaimContext&) { g_RecordCaption = g_ReadAnalysisText; }

constexpr ClaimSteps kSteps = {
    .afterInstrument = MarkLibraryFile,
    .afterRead = CutLabelsAndChannels,
    .beforeInstall = CaptionBeforeInstall,
};

}  // namespace

extern const ProbeRow kIaeaSpeEntry;
constinit const ProbeRow kIaeaSpeEntry = {
    .number = 7,
    .reader = "ReadIaeaSpeFile",
    .call = ShortForm<&SpectrumReader::ReadIaeaSpeFile>,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .takesDevicePath = true,
    .loadedBy = &g_LoadedByIaeaSpe,
    .settings = kDescriptionLabel | kNeutronCountsValid,
    .steps = &kSteps,
    .navigation = {.number = 15, .after = kRemarkDescription | kAcceptRead, .startsInFile = true},
    .waterfall = {.number = 13},
};

// Row 33 of the second spectrum's chain: opened as for a primary file, read record by record with
// its table, pairs and peak labels.
extern const SecondChainRow kIaeaSpeSecond;
constinit const SecondChainRow kIaeaSpeSecond = {
    .number = 33,
    .reader = "ReadIaeaSpeFile",
    .call = SecondShortForm<&SpectrumReader::ReadIaeaSpeFile>,
    .open = SecondOpen::Open,
    .device = SecondDevice::Kept,
    .cap = kSecondRecordCap,
    .code = 14,
    .startsInFile = true,
    .read = {.mode = READER_READ,
             .copy = SecondCopy::Capped,
             .energyTable = true,
             .pairs = true,
             .peakLabels = true,
             .libraryMark = true},
};
