/*
 * Settles which reader takes the file in g_SecondReadPath and leaves the answer in globals: kind
 * code, record number and, where the reader gives them, record count, positions and device path.
 * RunSecondChain asks the rows in order with READER_DETECT; RunClaim opens the file through a
 * claiming row and passes a positive count to HandOff. A file the rows leave undecided goes to
 * TryModule, then TryKit, then the conversion library. Within a step, false or RowEnd::Next means
 * that the search goes on, while SecondChainEnd says how it ended. Readers answer through shared
 * read-result stores, so HandOff must run before another reader is called.
 */
#include "second/SecondChain.h"
#include "second/SecondConversion.h"
#include "second/SecondLoadFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CProgressBarDlg.h"
#include "app/ProgramInfo.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "readers/module/Module.h"
#include "readers/plugin/ReaderClient.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kOldKindRow = 48;
constexpr int kPortalCode = 88;
constexpr int kUnsupportedCode = 99;

// Every open runs with a progress window, made here when none is up and closed after.
int OpenWithProgress(const SecondChainRow& row, int mode) {
  if (g_ProgressDialog == nullptr) g_ProgressDialog = new CProgressBarDlg();
  const int count = row.call(mode, 0, 0);
  CloseProgressWindow();
  return count;
}

// The message is looked up by the row's reader name. A name missing from kKinds shows nothing, yet
// RunSecondChain still ends with Ended, so a new neutron row needs an entry here or its refusal is
// silent.
void NeutronRefusal(std::string_view reader) {
  struct Kind {
    const char* reader;
    const char* name;
  };
  static constexpr Kind kKinds[] = {{"ReadNeutron2ALog", "Neutron 2A.Log"},
                                    {"ReadFissionMeterLog", "Neutron Multiplicity"},
                                    {"ReadQmtList", "Neutron QMT"},
                                    {"ReadListModeLmx", "Neutron LMX"},
                                    {"ReadQeltData", "Neutron Qelt"}};
  for (const Kind& kind : kKinds) {
    if (reader == kind.reader) {
      WarnSecond(std::string(kind.name) + " File Type\n\nThis file type is not supported for loading as a second spectra.",
           "Vantorel File Warning");
      return;
    }
  }
}

// An ".XML" file whose first line begins "<wfs" is of a kind the second spectrum never reads.
// nullopt: not that kind; otherwise how the chain ends.
bool OldKindRefused(SecondChainEnd& end) {
  if (!platform::EndsWithNoCase(g_SecondReadPath, "XML")) return false;
  platform::File file;  // refuses a FIFO or device at once instead of waiting on it
  // The failure has been shown here, so the whole chain ends with Ended rather than asking further
  // rows about a file that does not open.
  if (!file.Open(g_SecondReadPath, "rb")) {
    platform::Host().MessageBox("Could Not Open File", "", platform::MB_OK);
    end = SecondChainEnd::Ended;
    return true;
  }
  // fgets stores at most 100 characters plus the terminator, which is ample because only the first
  // five are compared. An empty file gives no line and counts as not of the old kind.
  char line[101] = {};
  const bool got = std::fgets(line, sizeof line, file.Handle()) != nullptr;
  file.Close();
  if (!got || !platform::StartsWithNoCase(line, "<wfs")) return false;
  platform::Host().MessageBox(std::string("Sorry!   This old file type is not supported for loading as a second spectrum!") +
                                  "\n\nIf this operation is really desired, please report this to " + kSupportEmail,
                              "", platform::MB_OK);
  end = SecondChainEnd::Ended;
  return true;
}

void HandOff(const SecondChainRow& row, int count, bool copyPositions) {
  // A cap of 0 or less means that the row sets no limit of its own.
  if (row.cap > 0) count = std::min(count, row.cap);
  // Positions are indexed from 1, and the count stops two short of the array size: an array of
  // 1000 elements would take records 1 to 998.
  count = std::min(count, kRecordPositionElements - 2);
  g_SecondRecordCount = count;
  if (copyPositions) {
    for (int r = 1; r <= count; ++r) g_SecondRecordPositions.Set(r, g_ScanRecordPositions.Get(r));
  }
  // Other rows keep the path that is already there, such as the one RunClaim took after an INFO
  // call.
  if (row.device == SecondDevice::Result) g_SecondDevicePath = g_ReadDevicePath;
  g_SecondRecordNumber = 1;
  g_SecondFileKind = row.code;
}

enum class RowEnd { Next, Done };

