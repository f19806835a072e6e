// How the loader, record navigation, the second-spectrum loaders, the count-rate chart and the
// waterfall view call the format readers.
//
// A reader is one non-virtual member of SpectrumReader, called on its one instance
// g_SpectrumReader.  It takes a request by value and returns an int; within one call it opens the
// file, does what the mode asks and closes the file.  Its results travel in the stores of
// load/ReadResult.h, which the caller takes over at once because the next call overwrites them.
// A reader reports by its return value only: 1 claims a file in READER_DETECT, READER_OPEN returns
// the record count (0 = nothing readable), reads return a positive value on success and 0 on
// failure, and a file that cannot be opened, or a mode the reader does not support, gives 0.
//
// Each reader is declared here by the code that adds it, and keeps its call in ReaderFrame
// (RunReaderCall) so that the file is closed on every path.  Readers whose records are stepped
// through one by one may instead run their record reads on a file kept open between calls
// (RunRecordReaderCall).
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Files.h"

enum ReaderMode : int {
  READER_DETECT = 0,
  READER_INFO = 1,
  READER_OPEN = 2,
  READER_READ = 3,
  READER_READ_FOR_SUM = 4,
  READER_READ_FOR_CHART = 5,
  READER_READ_FOR_WATERFALL = 6,
  READER_OPEN_SECOND = 20,
  READER_READ_SECOND = 30,
};

// The arguments of a reader call, full form: the device path names the dialect READER_INFO found
// (g_FileDevicePath for the primary file, the second spectrum's own for its file).  It still holds
// the previous file's in READER_DETECT, so no reader bases its detection on it.
struct ReaderRequest {
  int mode = READER_DETECT;
  int record = 0;        // from 1; 0 in READER_DETECT, READER_INFO and the opens
  std::string path;      // the file
  int64_t position = 0;  // where the record starts; 0 when the mode scans from the start
  std::string device_path;
};

// The short form, for the readers that take no device path.  The two forms do not convert into
// each other, so a caller cannot hand a reader the wrong one.
struct ShortReaderRequest {
  int mode = READER_DETECT;
  int record = 0;
  std::string path;
  int64_t position = 0;
};

// The request of the readers that find their records themselves and hand READER_INFO's text back
// in the caller's buffer (at most kTextBufferRequestSize bytes, the terminator included; the other
// modes leave it alone, and a null buffer takes nothing).
inline constexpr size_t kTextBufferRequestSize = 256;
struct TextBufferReaderRequest {
  int mode = READER_DETECT;
  int record = 0;
  std::string path;
  char* buffer = nullptr;
};

class SpectrumReader {
 public:
  // ---- Shared helpers of the readers ----

  // The XML scanners (load/XmlScan.h) walk a file through one shared 300-byte window, so a reader
  // may call them alternately.  ReadXmlText returns the characters up to the next "<" (zero bytes
  // dropped), ReadXmlTag the next tag from "<" to ">"; both return "#" at the end of the file.
  std::string ReadXmlText(platform::File& file);
  std::string ReadXmlTag(platform::File& file);
  // 0: the file (at its start) begins with no XML declaration; 1: one in 8-bit characters, with or
  // without a byte-order mark; 2: one in 16-bit characters.  Reads 20 bytes.
  int DetectXmlDeclaration(platform::File& file);

  // Adds the source spectrum of g_RebinStage into its sum, re-binned from the source's energy
  // scale onto the sum's by the overlap of channel edges (load/RebinnedSum.h).
  void AddRebinnedSpectrum();
  // The same re-binning on the summing slots: slot `source` added into slot `target`, each with its
  // slot calibration; the channel-energy tables and deviation pairs in force are the caller's.  The
  // random generator is seeded with 1 first.  The working calibrations and channel counts are as
  // before the call; g_ReadChannelCount ends as the primary channel count.
  void AddDetectorSpectrumRebinned(int target, int source);

  // ---- Readers ----
  // Full form: int ReadSomething(ReaderRequest request);
  // short form: int ReadOther(ShortReaderRequest request).

