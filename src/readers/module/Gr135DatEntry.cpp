// The GR-135 DAT reader as the loader sees it: row 43 of the probe chain and its record-navigation
// row.  The file's loaded-by flag is the GR-135 entry of the converted-type flags, which also marks
// GR-135 files the conversion library read.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

namespace {

constexpr const char* kCztDevicePath = "GR135/CZT/";

void KeepSerialAndVersion(ClaimContext&) {
  g_FileGr135Serial = g_ReadGr135Serial;
  g_FileGr135SoftwareVersion = g_ReadGr135SoftwareVersion;
}

void NameCztDetector(ClaimContext&) {
  g_FileDevicePath = g_ReadDevicePath;
  if (g_FileDevicePath == kCztDevicePath) g_RecordCaption = " Detector: CZT ";
}

constexpr ClaimSteps kSteps{.afterInfo = KeepSerialAndVersion, .afterInstall = NameCztDetector};

// A GR-135 file the conversion library read keeps the display cleared; its records are the
// library's, not this reader's.
bool ReadByThisReader() { return g_DisplayCleared == 0; }

bool ReadByThisReaderFlagged() { return g_ConvertedTypeFlags.gr135 == 1 && ReadByThisReader(); }

}  // namespace

extern const ProbeRow kGr135DatEntry;
constinit const ProbeRow kGr135DatEntry = {
    .number = 43,
    .reader = "ReadGr135Dat",
    .call = ShortForm<&SpectrumReader::ReadGr135Dat>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .takesDevicePath = true,
    .loadedBy = &g_ConvertedTypeFlags.gr135,
    .settings = kNeutronCountsValid,
    .steps = &kSteps,
    .navigation = {.number = 16, .after = kRemarkDescription | kAcceptRead | kReadDevicePath,
                   .alsoHolds = ReadByThisReader},
    .waterfall = {.number = 14, .holds = ReadByThisReaderFlagged},
};

// Row 34 of the second spectrum's chain.
extern const SecondChainRow kGr135DatSecond;
constinit const SecondChainRow kGr135DatSecond = {
    .number = 34,
    .reader = "ReadGr135Dat",
    .call = SecondShortForm<&SpectrumReader::ReadGr135Dat>,
    .open = SecondOpen::Open,
    .device = SecondDevice::Kept,
    .cap = kSecondRecordCap,
    .code = 15,
    .read = {.mode = READER_READ, .copy = SecondCopy::Quadratic, .guarded = true, .capped = true, .deviceFromResult = true},
};
