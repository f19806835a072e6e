// The Fission Meter log reader as the loader sees it: row 55 of the probe chain (one record), its
// claim step (the neutron file's start) and its second-chain row, which refuses the file as a
// neutron kind.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

namespace {

StepVerdict StartNeutronFile(ClaimContext& claim) { return StartNeutronFileClaim(claim, StepVerdict::Next); }

constexpr ClaimSteps kSteps = {.afterOpen = StartNeutronFile};

}  // namespace

extern const ProbeRow kFissionMeterLogEntry;
constinit const ProbeRow kFissionMeterLogEntry = {
    .number = 55,
    .reader = "ReadFissionMeterLog",
    .call = LongForm<&SpectrumReader::ReadFissionMeterLog>,
    .form = RequestForm::Long,
    .positions = PositionRange::ToN,
    .failure = {FailureMessage::Next},
    .loadedBy = &g_LoadedByFissionMeterLog,
    .systemType = 102,
    .settings = kNeutronCountsValid,
    .steps = &kSteps,
};

extern const SecondChainRow kFissionMeterLogSecond;
constinit const SecondChainRow kFissionMeterLogSecond = {
    .number = 65,
    .reader = "ReadFissionMeterLog",
    .call = SecondLongForm<&SpectrumReader::ReadFissionMeterLog>,
    .claim = SecondClaim::Neutron,
};
