// The 2A log reader as the loader sees it: row 54 of the probe chain (the last section shown
// first, from its own position), its claim step (the neutron file's start), its record-navigation
// row and its second-chain row, which refuses the file as a neutron kind.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

namespace {

StepVerdict StartNeutronFile(ClaimContext& claim) { return StartNeutronFileClaim(claim, StepVerdict::Fail); }

constexpr ClaimSteps kSteps = {.afterOpen = StartNeutronFile};

}  // namespace

extern const ProbeRow kNeutron2ALogEntry;
constinit const ProbeRow kNeutron2ALogEntry = {
    .number = 54,
    .reader = "ReadNeutron2ALog",
    .call = LongForm<&SpectrumReader::ReadNeutron2ALog>,
    .form = RequestForm::Long,
    .positions = PositionRange::ToN,
    .firstRead = FirstRead::LastAtItsPosition,
    .failure = {FailureMessage::TwoALogError, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByNeutron2ALog,
    .systemType = 0,
    .settings = kNeutronCountsValid,
    .steps = &kSteps,
    .navigation = {.number = 36, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePath},
};

extern const SecondChainRow kNeutron2ALogSecond;
constinit const SecondChainRow kNeutron2ALogSecond = {
    .number = 51,
    .reader = "ReadNeutron2ALog",
    .call = SecondLongForm<&SpectrumReader::ReadNeutron2ALog>,
    .claim = SecondClaim::Neutron,
};