  // IAEA SPE text files, one or several records each, and the program's own library spectrum
  // files written as SPE text (load/IaeaSpeReader.cpp).  Answers READER_DETECT, READER_OPEN and
  // READER_READ; every other mode gives 0.
  int ReadIaeaSpeFile(ShortReaderRequest request);

  // N42 XML instrument data files of the 2006 form from hand-held, laboratory and portal
  // instruments and their makers' dialects (readers/n42/N42v2006Reader.h).  Answers READER_DETECT,
  // READER_INFO, READER_OPEN, READER_READ, READER_READ_FOR_SUM, READER_OPEN_SECOND and
  // READER_READ_SECOND; a read returns the record number asked for.
  int ReadN42v2006(ReaderRequest request);

  // ICD2 HPRDS files of hand-held instruments (readers/n42/N42Icd2Hprds.h).  Answers READER_DETECT,
  // READER_INFO, READER_OPEN, READER_OPEN_SECOND and READER_READ (the second-spectrum loader reads
  // with READER_READ); an open returns -1 for a file without channel data, whose reads give one
  // empty spectrum and return -1.
  int ReadN42Icd2Hprds(ShortReaderRequest request);

  // Radiation Solutions N42 files of one measurement (readers/n42/N42Rsi.h): a record per
  // ChannelData.  Answers READER_DETECT, the opens and the reads (primary and second); an open
  // returns -1 for a file of several DetectorData blocks, which the multi-sample reader takes.
  int ReadN42Rsi(ReaderRequest request);

  // Radiation Solutions N42 files of several samples (readers/n42/N42RsiMulti.h): a record per
  // DetectorData, the sum of its selected gamma spectra.  Answers READER_DETECT, READER_OPEN, the
  // reads (READER_READ, READER_READ_SECOND, READER_READ_FOR_SUM) and READER_READ_FOR_CHART.
  int ReadN42RsiMulti(ReaderRequest request);

  // Upper-case N42 files of Radiation Solutions spectrometers (readers/n42/N42RsiSpectrometer.cpp):
  // a record per DETECTORDATA.  Answers READER_DETECT, the opens and the reads (also
  // READER_READ_FOR_SUM and READER_READ_FOR_CHART); READER_OPEN_SECOND gives -2 unless the primary
  // file is of this kind.
  int ReadN42RsiSpectrometer(ShortReaderRequest request);
  // RIIDEye hand-held identifier files (readers/n42/N42RiidEye.cpp): READER_DETECT, the opens and
  // the reads (primary and second alike); a read returns 1.
  int ReadN42RiidEye(ReaderRequest request);
  // ORTEC ICD1 HPRDS files (readers/n42/N42Icd1Ortec.h): READER_DETECT (also marks a one-second
  // survey), the opens, READER_READ, READER_READ_FOR_SUM and READER_READ_SECOND; a read returns 1.
  int ReadN42Icd1Ortec(ReaderRequest request);
  // RadSeeker ICD1 HPRDS files (readers/n42/N42Icd1RadSeeker.cpp): READER_DETECT, the opens and the
  // reads (primary and second); a read returns 1.
  int ReadN42Icd1RadSeeker(ReaderRequest request);
  // Symetrica ICD2 HPRDS files (readers/n42/N42Icd2Symetrica.cpp): READER_DETECT, the opens (-1: no
  // record but analysis results, -2: neither) and the reads (primary and second); a read returns 1.
  int ReadN42Icd2Symetrica(ReaderRequest request);

  // N42 files of ARDIMS survey meters (readers/n42/N42Ardims.cpp): the background spectrum is
  // record 1, each periodic measurement a record after it.  Answers READER_DETECT, the opens and
  // the reads (primary, second and READER_READ_FOR_SUM).
  int ReadN42Ardims(ReaderRequest request);

  // Raytheon ICD2 portal files (readers/portal/Icd2Raytheon.h): two records per summed spectrum
  // block, its background (a negative position) and its foreground.  Answers READER_DETECT, the
  // opens and the reads (primary and second); an open without a block returns -1 when the file
  // reports analysis results, else -2.
  int ReadN42Icd2Raytheon(ReaderRequest request);

