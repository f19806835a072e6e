// What every spectrum writer takes, and the one way they put their bytes on disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class File;
class StagedFile;
}  // namespace platform

// The argument of every spectrum writer, passed by value.  What `mode` means is each writer's
// own; `index` is the record or measurement number where a writer uses one.  With `staged` the
// writer reads and writes that open staged copy of `path` and never `path` itself.
struct WriterRequest {
  int mode = 0;
  int index = 0;
  std::string path;
  platform::StagedFile* staged = nullptr;
};

// The reason the system gave for a failed save (an errno value, or a refusal of the final-name
// rules), as a line to add to the save's message; "" when it gave none (0).
std::string SaveFailureReason(int error);

// The longest start of `text` of at most `bytes` bytes that ends between two characters: a field
// cut inside a character of several bytes (UTF-8) would hold half of it, which no later save
// could write as well-formed text.
std::string CutAtCharacter(std::string_view text, size_t bytes);
// The characters of a UTF-8 text, each counted once whatever its bytes.
size_t CharacterCount(std::string_view text);

// What a save names when its layout keeps the energy calibration up to the cubic term only (PCF,
// SPC) and the spectrum's has a quartic term.
inline constexpr const char* kQuarticNotKept = "the energy calibration's quartic term";

// Sets the read result's live and real times below 0.031 s to 0, in the read result itself: the
// writers keep such times as absent, and later saves rely on that.
void DropShortReadTimes();

// Appends a count that is a whole number within the 32-bit range as decimal digits and returns
// true; any other value is left to the caller's own format.  A spectrum holds thousands of
// counts, and this skips the general formatter for the usual ones.
bool AppendWholeCount(std::string& out, double value);

// A calibration term with the layout's `decimals`, fixed ("%.3f") or with an exponent ("%.5e"),
// where that text reads back as the term, else in the shortest text that does ("-0.035087",
// "1.46484375"): a term cut to the layout's decimals would move every energy of the reload.
enum class TermForm { kFixed, kExponent };
std::string KeptTermText(double value, int decimals, TermForm form);
// `value` in the printf `format` of one double ("%.4f", "%.2E") where that text reads back as the
// value, else in the shortest text that does ("353.123456789", "1e-07"): a count or pair written in
// the layout's usual digits must not lose what they cannot hold.
std::string KeptValueText(const char* format, double value);

// `value` as a whole number (cut toward zero) within [low, high]; a value that is not a number
// counts as 0.  For the integer fields of a layout, which a file's numbers must not overflow.
long WholeNumberWithin(double value, double low, double high);

enum class WriteKind { kReplace, kAppend };

// Puts a writer's finished bytes into `path`: a replace goes through a temporary file renamed
// over the target, an append is cut back to the old length when it fails, so a failed write
// leaves the target as it was.  With `retry` a failure is tried once more after 400 ms.  False
// with errno on failure.
bool WriteWriterOutput(const std::string& path, std::string_view bytes, WriteKind kind, bool retry);

// Adds `bytes` to the existing file `path` of records in blocks of `recordBytes`, padded first to a
// whole block under the append's lock (platform::AppendWholeRecords).  With `retry` as above.
bool AppendWriterRecords(const std::string& path, std::string_view bytes, int64_t recordBytes, bool retry);

// Replaces `path` by its first `keepBytes` bytes followed by `bytes`, through a staged copy that is
// renamed over it only when complete, so a failure leaves the whole old file.  With `retry` a
// failure is tried once more after 400 ms.  False with errno on failure.
bool WriteWriterOutputAt(const std::string& path, int64_t keepBytes, std::string_view bytes, bool retry);

// The same for a request: into its staged copy when it names one (through the copy's open file,
// which the caller puts in place or drops as a whole), else into its path.
bool WriteWriterOutput(const WriterRequest& request, std::string_view bytes, WriteKind kind, bool retry);
bool WriteWriterOutputAt(const WriterRequest& request, int64_t keepBytes, std::string_view bytes, bool retry);
// Opens what a request's writer reads back for reading: its staged copy, else its path.
bool OpenWriterInput(const WriterRequest& request, platform::File& file);
