// The Symetrica ICD2 reader as the loader sees it: row 4 of the probe chain (its failure shows in
// quiet loads too), its record steps, and row 7 of the second spectrum's chain.  A file of analysis
// results without a spectrum loads as one empty record; the file keeps its location name.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

void KeepLocationName(ClaimContext&) { g_FileLocationName = g_ReadLocationName; }

// An empty record has no clock times to warn about.
void NoTimesForAnEmptyRecord(ClaimContext&) {
  if (g_Icd2NoSpectrumState > 0) g_NoTimeWarnings = 1;
}

constexpr ClaimSteps kSteps = {
    .afterOpen = Icd2EmptyRecordStep,
    .afterAnalysis = KeepLocationName,
    .afterInstall = NoTimesForAnEmptyRecord,
};

}  // namespace

extern const ProbeRow kN42Icd2SymetricaEntry;
constinit const ProbeRow kN42Icd2SymetricaEntry = {
    .number = 4,
    .reader = "ReadN42Icd2Symetrica",
    .call = LongForm<&SpectrumReader::ReadN42Icd2Symetrica>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive, true},
    .recordCaption = false,
    .loadedBy = &g_LoadedByN42Icd2Symetrica,
    .settings = kBackgroundLabel | kNeutronCountsValid | kTakesFileVariant,
    .extras = kCorruptStringWarning | kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 33, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePath},
};

// Row 7 of the second spectrum's chain: a file without spectra (a count below 1) is refused.
extern const SecondChainRow kN42Icd2SymetricaSecond;
constinit const SecondChainRow kN42Icd2SymetricaSecond = {
    .number = 7,
    .reader = "ReadN42Icd2Symetrica",
    .call = SecondLongForm<&SpectrumReader::ReadN42Icd2Symetrica>,
    .negative = SecondNegative::Refuse,
    .code = 555,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
