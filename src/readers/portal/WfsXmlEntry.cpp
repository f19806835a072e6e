// The WFS measurement file as the loader sees it: row 12 of the probe chain, owned by an ".XML"
// name whose first line opens the "wfs" root element, without a detection call.  The reader
// stores its displayed sample itself; record steps and the waterfall find it by its system type.
#include "load/ReaderEntry.h"
#include "readers/portal/OwnRecordClaim.h"
#include "readers/portal/WfsXml.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kSystemType = 4;

int CallWfs(const ReaderCall& c) {
  switch (c.mode) {
    case READER_OPEN: return ReadWfsXml(g_CurrentFilePath, 0);
    case READER_READ: return ReadWfsXml("One_Only", c.record);
    case READER_READ_FOR_WATERFALL: return ReadWfsXmlForWaterfall("Waterfall", c.record);
    default: return 0;
  }
}

bool WfsFileShown() { return g_SystemType == kSystemType; }

// Neutron data only when the shown sample has a neutron value.
void MarkNeutronData(ClaimContext&) { g_NeutronDataPresent = g_RecordNeutronCounts[1] >= 0.0 ? 1 : 0; }

constexpr ClaimSteps kSteps = {.claimState = ShowLastOwnRecord, .afterInstall = MarkNeutronData};

}  // namespace

extern const ProbeRow kWfsXmlEntry;
constinit const ProbeRow kWfsXmlEntry = {
    .number = 12,
    .reader = "ReadWfsXml",
    .call = CallWfs,
    .form = RequestForm::Own,
    .condition = ProbeCondition::WfsXml,
    .firstRead = FirstRead::None,
    .install = Install::Own,
    .failure = {FailureMessage::XmlFileProblem, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .systemType = kSystemType,
    .settings = kNeutronCountsValid | kKeepsDisplayCleared,
    .steps = &kSteps,
    .navigation = {.number = 3, .alsoHolds = WfsFileShown},
    .xmlCheckBefore = true,
    .waterfall = {.number = 42, .mode = READER_READ_FOR_WATERFALL, .holds = WfsFileShown},
};