  // ICD1 portal-monitor files (readers/portal/Icd1Portal.h): one record per sample, the selected
  // gamma detectors summed.  Answers READER_DETECT, READER_INFO, READER_OPEN and the reads of modes
  // 3 to 6; a read installs record slot 1 itself and returns the record number asked for.
  int ReadN42Icd1Portal(ShortReaderRequest request);
  // Raytheon spectroscopic-portal files (readers/portal/SpecPortalRaytheon.h): one record per
  // sample, the selected gamma detectors re-binned onto the file's common scale and summed.
  // Answers READER_DETECT, READER_INFO (into the request's buffer), READER_OPEN (-2: the gain
  // question was closed) and the reads of modes 3 to 6.
  int ReadN42Icd1SpecPortalRaytheon(TextBufferReaderRequest request);
  // Thermo spectroscopic-portal files (readers/portal/SpecPortalThermo.h): one record per sample,
  // the selected gamma detectors re-binned onto the file's common scale and summed.  Answers
  // READER_DETECT, READER_INFO (into the request's buffer), READER_OPEN (0 also when the file
  // carries lower-edge tables, which g_LowerEdgeCalibPresent tells) and the reads of modes 3 to 6.
  int ReadN42Icd1SpecPortalThermo(TextBufferReaderRequest request);
  // Canberra ICD2 portal-monitor files (readers/portal/Icd2Canberra.h): record 1 the background,
  // then one record per sample, the selected gamma detectors summed.  Answers READER_DETECT,
  // READER_INFO, READER_OPEN and the reads of modes 3, 4 and 6; a read installs record slot 1
  // itself and returns the record number asked for.
  int ReadN42Icd2Canberra(ShortReaderRequest request);
  // RPM portal files of SAIC and Nucsafe monitors (readers/portal/PortalRpm.h): READER_DETECT,
  // READER_INFO, READER_OPEN and the reads of modes 3 and 4, all of the run in g_SelectedRun.
  int ReadN42PortalRpm(ShortReaderRequest request);
  // SpecPortal files of the SSC Pacific MPS Pod (readers/portal/SpecPortalPod.h): READER_DETECT,
  // READER_INFO, READER_OPEN and the reads of modes 3 and 4; record 1 is the first measurement's
  // background, record 2 its item part, every later measurement one more record.
  int ReadN42MpsPod(ShortReaderRequest request);
  // SpecPortal alarm logs (the same reader kit, the log's dialect): one record per measurement,
  // READER_DETECT, READER_INFO, READER_OPEN, the reads of modes 3 and 4 and the chart rescan (5).
  int ReadSpecPortalCsv(ShortReaderRequest request);

  // ARAM event files (readers/portal/AramXml.h): READER_DETECT, READER_INFO, the opens and
  // READER_READ; a read counts the gamma spectra from the start of the file and returns the record
  // number asked for.
  int ReadAramXml(ShortReaderRequest request);
  // ARIS sensor-event XML files (readers/portal/ArisXml.h): READER_DETECT, READER_OPEN and
  // READER_READ; one record per "Record" line of a detector's spectrum block.
  int ReadArisXml(ShortReaderRequest request);
  // Canberra AVA XML files (readers/portal/CanberraAva.h): one record; READER_DETECT, the opens and
  // the reads (primary and second modes alike).
  int ReadCanberraAva(ReaderRequest request);
  // RAIDER short XML result files (readers/portal/RaiderShortXml.h): one record; READER_DETECT, the
  // opens and the reads (primary and second modes alike); a read of fewer than two channels gives 0.
  int ReadRaiderShortXml(ReaderRequest request);
  // SAM940 hand-held identifier files (readers/portal/Sam940.h): a record per Spectrum element.
  // Answers READER_DETECT, READER_INFO, READER_OPEN (which also gathers the reported nuclides and
  // the file's calibration) and READER_READ; a read returns the record number asked for.
  int ReadN42Sam940(ShortReaderRequest request);
  // Portal daily logs, plain and TSA (readers/portal/PortalDailyLog.h): READER_DETECT (which sets
  // g_ReadDevicePath), READER_OPEN and READER_READ; one count-only record per background line and
  // per occupancy sample.
  int ReadPortalDailyLog(ReaderRequest request);
  // ASP spectroscopic daily files (readers/portal/AspDailyFile.h): READER_DETECT, READER_OPEN,
  // READER_READ, READER_READ_FOR_SUM and READER_READ_FOR_CHART; one record per background
  // measurement and per occupancy sample, the selected detectors summed on detector 1's scale.
  int ReadAspDailyFile(ReaderRequest request);
  // N42-style files that report an identification result (readers/n42/N42AnalysisOnly.h): one
  // record; READER_DETECT, READER_OPEN and the reads (primary and second alike).
  int ReadN42AnalysisOnly(ReaderRequest request);
  // N42 2011 files of portal, mobile, transportable and network area monitoring systems
  // (readers/n42/N42v2011System.h): READER_DETECT, READER_OPEN and the reads READER_READ,
  // READER_READ_SECOND, READER_READ_FOR_SUM and READER_READ_FOR_CHART (one sample each).
  int ReadN42v2011System(ReaderRequest request);
  // N42 2011 files of hand-held identifiers and the other 2011 documents
  // (readers/n42/N42v2011Handheld.h): READER_DETECT, the opens and the reads (primary and second,
  // each with its own file state); a record is a spectrum.
  int ReadN42v2011Handheld(ReaderRequest request);

