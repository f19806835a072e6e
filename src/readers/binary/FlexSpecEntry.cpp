// The FlexSpec Mobile reader as the loader sees it: row 68 of the probe chain and its
// record-navigation row.  Up to 150,000 records; the progress window shows the record text beside
// its bar.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kFlexSpecMobileEntry;
constinit const ProbeRow kFlexSpecMobileEntry = {
    .number = 68,
    .reader = "ReadFlexSpecMobile",
    .call = LongForm<&SpectrumReader::ReadFlexSpecMobile>,
    .form = RequestForm::Long,
    .cap = kWideRecordCap,
    .failure = {FailureMessage::ErrorReadingFile, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByFlexSpecMobile,
    .systemType = 99,
    .settings = kNeutronCountsValid | kWaterfallAvailable | kEnergyWindowsAvailable | kNoRecordDescription,
    .navigation = {.number = 57, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .recordTextBesideBar = true,
    .waterfall = {.number = 44, .devicePath = true},
};

// Row 58 of the second spectrum's chain.
extern const SecondChainRow kFlexSpecMobileSecond;
constinit const SecondChainRow kFlexSpecMobileSecond = {
    .number = 58,
    .reader = "ReadFlexSpecMobile",
    .call = SecondLongForm<&SpectrumReader::ReadFlexSpecMobile>,
    .open = SecondOpen::None,
    .device = SecondDevice::Kept,
    .code = 999,
};
