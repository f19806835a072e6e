// The chain's table: one row per reader, in the order the readers are asked (see
// load/ProbeChain.h for how a row is written).  A reader's row is added here once the reader
// exists; the numbers keep their places, so the checks between rows (the ".XML" test before row
// 12, the ".XMN" end after row 48) stay where they belong.
#include <iterator>

#include "load/FormatClaimSteps.h"
#include "load/ProbeChain.h"
#include "load/SpectrumReader.h"

namespace {

const ProbeRow kProbeRows[] = {
    {.number = 7,
     .reader = "ReadIaeaSpeFile",
     .call = ShortForm<&SpectrumReader::ReadIaeaSpeFile>,
     .failure = {FailureMessage::Next},
     .analysis = AnalysisCopies::None,
     .recordCaption = false,
     .takesDevicePath = true,
     .loadedBy = &g_LoadedByIaeaSpe,
     .settings = "d n",
     .extras = "F",
     .steps = &kIaeaSpeClaimSteps},
    // The first read is tested: a record 1 the reader cannot read (an unknown calibration model)
    // takes the failure path instead of showing a half-filled record.
    {.number = 40,
     .reader = "ReadN42v2006",
     .call = LongForm<&SpectrumReader::ReadN42v2006>,
     .form = RequestForm::Long,
     .progress = ProgressRule::NotQuiet,
     .info = true,
     .cap = kNoRecordCap,
     .positions = PositionRange::ToN,
     .firstRead = FirstRead::Record1,
     .failure = {FailureMessage::M1, ResetMark::r},
     .analysis = AnalysisCopies::FileOnly,
     .loadedBy = &g_LoadedByN42v2006,
     .systemType = 0,
     .icdType = 20,
     .settings = "",
     .extras = "U P A",
     .variant = ExtrasVariant::N42v2006,
     .steps = &kN42v2006ClaimSteps},
};

}  // namespace

std::span<const ProbeRow> BuiltProbeRows() { return kProbeRows; }