  // Binary spectrum files of one record or fixed-length records (readers/binary/; the GR-135 DAT
  // reader in readers/module/).  Each answers READER_DETECT, READER_OPEN, READER_READ and the
  // second-spectrum open and read.
  int ReadAspectMkc(ReaderRequest request);  // Aspect MKC: one spectrum, the length fixed by N
  int ReadPccBinary(ReaderRequest request);  // TALMIR PCC: fixed-length records
  int ReadPcfBinary(ReaderRequest request);  // TALMIR PCF: records after optional sections
  int ReadSpkBinary(ReaderRequest request);  // SPK: named .SPK, 512 to 2048 channels
  // Not a reader: 1 when READER_DETECT finds a file's first bytes naming a Detective instrument
  // (the loader then scans the converted record for its report), else 0.
  int DetectDetectiveBinary(ReaderRequest request);
  int ReadMcaBinary(ReaderRequest request);  // .MCA: 256 x B channels, the length fixed by B
  int ReadGh100Binary(ReaderRequest request);  // "$GH100": 1024 channels
  int ReadGr135Dat(ShortReaderRequest request);  // GR-135 DAT: "ZZZZ135" records of 1024 channels
  // Radware 1D .spe files: also READER_INFO; no second-spectrum modes; a read returns the record
  // number asked for.
  int ReadRadware1d(ShortReaderRequest request);
  // Plain text spectra (readers/text/): READER_DETECT, READER_INFO, READER_OPEN and
  // READER_READ; a read returns the record number asked for unless its line says otherwise.
  int ReadTextType5(ShortReaderRequest request);    // many numbers a line, ten at least
  int ReadCanberraTka(ShortReaderRequest request);  // one number a line; .TKA: the times first
  int ReadTextType3(ShortReaderRequest request);    // one line of numbers in a .ASC or .TXT file
  int ReadTracsType1(ShortReaderRequest request);  // TRACS .DAT, a line a channel; a read returns 3
  int ReadTracsType2(ShortReaderRequest request);  // TRACS .DAT, one count line; returns the channels
  // Column text: Type_2 (.ASC, .TXT, .CSV) keeps a record's column number as its position;
  // Type_1 reads the "Energy, Data" two-column layout into a channel-energy table.
  int ReadTextType2(ShortReaderRequest request);
  int ReadTextType1(ShortReaderRequest request);
  // STE Pager-X text: one record a header line; every read gives 256 channels and returns 1.
  int ReadPagerXText(ShortReaderRequest request);
  // Key-line .spc text of hand-held identifiers: one spectrum each.  They answer READER_DETECT,
  // the opens and the reads (primary and second); a read returns 0 without a positive "LENGTH".
  int ReadIdentifinderSpc(ReaderRequest request);  // identiFINDER, Interceptor, RadHunter, FLIR
  int ReadRaiderSpc(ReaderRequest request);        // RAIDER: named .SPC, never a position

