// Small ARAM, NucSafe and miniradiac files for the conversion library's tests, built from a few
// settings so that each edge case is one changed field.
#pragma once

#include <string>
#include <vector>

namespace morvil_fixtures {

// "1 2 3 ... n" scaled by `factor`, blank-separated, wrapped every 16 numbers.
inline std::string NumberList(int n, int factor = 1) {
  std::string text;
  // The separator follows every number, the last one too, so a list ends in a blank or a line
  // break. With n = 17 and factor 2 the first line runs from 2 to 32 and the second holds "34 "; n
  // = 0 gives an empty string.
  for (int k = 1; k <= n; ++k) text += std::to_string(k * factor) + (k % 16 == 0 ? "\n" : " ");
  return text;
}

struct AramFile {
  std::string version = "2";
  std::string start = "2009-05-06T07:08:09.000Z";
  int channels = 512;
  std::vector<int> neutronCounts = {12, 8};  // one pod each
  // Read with the indexes of neutronCounts, so it needs at least as many entries; surplus ones are
  // ignored.
  std::vector<int> neutronRealTimesMs = {20000, 22000};
  std::string coefficients = "1.5 3.0";   // "" for no "<Coefficients>"
  bool background = true;
  int extraEvents = 0;
};

inline std::string AramXml(const AramFile& f) {
  // The event is built apart from the document so that it can be appended more than once.
  std::string event = "<event version=\"" + f.version + "\" start_iso8601=\"" + f.start + "\">\n<gamma>\n";
  event += "\t<sample><channels realtime=\"20000\" livetime=\"19500\">" + NumberList(f.channels) + "</channels></sample>\n";
  // Factor 2 makes background channel k hold 2k where the sample holds k, so a test can tell which
  // spectrum it was given: the default 512 channels sum to 262656 against 131328.
  if (f.background)
    event += "\t<background><channels realtime=\"300000\" livetime=\"299000\">" + NumberList(f.channels, 2) +
             "</channels></background>\n";
  event += "</gamma>\n";
  for (size_t i = 0; i < f.neutronCounts.size(); ++i)
    event += "<neutron><counts total=\"" + std::to_string(f.neutronCounts[i]) + "\"/><realtime total=\"" +
             std::to_string(f.neutronRealTimesMs[i]) + "\"/></neutron>\n";
  if (!f.coefficients.empty()) event += "<Coefficients>" + f.coefficients + "</Coefficients>\n";
  event += "</event>\n";
  // The XML comment puts the text "<channels>" ahead of the real elements, which catches a reader
  // that searches for the tag as plain text.
  std::string text = "<?xml version=\"1.0\"?>\n<!-- a comment holding <channels> is not a spectrum -->\n"
                     "<portal monitor_type=\"ARAM\">\n" + event;
  // The copies are identical, start time included; extraEvents = 2 gives three events in all.
  for (int e = 0; e < f.extraEvents; ++e) text += event;
  return text + "</portal>\n";
}

struct NucSafeFile {
  std::string start = "2010-03-04T10:20:30Z";
  std::string sampleRealTime = "PT10S";  // "" for none
  std::string totalTime = "30";
  // One SpectrumMeasurement per entry, each with its own length; an empty vector leaves
  // SpectrumData without measurements.
  std::vector<int> sampleChannels = {1024, 1024, 1024};
  std::string grossCounts = "5 6 7";
  std::string backgroundCounts = "4";
};

inline std::string NucSafeXml(const NucSafeFile& f) {
  std::string text = "<?xml version=\"1.0\"?>\n<NucSafeDat>\n<StartTime>" + f.start + "</StartTime>\n";
  if (!f.sampleRealTime.empty()) text += "<SampleRealTime>" + f.sampleRealTime + "</SampleRealTime>\n";
  text += "<DetectorMeasurement DetectorType=\"Neutron\">\n<GrossCounts>" + f.grossCounts +
          "</GrossCounts>\n<BackgroundCounts>" + f.backgroundCounts + "</BackgroundCounts>\n</DetectorMeasurement>\n";
  text += "<DetectorMeasurement DetectorType=\"Gamma\">\n<SpectrumData LiveTime=\"" + f.totalTime + "\">\n";
  // Measurement i is scaled by i + 1, so channel 4 holds 4, 8 and 12 in the three default samples
  // and 24 in their sum.
  for (size_t i = 0; i < f.sampleChannels.size(); ++i)
    text += "<SpectrumMeasurement>" + NumberList(f.sampleChannels[i], static_cast<int>(i) + 1) + "</SpectrumMeasurement>\n";
  return text + "</SpectrumData>\n</DetectorMeasurement>\n</NucSafeDat>\n";
}

struct MiniradiacFile {
  std::string site = "Gate 4";
  std::string specNum = "17";  // "" for none
  std::string tod = "10:20:30 3/4/2010";
  std::string realTime = "60";
  std::string liveTime = "58.5";
  int channels = 1024;
};

// Settings are inserted as raw text, so a site name holding "&" or "<" must be passed already
// escaped for the XML to stay well-formed.
inline std::string MiniradiacXml(const MiniradiacFile& f) {
  std::string text = "<?xml version=\"1.0\"?>\n<miniradiac>\n<SiteName>" + f.site + "</SiteName>\n";
  if (!f.specNum.empty()) text += "<specNum>" + f.specNum + "</specNum>\n";
  text += "<TOD>" + f.tod + "</TOD>\n<realTime>" + f.realTime + "</realTime>\n<liveTime>" + f.liveTime +
          "</liveTime>\n<spectra>" + NumberList(f.channels) + "</spectra>\n</miniradiac>\n";
  return text;
}

}  // namespace morvil_fixtures
