// The MPS detector file as the loader sees it: row 13 of the probe chain, owned by its ".MPS"
// extension without a detection call.  The reader stores its displayed record itself; record
// steps and the waterfall find it by its system type.
#include "load/ReaderEntry.h"
#include "readers/portal/MpsFile.h"
#include "readers/portal/OwnRecordClaim.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kSystemType = 3;

int CallMps(const ReaderCall& c) {
  switch (c.mode) {
    case READER_OPEN: return ReadMpsFile(g_CurrentFilePath);
    case READER_READ: return ReadMpsRecord(mps::kShowMode, c.record);
    case READER_READ_FOR_WATERFALL: return ReadMpsRecord(mps::kWaterfallMode, c.record);
    default: return 0;
  }
}

bool MpsFileShown() { return g_SystemType == kSystemType; }

constexpr ClaimSteps kSteps = {.claimState = ShowLastOwnRecord};

}  // namespace

extern const ProbeRow kMpsFileEntry;
constinit const ProbeRow kMpsFileEntry = {
    .number = 13,
    .reader = "ReadMpsFile",
    .call = CallMps,
    .form = RequestForm::Own,
    .condition = ProbeCondition::MpsName,
    .progress = ProgressRule::Always,
    .firstRead = FirstRead::None,
    .install = Install::Own,
    .failure = {FailureMessage::MpsFileProblem, ResetMark::WhenQuiet},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .systemType = kSystemType,
    .settings = kNeutronCountsValid | kWaterfallAvailable | kEnergyWindowsAvailable | kKeepsDisplayCleared,
    .steps = &kSteps,
    .navigation = {.number = 2, .alsoHolds = MpsFileShown},
    .waterfall = {.number = 40, .mode = READER_READ_FOR_WATERFALL, .holds = MpsFileShown},
};