  // Comma-separated exports and instrument text logs (readers/text/).  Each answers
  // READER_DETECT, READER_OPEN and READER_READ, and the further modes its entry names.
  int ReadSimpleCsv(ReaderRequest request);  // CSV rate rows; also READER_READ_FOR_SUM and second modes
  int ReadCsvReport(ReaderRequest request);  // three-column CSV reports; also second modes
  int ReadSmithsCsv(ShortReaderRequest request);  // Smiths CSV: also READER_INFO; no second modes
  int ReadRadAssistText(ReaderRequest request);   // RadAssist: four records; also second modes
  int ReadSpawarLog(ReaderRequest request);       // SPAWAR .LOG files; also second modes
  int ReadPpcztData(ReaderRequest request);       // PPCZT runs; also second modes
  int ReadBacchusFile(ReaderRequest request);     // Bacchus: one spectrum; also second modes
  int ReadP3tFile(ShortReaderRequest request);    // .P3T: also READER_INFO and READER_OPEN_SECOND
  int ReadArisText(ShortReaderRequest request);   // ARIS .ASC: also READER_INFO and second modes
  int ReadSpalaxFile(ShortReaderRequest request);  // SPALAX: also READER_INFO and second modes
  int ReadProtectUs(ShortReaderRequest request);   // Protect-US: also READER_INFO; no second modes
  int ReadRslPsText(ReaderRequest request);        // RSL PS records; also second modes

  // Time series of detector systems (readers/binary/): besides the opens and reads they
  // answer READER_READ_FOR_SUM (summing slot 1) and READER_READ_FOR_CHART (the chart's window
  // rates, g_TimeSeries).
  int ReadGr460Binary(ShortReaderRequest request);    // GR-460/GR-660 .SPC; also READER_OPEN_SECOND
  int ReadMptBinary(ShortReaderRequest request);      // .MPT, 2296-byte records
  int ReadFlexSpecMobile(ReaderRequest request);      // "BTIFS" records of four detector blocks
  int ReadRsvBinary(ReaderRequest request);           // .RSV, four gamma and four neutron detectors

  // Neutron counter files (readers/neutron/): a record is a gate width and a read
  // shows that width's multiplicity histogram, built by the open.  They answer READER_DETECT,
  // READER_OPEN and READER_READ; never the second-spectrum modes.
  int ReadListModeLmx(ReaderRequest request);  // LMX list-mode files: six widths
  int ReadQmtList(ReaderRequest request);      // .QMT list-mode files: six widths or resolutions
  int ReadQeltData(ReaderRequest request);     // Qelt "DAT" and "NU1" files: twelve widths
  int ReadNeutron2ALog(ReaderRequest request);  // 2A .LOG files: a record per counter data section
  int ReadFissionMeterLog(ReaderRequest request);  // Fission Meter real-time logs: one record
  // One line of the LMX event dump into `file` (nothing when `inRange` is 0): kind 0 an event
  // (its number in the file, channel word `value`), 1 a flag (code `value`), a negative kind the
  // stop of that code (the record's channel word, or the code of a lone Gate End).
  void DumpListModeEvent(platform::File& file, int inRange, int kind, int64_t event, int32_t value, int32_t clock);
};

extern SpectrumReader g_SpectrumReader;

// Opens `file` for reading: from the bytes the load in progress read once (load/LoadFileBytes.h)
// when `path` names the file being loaded, else from the disk.  False (the reason in
// file.Error()) when it cannot be opened.
bool OpenForLoad(platform::File& file, const std::string& path);

using FullFormReader = int (SpectrumReader::*)(ReaderRequest);
using ShortFormReader = int (SpectrumReader::*)(ShortReaderRequest);
using TextBufferFormReader = int (SpectrumReader::*)(TextBufferReaderRequest);

// The frame of one reader call: clears g_CorruptCharCount, opens the file "rb" and takes its
// length; closes it when it goes out of scope, whatever path the reader leaves by.
class ReaderFrame {
 public:
  ReaderFrame(const std::string& path, int mode);
  // A frame over a file kept open by someone else (the record-file cache below), `length` bytes
  // long: the file is rewound as if just opened, and left open at the end.
  ReaderFrame(platform::File& kept, int64_t length, int mode);
  ReaderFrame(const ReaderFrame&) = delete;
  ReaderFrame& operator=(const ReaderFrame&) = delete;

