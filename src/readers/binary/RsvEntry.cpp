// The RSV reader as the loader sees it: row 69 of the probe chain and its record-navigation row.
// Up to 150,000 records; the progress window shows the record text beside its bar.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kRsvBinaryEntry;
constinit const ProbeRow kRsvBinaryEntry = {
    .number = 69,
    .reader = "ReadRsvBinary",
    .call = LongForm<&SpectrumReader::ReadRsvBinary>,
    .form = RequestForm::Long,
    .cap = kWideRecordCap,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByRsvBinary,
    .systemType = 99,
    .settings = kNeutronCountsValid | kEnergyWindowsAvailable | kNoRecordDescription,
    .navigation = {.number = 56, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .recordTextBesideBar = true,
    .waterfall = {.number = 43, .devicePath = true},
};

// Row 61 of the second spectrum's chain.
extern const SecondChainRow kRsvBinarySecond;
constinit const SecondChainRow kRsvBinarySecond = {
    .number = 61,
    .reader = "ReadRsvBinary",
    .call = SecondLongForm<&SpectrumReader::ReadRsvBinary>,
    .open = SecondOpen::None,
    .device = SecondDevice::Kept,
    .code = 999,
};
