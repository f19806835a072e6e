// What the Raytheon and Thermo spectroscopic-portal readers share: both read N42 files portals
// write per occupancy under the DNDO schema, walked with the chunked scanners.  Detection, the
// instrument text, the site elements and the end of the open, the detector lists' matching, the
// non-linearity tables, and the walk and sums of one sample are the same for both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "load/SpectrumReader.h"
#include "platform/Files.h"

namespace specportal {

// The most detectors of each kind a spectrum name is matched against.
inline constexpr int kGammaLimit = 33;
inline constexpr int kNeutronLimit = 22;

// The text of the element whose start tag was just read, trimmed.
std::string Text(platform::File& file);

// A start (or empty-element) tag that holds `name`; end tags never count.
bool Opens(const std::string& tag, std::string_view name);

// A calibration's coefficients.
struct Coefficients {
  double offset = 0.0;
  double gain = 0.0;
  double x2 = 0.0;
  // The text held a term that is not finite or lies beyond the bound (read as 0 above).
  bool unreadable = false;
};

// The detector a spectrum name belongs to: the last gamma detector of that name, then the last
// neutron detector; index 0 when it names no operational detector.  A name with an 'N' after its
// first character is a neutron spectrum's.
struct DetectorMatch {
  int index = 0;
  bool neutron = false;
};
DetectorMatch MatchDetector(const std::string& name);
// The source type a SourceType text names (the last of item, background, calibration it holds).
int SourceTypeOf(const std::string& text, int current);

// A "Speed Units=" tag and its element's text: sample `record`'s speed text, "%.3f %s" of the
// number in the text and the units (the tag's first quoted value), which the file parameters
// window shows beside the sample's state.
void TakeSpeed(const std::string& tag, const std::string& text, int record);

// A NonlinearityCorrection list of the detector its tag names (the last gamma detector of that
// name, else entry 0) into g_PortalDeviationTables, with a low end entry at -100000 keV and a high
// one at `highEnd`, each repeating its neighbour's deviation.  `current` becomes that detector;
// returns the tag after the list, which the open goes on with.
std::string TakeCorrections(platform::File& file, const std::string& tag, int& current, double highEnd);
// Detector d's table becomes the common scale's own correction (the primary and the file's pairs).
void InstallScalePairs(int d);

// The calls of a spectroscopic-portal reader: detection, the instrument text, the open and the
// sample reads (READER_READ, READER_READ_FOR_SUM, READER_READ_FOR_CHART, READER_READ_FOR_WATERFALL).
struct PortalCalls {
  int (*detect)(SpectrumReader& reader, ReaderFrame& frame);
  int (*info)(ReaderFrame& frame, char* buffer);
  int (*open)(SpectrumReader& reader, ReaderFrame& frame);
  int (*sample)(SpectrumReader& reader, ReaderFrame& frame, int mode, int record);
};
// Runs the call `request.mode` asks for; 0 for any other mode.
int RunPortalCall(SpectrumReader& reader, const TextBufferReaderRequest& request, const PortalCalls& calls);

// Detection's tag walk from the file's start: within its first 100 tags, before any
// AnalysisResults, the file names the dndo namespace, a Remark holds DNDORADIATIONMEASUREMENT, the
// InstrumentType SPECPORTAL and the Manufacturer `maker` (all upper case).
bool NamesPortalOf(ReaderFrame& frame, std::string_view maker);
// The instrument text ("ICD1:  " then type, make, model and ident from the first 300 tags), cut to
// what a request's buffer holds and copied into `buffer` when there is one.
std::string InstrumentText(ReaderFrame& frame, char* buffer);

// The open's reset of the summing slots, the detector lists and tables, the background sample and
// the GPS text (the calibrations are each reader's).
void ResetPortalOpen();
// The site elements of the open: the occupancy number of a Remark, the location of a
// MeasurementLocationName and the position of Coordinates (kept for `sample`, the last sample
// met; before the first sample for the first, and for entry 0 too when `alsoEntryZero`).  False
// for any other tag.
bool TakeSiteElement(platform::File& file, const std::string& tag, int sample, bool alsoEntryZero);
// The end of the open's walk over `samples` samples: the last runs to the end of the file.  The
// sample count, or 0 when there is none.
int FinishPortalOpen(ReaderFrame& frame, int samples);
// The common scale of `channels` channels as the open leaves it for the reads and the record slot.
void InstallOpenScale(int channels, const Coefficients& scale);

// A sample's span in the file: from its position to the next sample's, or to the file's end.
struct SampleSpan {
  int64_t start = 0, end = 0;
};
SampleSpan SpanOfSample(ReaderFrame& frame, int record);
// The sample's own elements met on its walk (its start time, its speed); false for any other tag.
bool TakeSampleElement(platform::File& file, const std::string& tag, int record, std::string& date, std::string& time);
// A spectrum of a sample as its start tag and source type give it.
struct SpectrumHead {
  std::string name;
  int d = 0;  // the detector, of its kind's list
  bool neutron = false;
  bool dropped = false;  // a calibration source's
  int type = 0;
};
// The spectrum's detector from its start tag; false when it is no operational detector's.
bool MatchSpectrum(const std::string& tag, SpectrumHead& head);
// A SourceType element of a spectrum: its type into `type`; false when it names a calibration
// source, whose spectrum the reads drop.
bool TakeSourceType(platform::File& file, int& type);
// Gamma detector d's window rates of sample `record` from the re-binned counts (channel c at
// counts[c]) over `channels` channels, with the time the open kept for it.
void StoreWindowRates(int d, int record, const double* counts, int channels);

// What a sample read summed, and the end of the read: the mean or effective times (0.02 s when
// none), the chart's sum values, and by mode the waterfall's channels, the sum's start or the
// summed record with its description handed to the installer.  Returns `record`.
struct SampleSum {
  const double* counts = nullptr;  // channel c at counts[c]
  int channels = 0;
  int summed = 0;    // gamma spectra summed
  int neutrons = 0;  // neutron lists summed
  int kind = 0;      // source type of the sample
  double live = 0.0, real = 0.0;
  double neutronTime = 0.0, neutronCounts = 0.0;  // the time is a sum until the end divides it
  std::string date, time;
};
int FinishSample(SampleSum& sum, int mode, int record);

// The sums of a sample read as it goes.  Each summed gamma spectrum adds its times, and its part of
// the running total over its own times to the rates that give the effective times.
struct SampleTally {
  int summed = 0, neutrons = 0, kind = 0;
  double liveSum = 0.0, realSum = 0.0, neutronTime = 0.0, neutronCounts = 0.0;
  double running = 0.0, perLive = 0.0, perReal = 0.0, effectiveLive = 0.0, effectiveReal = 0.0;
  // A gamma spectrum of `live` and `real` seconds summed, the running total now `total`.  A
  // spectrum without a time adds nothing to the rate sums.
  void AddGamma(double total, double live, double real);
  // A neutron list (values[0 .. count)), timed by the longer of its times.
  void AddNeutron(const double* values, int count, double live, double real);
  // The effective times, else the mean ones; 0 with nothing summed.
  double Live() const;
  double Real() const;
  // The sum handed to FinishSample.
  SampleSum Sum(const double* counts, int channels, const std::string& date, const std::string& time) const;
};

}  // namespace specportal