  bool IsOpen() const { return file_->IsOpen(); }
  platform::File& File() { return *file_; }
  int64_t Length() const { return length_; }
  int Mode() const { return mode_; }

  // Moves the file to `position` and marks the XML window used up, so that the next scan reads
  // from there instead of handing out bytes of the old place.
  bool SeekTo(int64_t position);

  // Progress while a file is opened: the percent of the file read up to `position` goes to the
  // progress window when it grew by more than one since the last step (the last starts at -3 in
  // each call).  Nothing happens in other modes, while g_QuietLoad is not 0, or without a window.
  // `growth` is how much the percent must rise above the last step shown (0: any rise).
  void StepOpenProgress(int64_t position, int growth = 1);
  // The end of an open: the progress window's bar at 100, painted, no longer topmost (nothing
  // while g_QuietLoad is not 0 or without a window).
  void FinishOpenProgress();
  // The progress window painted again and made topmost during a long open (the same rule).
  void RaiseOpenProgress();

  // Up to `bytes` bytes from `position` on; fewer at the end of the file, none for a position
  // outside it.  Binary readers take their fields from what this returns (platform/ByteFields.h).
  std::string ReadAt(int64_t position, size_t bytes);

 private:
  platform::File own_;
  platform::File* file_ = &own_;
  int64_t length_ = 0;
  int mode_ = READER_DETECT;
  int lastPercent_ = -3;
};

// Runs the body of one reader call in its frame: 0 when the file cannot be opened; 0, after the
// file was opened and closed, for a mode not among `modes`; otherwise what body(frame) returns.
template <typename Body>
int RunReaderCall(const std::string& path, int mode, std::initializer_list<int> modes, Body&& body) {
  ReaderFrame frame(path, mode);
  if (!frame.IsOpen()) return 0;
  if (std::find(modes.begin(), modes.end(), mode) == modes.end()) return 0;
  return std::forward<Body>(body)(frame);
}

// ---- The record reads' file, kept open between calls ------------------------------------------------
//
// Stepping through a file of thousands of records would otherwise open, measure and close the file
// for every record.  Two files are kept: one for the reads of the primary file and one for those of
// the second spectrum (READER_READ_SECOND), so that reading one never closes the other.  A kept
// file is used again only while its path still names the same file (device and inode) with the
// same owner and permissions; its stream buffer is dropped at every call, so bytes changed in place
// are read afresh, and its length is taken again, so a file that grew or shrank is seen as it is
// now.  A file replaced under the same name, or one that can no longer be opened, is opened anew
// (or not at all).

bool IsRecordReadMode(int mode);
struct KeptRecordFile {
  platform::File* file = nullptr;  // null when the path cannot be opened
  int64_t length = 0;
};
KeptRecordFile KeepRecordFileOpen(const std::string& path, int mode);
// Closes the kept files (nothing depends on it; it gives the descriptors back).
void CloseKeptRecordFiles();

// RunReaderCall for a reader whose record reads go through the kept file: the record-read modes
// among `modes` run their body on a frame over it; a record that starts at or after the file's end
// (the file shrank since it was opened) gives 0, as does a file that cannot be opened.  Every other
// mode runs as RunReaderCall runs it.  `Request` is either form of the request.
template <typename Request, typename Body>
int RunRecordReaderCall(const Request& request, std::initializer_list<int> modes, Body&& body) {
  if (!IsRecordReadMode(request.mode)) {
    return RunReaderCall(request.path, request.mode, modes, std::forward<Body>(body));
  }
  if (std::find(modes.begin(), modes.end(), request.mode) == modes.end()) return 0;
  const KeptRecordFile kept = KeepRecordFileOpen(request.path, request.mode);
  if (kept.file == nullptr || request.position >= kept.length) return 0;
  ReaderFrame frame(*kept.file, kept.length, request.mode);
  return std::forward<Body>(body)(frame);
}

// ---- The chart's window rates -------------------------------------------------------------------------

