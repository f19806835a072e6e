// The RAIDER short XML reader as the loader sees it: row 46 of the probe chain.  The record shows
// the nuclides the file reports while the analysis window keeps the file's full results.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/RaiderShortXml.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

StepVerdict SplitAnalysis(ClaimContext&) {
  g_FileAnalysisText = g_ReadAnalysisText;
  g_ReadAnalysisText = g_ReadReportedNuclides;
  return StepVerdict::Continue;
}

void RecordAnalysis(ClaimContext&) { g_RecordAnalysisText = g_ReadAnalysisText; }

constexpr ClaimSteps kSteps = {
    .afterRead = SplitAnalysis,
    .afterInstall = RecordAnalysis,
};

}  // namespace

extern const ProbeRow kRaiderShortXmlEntry;
constinit const ProbeRow kRaiderShortXmlEntry = {
    .number = 46,
    .reader = "ReadRaiderShortXml",
    .call = LongForm<&SpectrumReader::ReadRaiderShortXml>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::None,
    .loadedBy = &g_LoadedByRaiderShortXml,
    .settings = kNeutronCountsValid,
    .extras = kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 45, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 31, .devicePath = true},
};

// Row 11 of the second spectrum's chain; a record without a calibration of its own takes the
// primary's.
extern const SecondChainRow kRaiderShortXmlSecond;
constinit const SecondChainRow kRaiderShortXmlSecond = {
    .number = 11,
    .reader = "ReadRaiderShortXml",
    .call = SecondLongForm<&SpectrumReader::ReadRaiderShortXml>,
    .code = 44,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Plain, .marksPrimary = true},
};
