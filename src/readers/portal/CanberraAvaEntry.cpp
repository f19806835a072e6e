// The Canberra AVA reader as the loader sees it: row 67 of the probe chain, and row 2 of the
// second spectrum's, whose records are read by the device path the open names.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/CanberraAva.h"
#include "stores/LoadStores.h"

extern const ProbeRow kCanberraAvaEntry;
constinit const ProbeRow kCanberraAvaEntry = {
    .number = 67,
    .reader = "ReadCanberraAva",
    .call = LongForm<&SpectrumReader::ReadCanberraAva>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByCanberraAva,
    .settings = kBackgroundLabel | kDescriptionLabel | kNeutronCountsValid | kTakesFileVariant,
    .recordTextBesideBar = true,
};

extern const SecondChainRow kCanberraAvaSecond;
constinit const SecondChainRow kCanberraAvaSecond = {
    .number = 2,
    .reader = "ReadCanberraAva",
    .call = SecondLongForm<&SpectrumReader::ReadCanberraAva>,
    .code = 555,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
