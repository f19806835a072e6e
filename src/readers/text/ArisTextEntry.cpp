// The ARIS text reader as the loader sees it: row 16 of the probe chain and its record-navigation
// row.  A file whose open finds no record (an XML sensor event claimed by its model) goes on to the
// next row; the reader takes only the file's analysis copy and no record caption, and record 2's
// navigation caption is the file's short list of reported isotopes.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kArisTextEntry;
constinit const ProbeRow kArisTextEntry = {
    .number = 16,
    .reader = "ReadArisText",
    .call = ShortForm<&SpectrumReader::ReadArisText>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::FileOnly,
    .recordCaption = false,
    .loadedBy = &g_LoadedByArisText,
    .settings = kBackgroundLabel,
    .extras = kAnalysisWindow,
    .navigation = {.number = 11, .after = kNoNeutronCounts | kRemarkDescription | kAcceptRead | kNuclidesCaption,
                   .keep = true},
    .waterfall = {.number = 9},
};

// As the second spectrum: a record the reader cannot give is asked of the conversion library.
extern const SecondChainRow kArisTextSecond;
constinit const SecondChainRow kArisTextSecond = {
    .number = 29,
    .reader = "ReadArisText",
    .call = SecondShortForm<&SpectrumReader::ReadArisText>,
    .device = SecondDevice::Kept,
    .code = 12,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Quadratic},
};