// Counts per second in one of the count-rate chart's channel windows over a spectrum of `channels`
// channels (channel c at counts[c]).  The window is clamped in place, as the chart keeps it: `low`
// is raised to `floor` (and never left below 0), `end` lowered to `ceiling`.  The counts of the
// channels from low up to, not including, end (never past the spectrum) are divided by `seconds`;
// no time (0 or less) gives 0.
double WindowRate(const double* counts, int channels, int& low, int& end, int floor, int ceiling, double seconds);

// The readers' way to the program's conversion of an Earth-centred position (metres) into
// latitude, longitude (0 to 360 degrees) and height; x or y exactly 0 gives 0, 0, 0.
void ReaderEcefToGeodetic(const double xyz[3], double out[3]);

// ---- The hand-over of READER_READ_FOR_SUM ------------------------------------------------------------

// Summing slot 1 takes `count` channels (channel c from counts[c]) from element 2 on; false, with
// the slot emptied, when they do not fit the buffer.
bool FillSumSlotOne(const double* counts, int count);
// Summing slot 1 takes the record just read: its counts, live and real time, neutron counts and
// time, start date and time.
bool HandOverReadToSumSlot();

// ---- A record a reader installs itself ------------------------------------------------------------------
//
// Readers that sum several detectors into one record write record slot 1 and the displayed
// spectrum themselves instead of leaving a read result for the loader.  What they hand over:
struct SummedRecordInstall {
  const double* counts = nullptr;  // channel c at counts[c]; null: all zero
  int channels = 0;
  // Five coefficients in memory order x^4, x^3, x^2, gain, offset; null keeps the slot's calibration.
  const double* calibration = nullptr;
  double liveTime = 0.0;  // s
  double realTime = 0.0;
  std::string_view date;  // the slot keeps 14 characters of each
  std::string_view time;
  std::string_view description;
  bool hasNeutrons = false;  // false: the slot's neutron values are 0 and no neutron data is shown
  double neutronCounts = 0.0;
  double neutronTime = 0.0;
  double neutronAlarmLevel = 1000000.0;  // no neutron warning from a portal's summed record
};
// Hands the record to the loader's installer.
void InstallSummedRecord(const SummedRecordInstall& record);

// ---- The calibration warning --------------------------------------------------------------------------
// The one warning a reader (or the load's calibration choice) shows itself: `text` becomes
// g_CalibrationWarningText, and the no-calibration prompt runs unless the load is quiet or the
// analyst switched the warning off (g_NoCalibrationWarning).
void ShowCalibrationWarning(const std::string& text);
// ---- Services from above the reader kit --------------------------------------------------------------
//
// What a reader may need of the loader or the shell in the middle of its work.  Readers never
// include the loader: they call the functions below, which the loader answers by calling its own
// code (load/ReaderServices.cpp).
// One fitted peak of a region: its centroid in points from the window's start, and its area.
struct RegionFit {
  double centroid = 0.0;
  double area = 0.0;
};
// A test seam: a test may put its own answer in place of one service; a member left empty means
// the loader's own.
struct ReaderServices {
  void (*installRecord)(int slot) = nullptr;  // the read result into record slot `slot`
  void (*installSummedRecord)(const SummedRecordInstall& record) = nullptr;  // a reader's own record into slot 1
  int (*askDataSet)() = nullptr;              // the data-set question: g_DataSetChoice, 0 closed
  void (*centreDialogs)() = nullptr;          // the dialog centre follows the main window
  void (*redraw)() = nullptr;                 // the plot redrawn with its axes
  void (*systemErrorBox)(int code, const std::string& caption, const std::string& path) = nullptr;
  int (*fitRegion)(std::span<const double> params, std::span<const double> counts, RegionFit& fit) = nullptr;
};
ReaderServices& ReaderServiceSeam();

void InstallReadRecord(int slot);
int AskDataSetChoice();
void CentreDialogs();
void RedrawAfterQuestion();
void ShowReaderSystemError(int code, const std::string& caption, const std::string& path);
// Fits one region of counts (the peak analysis's one-region mode with the request block `params`)
// and returns its status.
int FitPeakRegion(std::span<const double> params, std::span<const double> counts, RegionFit& fit);
