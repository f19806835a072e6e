/*
 * Turns the displayed spectrum and a description into a library file. The description goes into
 * the SPE record's title behind the marker, and the finished text replaces the file at the path.
 */
#include "writers/LibraryFileWriter.h"

#include <cstring>

#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "writers/IaeaSpeWriter.h"
#include "writers/WriterOutput.h"
#include "writers/WritersUpcalls.h"

namespace {

constexpr const char* kMarker = "Vantorel Library File:";

}  // namespace

std::string LibraryDescription(std::string entered) {
  if (!platform::Contains(entered, kMarker)) return entered;
  // "Vantorel Library File:: Cs-137 " becomes ": Cs-137 " here, then " Cs-137 ", then "Cs-137".
  entered.erase(0, std::strlen(kMarker));
  if (!entered.empty() && entered[0] == ':') entered.erase(0, 1);
  return platform::Trimmed(entered);
}

std::string FormatLibraryFile(const std::string& description) {
  SpeRecord record = SpeRecordFromDisplay(g_PeakLabelCount > 0 && g_PeakLabelsShown == 1);
  // Set after the record is built, so it replaces any title taken from the display.
  record.title = std::string(kMarker) + " " + description;
  return FormatSpeRecord(record);
}

bool WriteLibraryFile(const std::string& path, const std::string& description) {
  return WriteWriterOutput(path, FormatLibraryFile(description), WriteKind::kReplace, false);
}

bool AskLibraryDescription(std::string& text) {
  return Upcall(WritersUpcallTable().askLibraryDescription, "AskLibraryDescription", text);
}
