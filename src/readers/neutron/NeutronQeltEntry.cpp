// The Qelt reader as the loader sees it: row 58 of the probe chain, its claim step (the neutron
// file's start), its record-navigation row and its second-chain row, which refuses the file as a
// neutron kind.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

namespace {

StepVerdict StartNeutronFile(ClaimContext& claim) { return StartNeutronFileClaim(claim, StepVerdict::Next); }

constexpr ClaimSteps kSteps = {.afterOpen = StartNeutronFile};

}  // namespace

extern const ProbeRow kQeltDataEntry;
constinit const ProbeRow kQeltDataEntry = {
    .number = 58,
    .reader = "ReadQeltData",
    .call = LongForm<&SpectrumReader::ReadQeltData>,
    .form = RequestForm::Long,
    .positions = PositionRange::ToN,
    .firstRead = FirstRead::LastAtItsPosition,
    .failure = {FailureMessage::Next},
    .loadedBy = &g_LoadedByQeltData,
    .systemType = 102,
    .settings = kNeutronCountsValid,
    .steps = &kSteps,
    .navigation = {.number = 39, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePath},
};

extern const SecondChainRow kQeltDataSecond;
constinit const SecondChainRow kQeltDataSecond = {
    .number = 68,
    .reader = "ReadQeltData",
    .call = SecondLongForm<&SpectrumReader::ReadQeltData>,
    .claim = SecondClaim::Neutron,
};