// One claimed row; `end` is set when the row ends the chain.
RowEnd RunClaim(const SecondChainRow& row, bool portalMark, SecondChainEnd& end) {
  // Such a row is never opened: detection alone settles it, and the record count comes from the
  // table.
  if (row.open == SecondOpen::None) {
    g_SecondRecordCount = row.fixedRecordCount;
    g_SecondRecordNumber = 1;
    g_SecondFileKind = row.code;
    end = SecondChainEnd::HandOff;
    return RowEnd::Done;
  }
  int mode = row.open == SecondOpen::Open ? READER_OPEN : READER_OPEN_SECOND;
  if (row.open == SecondOpen::InfoThenSecond) {
    // The device path is taken from this call at once, before the open below can write the read
    // result again.
    row.call(READER_INFO, 0, 0);
    g_SecondDevicePath = g_ReadDevicePath;
  }
  // Emptied before the open, so that HandOff cannot copy positions left by an earlier scan.
  g_ScanRecordPositions.Clear();
  const int count = OpenWithProgress(row, mode);
  if (count > 0) {
    HandOff(row, count, true);
    end = SecondChainEnd::HandOff;
    return RowEnd::Done;
  }
  if (count < 0) {
    switch (row.negative) {
      // Leaves the switch and goes on to the handling of a zero count below.
      case SecondNegative::AsZero: break;
      case SecondNegative::Refuse: end = SecondChainEnd::Refused; return RowEnd::Done;
      case SecondNegative::ReadError:
        WarnSecond(std::string("There was an error reading this file.  \n\nIf this file contains valid spectra, \nplease report to ") +
                 kSupportEmail,
             "File Read Error");
        end = SecondChainEnd::Ended;
        return RowEnd::Done;
      case SecondNegative::Mismatch:
        WarnSecond("There is a mismatch in the type of secondary file\nbeing loaded and the primary file currently loaded.",
             "Multi-Detector File Warning");
        end = SecondChainEnd::Ended;
        return RowEnd::Done;
      case SecondNegative::Unsupported:
        g_SecondRecordNumber = 1;
        g_SecondFileKind = kUnsupportedCode;
        end = SecondChainEnd::HandOff;
        return RowEnd::Done;
    }
  }
  // A count of 0 (or a negative one taken as 0).
  if (portalMark && row.code == 20) {
    // An earlier PortalMark row recognised the file without claiming it. When the reader with code
    // 20 then claims it but finds no records, the file is handed off under the portal code instead
    // of following the row's zero rule. The mark row must therefore stand before the code 20 row.
    g_SecondRecordNumber = 1;
    g_SecondFileKind = kPortalCode;
    end = SecondChainEnd::HandOff;
    return RowEnd::Done;
  }
  // With Next, a reader that claimed the file but found nothing in it gives later rows their turn.
  if (row.zero == SecondCountZero::Next) return RowEnd::Next;
  end = SecondChainEnd::Refused;
  return RowEnd::Done;
}

// A view only: whoever installs rows must keep the array alive until an empty span is installed.
std::span<const SecondChainRow> s_installedRows;

constexpr int kSecondSlot = 2;
constexpr int kModuleCode = 666;

// The multi-record module opens the file into the second spectrum's slot.  False: the module does
// not know the file and the next row is asked.
bool TryModule(SecondChainEnd& end) {
  // The path must leave room for its terminator: a path of exactly sizeof(Path) characters is
  // already too long, and the file goes on to the kit.
  if (g_SecondReadPath.size() >= sizeof(SpectrumRecord::Path)) return false;
  SpectrumRecord record;
  record.Reset();
  // string::copy writes no terminator, so the end of the path relies on what Reset leaves in the
  // field.
  g_SecondReadPath.copy(record.Path, g_SecondReadPath.size());
  record.Action = 0;
  record.Slot = kSecondSlot;
  record.RequestFlag = 1;
  if (g_ProgressDialog == nullptr) {
    g_ProgressDialog = new CProgressBarDlg();
    // Asked for only when the window was made here, not when one was already up.
    record.ProgressRequested = 1;
  }
  const int result = ProcessSpectrumRecordRequest(record);
  CloseProgressWindow();
  // Tested before the error branch, so that a file the module does not know moves on to the kit
  // instead of showing an error.
  if (result == kModuleNotRecognised) return false;
  if (result <= 0) {
    const std::string error = record.ErrorText;
    const std::string text = platform::Contains(error, "Error Reading File")
                                 ? error + "\n\nIf this file contains valid spectra, \nplease send copy to " + kSupportEmail
                                 : error + "\n\nIf you are unable to correct this error\nplease report to " + kSupportEmail;
    WarnSecond(text, " File Reader Error");
    g_SecondDevicePath.clear();
    end = SecondChainEnd::Ended;
    return true;
  }
  g_SecondRecordCount = std::min(result, kRecordPositionElements - 2);
  g_SecondRecordPositions.Set(1, 0);
  g_SecondDevicePath = std::string(record.DevicePath).substr(0, 99);
  g_SecondRecordNumber = 1;
  g_SecondFileKind = kModuleCode;
  end = SecondChainEnd::HandOff;
  return true;
}

constexpr int kKitCode = 777;
constexpr int kConversionCode = 0;

// The reader kit loads the file into the second spectrum's own pair of kit records.  False: the
// next row is asked (no kit reader claims the file, or the kit failed and said so).
bool TryKit(SecondChainEnd& end) {
  // The kit records are globals that outlive a call, so what an earlier load left in them is
  // released before they are filled again.
  QSR_Free_Record(&g_SecondQsrRecord);
  QSR_Free_File(&g_SecondQsrFile);
  g_SecondQsrFile.dialog_centre_x = g_DialogCentreX;
  g_SecondQsrFile.dialog_centre_y = g_DialogCentreY + 50;
  const int result = QSR_Load_File(&g_SecondQsrFile, g_SecondReadPath.c_str(), kQsrShowLoadingWindow);
  if (result < -1) {
    // The length is bounded by the array, in case the text fills it without a terminator.
    const std::string error(g_SecondQsrFile.error_message,
                            strnlen(g_SecondQsrFile.error_message, sizeof g_SecondQsrFile.error_message));
    WarnSecond("Error Message = \"" + error + "\"\n\nPlease report and send file to " + kSupportEmail,
               " Critical QSR Error Loading File");
    return false;
  }
  if (result == -1) return false;
  if (result == 0) {
    end = SecondChainEnd::Refused;
    return true;
  }
  g_SecondDevicePath.assign(g_SecondQsrFile.file_reader_string,
                            strnlen(g_SecondQsrFile.file_reader_string, sizeof g_SecondQsrFile.file_reader_string));
  g_SecondRecordCount = std::min(result, kRecordPositionElements - 2);
  g_SecondRecordNumber = 1;
  g_SecondFileKind = kKitCode;
  end = SecondChainEnd::HandOff;
  return true;
}

}  // namespace

std::span<const SecondChainRow> ActiveSecondChain() {
  return s_installedRows.empty() ? SecondChainOrder() : s_installedRows;
}
void SetSecondChainRows(std::span<const SecondChainRow> rows) { s_installedRows = rows; }

const SecondChainRow* SecondRowForCode(int code) {
  // The first match wins when rows share a code. Rows without a reader call or with nothing to
  // copy are passed over, since the record loader could not use them.
  for (const SecondChainRow& row : ActiveSecondChain()) {
    // Code 555 names several readers: the record loader picks one by the device path.
    if (row.call != nullptr && row.code == code && code != 555 && row.read.copy != SecondCopy::None) return &row;
  }
  return nullptr;
}

const SecondChainRow* SecondRowForReader(std::string_view reader) {
  for (const SecondChainRow& row : ActiveSecondChain()) {
    if (row.call != nullptr && reader == row.reader) return &row;
  }
  return nullptr;
}

SecondChainEnd RunSecondChain() {
  bool portalMark = false;
  bool oldKindAsked = false;
  SecondChainEnd end = SecondChainEnd::Refused;
  for (const SecondChainRow& row : ActiveSecondChain()) {
    // The old-kind test runs once, before the first row numbered above 48. It looks at the row's
    // own number, not its place in the list, and comes before the null check, so a row without a
    // call triggers it too.
    if (!oldKindAsked && row.number > kOldKindRow) {
      oldKindAsked = true;
      if (OldKindRefused(end)) return end;
    }
    if (row.call == nullptr) continue;
    // Exactly 1 is a claim; any other answer, negative ones included, moves on to the next row.
    if (row.call(READER_DETECT, 0, 0) != 1) continue;
    if (row.claim == SecondClaim::PortalMark) {
      portalMark = true;
      continue;
    }
    if (row.claim == SecondClaim::Neutron) {
      NeutronRefusal(row.reader);
      return SecondChainEnd::Ended;
    }
    if (RunClaim(row, portalMark, end) == RowEnd::Done) return end;
  }
  // Makes up for the test when no row numbered above 48 was reached, as can happen with a short
  // installed list.
  if (!oldKindAsked && OldKindRefused(end)) return end;
  if (TryModule(end)) return end;
  if (TryKit(end)) return end;
  const int count = CountRecordsWithLibrary();
  CloseProgressWindow();
  if (count <= 0) return SecondChainEnd::Refused;
  g_SecondRecordCount = count;
  g_SecondRecordNumber = 1;
  g_SecondFileKind = kConversionCode;
  return SecondChainEnd::HandOff;
}
